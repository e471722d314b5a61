// Times the served page in headless Chromium, from choosing a file to its
// result shown: from the file input's change event to the first frame after
// the file's section says aria-busy="false", measured inside the page.
//   node web/tools/bench-page.mjs SITE_DIR REPETITIONS FILE
// prints the milliseconds of each repetition, one a line; each in a fresh page.

import { chromium } from 'playwright-core';

import { serveFolder } from './serve.mjs';

const [site, repetitions, file] = process.argv.slice(2);
if (!site || !repetitions || !file) {
    console.error('usage: node web/tools/bench-page.mjs SITE_DIR REPETITIONS FILE');
    process.exit(2);
}
const server = await serveFolder(site);
const browser = await chromium.launch({ executablePath: process.env.SEQWRIGHT_CHROMIUM ?? '/usr/bin/chromium' });
try {
    for (let i = 0; i < Number(repetitions); i++) {
        const page = await browser.newPage();
        await page.goto(server.url);
        // The engine loads with the page; the user chooses a file after that.
        await page.waitForLoadState('networkidle');
        await page.evaluate(() => {
            window.benchShown = new Promise((shown) => {
                document.addEventListener('change', () => { window.benchStart = performance.now(); }, { capture: true });
                new MutationObserver((changes) => {
                    if (changes.some((change) => change.target.matches?.('section[aria-busy="false"]'))) {
                        requestAnimationFrame(() => shown(performance.now() - window.benchStart));
                    }
                }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ['aria-busy'] });
            });
        });
        await page.setInputFiles('input[type="file"]', file);
        console.log((await page.evaluate(() => window.benchShown)).toFixed(1));
        await page.close();
    }
} finally {
    await browser.close();
    await server.close();
}
