// Times the page's engine (WebAssembly, under node) on one file, as
// bench/PageBench.cpp times the same repair natively:
//   node web/tools/bench-engine.mjs ENGINE_DIR REPETITIONS FILE
// prints the milliseconds of the first repair (the engine just loaded, as a
// page repairs its first file), then of each repetition after a warm-up of
// up to 2 s (up to 50 repairs; V8 compiles the hot code again optimised
// only after some use), one a line.

import { readFileSync } from 'node:fs';

import { loadEngine } from './node-engine.mjs';

const [dir, repetitions, file] = process.argv.slice(2);
if (!dir || !repetitions || !file) {
    console.error('usage: node web/tools/bench-engine.mjs ENGINE_DIR REPETITIONS FILE');
    process.exit(2);
}
const engine = await loadEngine(dir);
const bytes = new Uint8Array(readFileSync(file));
const options = { create1Seq: false, playable: false };

function timedRepair() {
    const start = performance.now();
    // The outputs come back in buffers of their own, as the worker transfers them.
    const result = engine.repair('input.mfb', bytes, options, () => {});
    const took = performance.now() - start;
    if (result.error !== undefined || result.outputs.length === 0) {
        console.error(`bench-engine: the repair failed: ${result.error ?? result.failure}`);
        process.exit(2);
    }
    return took;
}

console.log(timedRepair().toFixed(3));
const warmUpEnd = performance.now() + 2000;
for (let i = 0; i < 50 && performance.now() < warmUpEnd; i++) timedRepair();
for (let i = 0; i < Number(repetitions); i++) console.log(timedRepair().toFixed(3));
