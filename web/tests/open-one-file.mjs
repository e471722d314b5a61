// Opens a one-file page from the disk in headless Chromium, as a user who
// unpacked it would, and repairs one file in it: the page must show the
// summary and ask for nothing beyond itself (its worker's Blob aside).
//
//   node web/tests/open-one-file.mjs PAGE.html INPUT.mfb
// Exit status 0 when it works; else 1, with what went wrong.

import { basename } from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

const [html, input] = process.argv.slice(2);
if (!html || !input) {
    console.error('usage: node web/tests/open-one-file.mjs PAGE.html INPUT.mfb');
    process.exit(2);
}
const address = pathToFileURL(html).href;
const browser = await chromium.launch({ executablePath: process.env.SEQWRIGHT_CHROMIUM ?? '/usr/bin/chromium' });
const problems = [];
try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
        const url = request.url();
        if (url !== address && !url.startsWith('blob:')) problems.push(`request for ${url}`);
    });
    await page.goto(address);
    await page.setInputFiles('input[type="file"]', input);
    const section = page.locator('section[aria-busy="false"]');
    await section.waitFor({ timeout: 30000 });
    const text = await section.textContent();
    if (!text.includes(`${basename(input)} has been converted to `)) problems.push(`no summary in: ${text.slice(0, 300)}`);
} catch (failure) {
    problems.push(failure.message);
} finally {
    await browser.close();
}
if (problems.length > 0) {
    console.error(`${html}: ${problems.join('; ')}`);
    process.exit(1);
}
