// The repair worker in headless Chromium, in both forms of a page (served on
// 127.0.0.1, and the one file from file://), through the smallest page over
// it (worker-probe/): the messages the page relies on, results equal to the
// engine's under node, a cancel that leaves a worker that works, and no
// request that leaves the page.
//
//   SEQWRIGHT_WEB_PROBE=build/web/probe node --test web/tests/worker.test.mjs

import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { serveFolder } from '../tools/serve.mjs';
import { loadEngine, REPO } from './web-build.mjs';

const PROBE = resolve(process.env.SEQWRIGHT_WEB_PROBE ?? join(REPO, 'build/web/probe'));
const CHROMIUM = process.env.SEQWRIGHT_CHROMIUM ?? '/usr/bin/chromium';
// A damaged input of the regressions: a foreign byte first, a sequence a track short.
const DAMAGED = join(REPO, 'tests/fuzz/regressions/0a79e8b1c4f3ad1d538752c64d39b1dfc409f9a5');
const OPTIONS = { create1Seq: true, playable: true };

let browser;
let server;
let engine;
let scratch;

before(async () => {
    browser = await chromium.launch({ executablePath: CHROMIUM });
    server = await serveFolder(join(PROBE, 'site'));
    engine = await loadEngine();
    scratch = mkdtempSync(join(tmpdir(), 'seqwright-worker-test-'));
});
after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(scratch, { recursive: true, force: true });
});

// A page of the probe whose every request is noted and whose every error fails the test.
async function openProbe(address) {
    const page = await browser.newPage();
    const requests = [];
    const errors = [];
    page.on('request', (request) => requests.push(request.url()));
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(address);
    await waitFor(page, (message) => message.type === 'ready');
    return { page, requests, errors };
}

function waitFor(page, predicate) {
    return page.waitForFunction(
        (source) => window.probe.messages.some(new Function('message', `return (${source})(message)`)),
        predicate.toString(),
    );
}

// The messages so far, each output's bytes (a Blob) as base64.
function messagesOf(page) {
    return page.evaluate(() =>
        Promise.all(window.probe.messages.map(async (message) => {
            if (message.type !== 'done') return message;
            const outputs = await Promise.all(message.result.outputs.map(async ({ name, blob }) => {
                let text = '';
                for (const byte of new Uint8Array(await blob.arrayBuffer())) text += String.fromCharCode(byte);
                return { name, bytes: btoa(text) };
            }));
            return { ...message, result: { ...message.result, outputs } };
        })),
    );
}

async function choose(page, path, { create1Seq, playable }) {
    await page.setChecked('#create1Seq', create1Seq);
    await page.setChecked('#playable', playable);
    await page.setInputFiles('#file', path);
}

// Many small chunks: a walk long enough to be seen and cancelled.
function largeInput(mebibytes) {
    const chunk = Buffer.from('MTrk\0\0\0\x08\0\xff\x2f\0\0\0\0\0', 'latin1');
    const path = join(scratch, `large ${mebibytes} MiB.mfb`);
    writeFileSync(path, Buffer.concat(Array((mebibytes << 20) / chunk.length).fill(chunk)));
    return path;
}

const FORMS = [
    ['served on 127.0.0.1', () => server.url, (url) => url.startsWith(server.url)],
    // The worker's Blob is the page's own; nothing else may be asked for.
    ['one file from file://', () => pathToFileURL(join(PROBE, 'seqwright.html')).href,
        (url) => url.startsWith('blob:') || url === pathToFileURL(join(PROBE, 'seqwright.html')).href],
];

for (const [form, addressOf, allowed] of FORMS) {
    describe(`the worker in the page ${form}`, () => {
        test('repairs a damaged file as the engine does under node, with progress first', async () => {
            const { page, requests, errors } = await openProbe(addressOf());
            await choose(page, DAMAGED, OPTIONS);
            await waitFor(page, (message) => message.type === 'done' || message.type === 'error');
            const messages = await messagesOf(page);
            await page.close();

            const done = messages.find((message) => message.type === 'done');
            assert.ok(done, JSON.stringify(messages.filter((message) => message.type === 'error')));
            const progress = messages.filter((message) => message.type === 'progress');
            assert.ok(progress.length > 10);
            assert.ok(progress.every(({ id, percent }) => id === done.id && Number.isInteger(percent) && percent >= 0 && percent <= 99));
            assert.ok(messages.indexOf(done) > messages.indexOf(progress.at(-1)));

            const expected = engine.repair('0a79e8b1c4f3ad1d538752c64d39b1dfc409f9a5', new Uint8Array(readFileSync(DAMAGED)), OPTIONS, () => {});
            const { outputs, report, ...texts } = done.result;
            const { outputs: expectedOutputs, ...expectedTexts } = expected;
            assert.deepEqual(texts, expectedTexts);
            assert.deepEqual(report, JSON.parse(expected.reportJson));
            assert.deepEqual(
                outputs,
                expectedOutputs.map(({ name, bytes }) => ({ name, bytes: Buffer.from(bytes).toString('base64') })),
            );
            assert.deepEqual(errors, []);
            assert.deepEqual(requests.filter((url) => !allowed(url)), []);
        });
    });
}

test('a cancelled repair ends with its worker, and the next worker repairs', async () => {
    const { page, errors } = await openProbe(server.url);
    await choose(page, largeInput(64), { create1Seq: false, playable: false });
    await waitFor(page, (message) => message.type === 'progress' && message.percent > 0);
    await page.evaluate(() => window.probe.restart());
    await waitFor(page, (message) => message.type === 'ready');
    await choose(page, DAMAGED, OPTIONS);
    await waitFor(page, (message) => message.type === 'done');
    const messages = await messagesOf(page);
    await page.close();
    assert.deepEqual(messages.filter((message) => message.type === 'done').map((message) => message.id), [2]);
    assert.deepEqual(errors, []);
});
