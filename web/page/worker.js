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

// Pieces the input is read in: only one of them is ever held in JavaScript.
const READ_PIECE = 8 * 1024 * 1024;

// The input into the engine's memory: from the file itself, a piece at a
// time, or from bytes given (a page that read them already).
async function inputOf(loaded, file, bytes) {
    const size = file ? file.size : bytes.byteLength;
    const input = new loaded.PageInput(size);
    try {
        if (!file) {
            input.view().set(new Uint8Array(bytes));
            return input;
        }
        for (let at = 0; at < size; at += READ_PIECE) {
            const piece = new Uint8Array(await file.slice(at, at + READ_PIECE).arrayBuffer());
            input.view().set(piece, at);
        }
        return input;
    } catch (failure) {
        input.delete();
        throw failure;
    }
}

// Runs one repair to its end; the page sends the next only after it.
async function repair({ id, name, file, bytes, options }) {
    let loaded;
    let input;
    try {
        loaded = await engine;
    } catch (failure) {
        postMessage({ type: 'error', id, message: `The engine did not load: ${failure}` });
        return;
    }
    try {
        input = await inputOf(loaded, file, bytes);
    } catch (failure) {
        postMessage({ type: 'read-failed', id, name: failure?.name ?? '', message: String(failure?.message ?? failure) });
        return;
    }
    try {
        const result = loaded.repairInput(
            name,
            input,
            { create1Seq: Boolean(options?.create1Seq), playable: Boolean(options?.playable) },
            (percent) => postMessage({ type: 'progress', id, percent }),
        );
        if (result.error !== undefined) throw new Error(result.error);
        result.report = JSON.parse(result.reportJson);
        postMessage({ type: 'done', id, result }, result.outputs.map((output) => output.bytes));
    } catch (failure) {
        postMessage({ type: 'error', id, message: String(failure?.message ?? failure) });
    } finally {
        input.delete();
    }
}

self.onmessage = (event) => {
    if (event.data?.type === 'repair') repair(event.data);
};
