// Builds the page's two forms from the page's sources and the engine:
//   OUT/site/          the served page: index.html, the bundled main.js, the
//                      stylesheets, worker.js and the engine (.js and .wasm)
//   OUT/seqwright.html one file that opens from the disk: every stylesheet
//                      and script inside it, the engine's .wasm inside the
//                      engine's script, the worker started from a Blob
//
//   node web/tools/build.mjs --engine DIR --out DIR [--page DIR]
// DIR of --engine holds seqwright-engine.js, seqwright-engine.wasm and
// seqwright-engine-single.js (the web/ CMake build). --page defaults to
// web/page. The page's index.html may name local files only as
// <link rel="stylesheet" href="..."> and <script type="module" src="main.js">:
// anything else would have to be fetched, which the one-file form cannot.
// The same sources give the same bytes.

import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import * as esbuild from 'esbuild';

const WEB = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const WORKER_SOURCE_ID = 'seqwright-worker-source';
const ENTRY = 'main.js';

const { values } = parseArgs({
    options: {
        engine: { type: 'string' },
        out: { type: 'string' },
        page: { type: 'string', default: join(WEB, 'page') },
    },
});
if (!values.engine || !values.out) {
    console.error('usage: node web/tools/build.mjs --engine DIR --out DIR [--page DIR]');
    process.exit(2);
}
const engineDir = resolve(values.engine);
const outDir = resolve(values.out);
const pageDir = resolve(values.page);
const siteDir = join(outDir, 'site');

const STYLESHEET = /<link\b[^>]*\brel="stylesheet"[^>]*>/g;
const MODULE_SCRIPT = /<script\b[^>]*\btype="module"[^>]*>\s*<\/script>/g;
const hrefOf = (tag) => /\bhref="([^"]+)"/.exec(tag)?.[1];
const srcOf = (tag) => /\bsrc="([^"]+)"/.exec(tag)?.[1];

// What index.html names that the build does not carry would be fetched at
// run time: refuse it here rather than ship a page that breaks from the disk.
function checkReferences(html) {
    const rest = html.replace(STYLESHEET, '').replace(MODULE_SCRIPT, '');
    for (const [, name, value] of rest.matchAll(/\b(src|href)="([^"]*)"/g)) {
        if (!/^(data:|#|https?:|mailto:)/.test(value)) {
            throw new Error(`index.html names ${name}="${value}", which the one-file page cannot carry`);
        }
    }
    const scripts = [...html.matchAll(MODULE_SCRIPT)].map(([tag]) => srcOf(tag));
    if (scripts.length !== 1 || scripts[0] !== ENTRY) {
        throw new Error(`index.html must load exactly one module script, ${ENTRY}`);
    }
}

async function bundle(entry, format) {
    const result = await esbuild.build({
        entryPoints: [entry],
        bundle: true,
        format,
        minify: true,
        target: 'es2022',
        write: false,
        logLevel: 'warning',
        legalComments: 'none',
        // The page's packages are web/'s, wherever the page's folder is.
        nodePaths: [join(WEB, 'node_modules')],
    });
    return result.outputFiles[0].text;
}

async function minifiedScript(path) {
    const result = await esbuild.transform(readFileSync(path, 'utf8'), {
        minify: true,
        target: 'es2022',
        legalComments: 'none',
    });
    return result.code;
}

// Inside <script> or <style>, "</script" or "</style" would end the element
// early and "<!--" changes how the rest is parsed; escaped, the script means
// the same (a backslash before "/" or "!" in a string changes nothing).
function forInlining(text) {
    return text.replace(/<\/(script|style)/gi, '<\\/$1').replace(/<!--/g, '<\\!--');
}

async function main() {
    const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
    checkReferences(html);
    const stylesheets = [...html.matchAll(STYLESHEET)].map(([tag]) => hrefOf(tag));
    const css = new Map();
    for (const name of stylesheets) css.set(name, await bundle(join(pageDir, name), undefined));
    const servedMain = await bundle(join(pageDir, ENTRY), 'esm');
    const inlineMain = await bundle(join(pageDir, ENTRY), 'iife');
    const worker = await minifiedScript(join(WEB, 'page', 'worker.js'));
    const singleEngine = readFileSync(join(engineDir, 'seqwright-engine-single.js'), 'utf8');

    // The served page: index.html as written, every file it loads beside it.
    rmSync(siteDir, { recursive: true, force: true });
    mkdirSync(siteDir, { recursive: true });
    writeFileSync(join(siteDir, 'index.html'), html);
    writeFileSync(join(siteDir, ENTRY), servedMain);
    for (const [name, text] of css) {
        mkdirSync(dirname(join(siteDir, name)), { recursive: true });
        writeFileSync(join(siteDir, name), text);
    }
    writeFileSync(join(siteDir, 'worker.js'), worker);
    for (const name of ['seqwright-engine.js', 'seqwright-engine.wasm']) {
        // Read and written, not copied: the copy keeps no mode of the build's.
        writeFileSync(join(siteDir, name), readFileSync(join(engineDir, name)));
    }

    // The one file: styles in place of their links; the worker's source (the
    // engine first) in an element the worker client finds, then the page's
    // script, a classic one now, at the end of the body where a module
    // would have run.
    const single = html
        .replace(STYLESHEET, (tag) => `<style>${forInlining(css.get(hrefOf(tag)))}</style>`)
        .replace(MODULE_SCRIPT, '')
        .replace(
            /<\/body>/i,
            () =>
                `<script id="${WORKER_SOURCE_ID}" type="text/plain">${forInlining(`${singleEngine}\n${worker}`)}</script>\n` +
                `<script>${forInlining(inlineMain)}</script>\n</body>`,
        );
    if (!single.includes(WORKER_SOURCE_ID)) throw new Error('index.html has no </body>');
    writeFileSync(join(outDir, 'seqwright.html'), single);
}

main().catch((failure) => {
    console.error(`web/tools/build.mjs: ${failure.message}`);
    process.exit(1);
});
