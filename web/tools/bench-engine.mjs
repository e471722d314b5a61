// Times the page's engine (WebAssembly, under node) on one file, as
// bench/PageBench.cpp times the same repair natively:
//   node web/tools/bench-engine.mjs ENGINE_DIR REPETITIONS FILE
// prints the milliseconds of each repetition, one a line.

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
for (let i = 0; i < Number(repetitions); i++) {
    const start = performance.now();
    // The outputs come back in buffers of their own, as the worker transfers them.
    const result = engine.repair('input.mfb', bytes, options, () => {});
    const took = performance.now() - start;
    if (result.error !== undefined || result.outputs.length === 0) {
        console.error(`bench-engine: the repair failed: ${result.error ?? result.failure}`);
        process.exit(2);
    }
    console.log(took.toFixed(3));
}
