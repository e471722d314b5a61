// Where the tests find the builds, and the engine loaded under node.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The engine's CMake output (seqwright-engine.js and .wasm).
export const ENGINE_DIR = resolve(process.env.SEQWRIGHT_WEB_ENGINE ?? join(REPO, 'build/web/engine/web'));

// The module is built for browsers: under node it is given its .wasm's bytes
// rather than fetching them.
export async function loadEngine(dir = ENGINE_DIR) {
    const create = createRequire(import.meta.url)(join(dir, 'seqwright-engine.js'));
    return create({ wasmBinary: readFileSync(join(dir, 'seqwright-engine.wasm')) });
}
