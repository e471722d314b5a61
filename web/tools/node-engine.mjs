// The page's engine under node, for the tests and the benchmark. The module
// is built for browsers: under node it is given its .wasm's bytes rather
// than fetching them.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

// dir: the engine's CMake output (seqwright-engine.js and .wasm).
export async function loadEngine(dir) {
    const create = createRequire(import.meta.url)(resolve(dir, 'seqwright-engine.js'));
    return create({ wasmBinary: readFileSync(join(dir, 'seqwright-engine.wasm')) });
}
