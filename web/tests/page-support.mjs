// What the page's browser tests share: the fixtures, a static server for the
// served form, and a browser context that fails on any page error and on
// any request leaving the page.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

import { serveFolder } from '../tools/serve.mjs';
import { ROOT } from './native-cli.mjs';

// The two forms, as the page's build writes them.
const WEB_BUILD = resolve(process.env.SEQWRIGHT_WEB_BUILD ?? join(ROOT, 'build/web'));
const SITE = join(WEB_BUILD, 'site');
const SINGLE_FILE = join(WEB_BUILD, 'seqwright.html');
const WRITE_FIXTURES = join(ROOT, 'build/native/tests/seqwright-write-fixtures');

/** A folder of the damaged fixtures the native build writes, plus an empty file. */
export function writeFixtures() {
  const folder = mkdtempSync(join(tmpdir(), 'seqwright-page-'));
  const run = spawnSync(WRITE_FIXTURES, [folder], { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${WRITE_FIXTURES} failed: ${run.stderr}`);
  writeFileSync(join(folder, 'empty.mfb'), '');
  return folder;
}

export { writeLargeFile } from '../tools/large-input.mjs';

export const FORMS = {
  served: async () => {
    const server = await serveFolder(SITE);
    const origin = new URL(server.url).origin;
    return { url: server.url, allows: (url) => url.startsWith(`${origin}/`), close: server.close };
  },
  'single file': async () => {
    const url = pathToFileURL(SINGLE_FILE).href;
    return { url, allows: (url_) => url_ === url, close: () => {} };
  },
};

export async function launch() {
  return chromium.launch({ executablePath: process.env.SEQWRIGHT_CHROMIUM ?? '/usr/bin/chromium' });
}

/**
 * A fresh page of the form at `url`. `problems` collects every page error,
 * console error and request to anything but the page itself (blob: and
 * data: URLs are the page's own memory).
 */
export async function openPage(browser, form, contextOptions = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...contextOptions });
  const problems = [];
  context.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('blob:') && !url.startsWith('data:') && !form.allows(url)) problems.push(`request to ${url}`);
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  await page.goto(form.url);
  return { page, context, problems };
}

/** Waits until every file's section has everything shown. */
export async function allShown(page, count) {
  await page.waitForFunction((n) => {
    const sections = document.querySelectorAll('section.file');
    return sections.length === n && [...sections].every((section) => section.getAttribute('aria-busy') === 'false');
  }, count, { timeout: 60000 });
}

/** The bytes a click on `locator` downloads, and the name it gives them. */
export async function download(page, locator) {
  const [saved] = await Promise.all([page.waitForEvent('download'), locator.click()]);
  return { name: saved.suggestedFilename(), bytes: readFileSync(await saved.path()) };
}

/** Each entry of a zip's central directory: `{name, utf8}` (general purpose flag bit 11). */
export function zipNames(zip) {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const names = [];
  for (let n = 0, at = zip.readUInt32LE(end + 16); n < zip.readUInt16LE(end + 10); n += 1) {
    const nameLength = zip.readUInt16LE(at + 28);
    names.push({ name: zip.subarray(at + 46, at + 46 + nameLength).toString('utf8'), utf8: Boolean(zip.readUInt16LE(at + 8) & 0x800) });
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return names;
}

/** "1234 (0x4D2)", as the report writes offsets. */
export const offsetText = (offset) => `${offset} (0x${offset.toString(16).toUpperCase()})`;
