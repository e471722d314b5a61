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

// Pieces of an output gathered before they become a Blob of their own.
const BLOB_PIECE = 16 * 1024 * 1024;

// Takes the outputs as the engine writes them, a few MiB at a time, into
// Blobs: neither the engine nor this worker ever holds an output whole, and
// the page gets the Blobs, no copy of the bytes. A name committed again
// replaces the earlier output, as a file would be.
function outputsReceiver() {
    const open = new Map();
    const committed = [];
    return {
        committed,
        begin(id, name) {
            open.set(id, { name, parts: [], pieces: [], held: 0 });
        },
        write(id, bytes) {
            const output = open.get(id);
            output.pieces.push(bytes.slice());
            output.held += bytes.length;
            if (output.held >= BLOB_PIECE) {
                output.parts.push(new Blob(output.pieces));
                output.pieces = [];
                output.held = 0;
            }
        },
        commit(id) {
            const { name, parts, pieces } = open.get(id);
            open.delete(id);
            const earlier = committed.findIndex((output) => output.name === name);
            if (earlier >= 0) committed.splice(earlier, 1);
            committed.push({ name, blob: new Blob([...parts, ...pieces]) });
        },
        discard(id) {
            open.delete(id);
        },
    };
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
        const outputs = outputsReceiver();
        const result = loaded.repairInput(
            name,
            input,
            { create1Seq: Boolean(options?.create1Seq), playable: Boolean(options?.playable) },
            outputs,
            (percent) => postMessage({ type: 'progress', id, percent }),
        );
        if (result.error !== undefined) throw new Error(result.error);
        result.report = JSON.parse(result.reportJson);
        // The FIXED file first, then the others in the order written.
        result.outputs = [
            ...outputs.committed.filter((output) => output.name === result.fixedName),
            ...outputs.committed.filter((output) => output.name !== result.fixedName),
        ];
        postMessage({ type: 'done', id, result });
    } catch (failure) {
        postMessage({ type: 'error', id, message: String(failure?.message ?? failure) });
    } finally {
        input.delete();
    }
}

self.onmessage = (event) => {
    if (event.data?.type === 'repair') repair(event.data);
};
