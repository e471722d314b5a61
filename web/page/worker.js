// The page's repair worker: the engine runs here, so that the page answers
// while a large file is repaired; a repair is cancelled by ending the worker.
// A classic worker script: in the served page it loads the engine beside
// it; in the one-file page the engine comes first in the same source.
/* global createSeqwrightEngine, importScripts */
'use strict';

if (typeof createSeqwrightEngine === 'undefined') importScripts('seqwright-engine.js');

const engine = createSeqwrightEngine();

engine.then(
    () => postMessage({ type: 'ready' }),
    (failure) => postMessage({ type: 'error', id: null, message: `The engine did not load: ${failure}` }),
);

// Runs one repair to its end: messages wait their turn behind it.
async function repair({ id, name, bytes, options }) {
    try {
        const loaded = await engine;
        const result = loaded.repair(
            name,
            new Uint8Array(bytes),
            { create1Seq: Boolean(options?.create1Seq), playable: Boolean(options?.playable) },
            (percent) => postMessage({ type: 'progress', id, percent }),
        );
        if (result.error !== undefined) throw new Error(result.error);
        result.report = JSON.parse(result.reportJson);
        postMessage({ type: 'done', id, result }, result.outputs.map((output) => output.bytes));
    } catch (failure) {
        postMessage({ type: 'error', id, message: String(failure?.message ?? failure) });
    }
}

self.onmessage = (event) => {
    if (event.data?.type === 'repair') repair(event.data);
};
