// Where the tests find the builds, and the engine loaded under node.

import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { loadEngine as loadEngineFrom } from '../tools/node-engine.mjs';

export const REPO = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
// The engine's CMake output (seqwright-engine.js and .wasm).
export const ENGINE_DIR = resolve(process.env.SEQWRIGHT_WEB_ENGINE ?? join(REPO, 'build/web/engine/web'));

export const loadEngine = (dir = ENGINE_DIR) => loadEngineFrom(dir);
