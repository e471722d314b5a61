// The memory of the page's tab in headless Chromium while it repairs large
// files, and how long its main thread is ever held: for each file, in a
// fresh browser, the peak resident memory of the tab's renderer process
// (the page and its worker) from choosing the file to its result shown,
// what it keeps once shown (after a garbage collection), and the same peak
// and the longest main-thread task while the file's "Download all (.zip)"
// is made.
//   node web/tools/bench-memory.mjs SITE_DIR FILE...
// prints one line per file: bytes peak_repair kept peak_zip longest_task_ms
// (memory in bytes, read from /proc: VmHWM, reset between the steps, and VmRSS).

import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

import { serveFolder } from './serve.mjs';

const [site, ...files] = process.argv.slice(2);
if (!site || files.length === 0) {
    console.error('usage: node web/tools/bench-memory.mjs SITE_DIR FILE...');
    process.exit(2);
}

const status = (pid) => readFileSync(`/proc/${pid}/status`, 'utf8');
const kib = (text, field) => Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(text)[1]) * 1024;
// Writing 5 to clear_refs starts the peak (VmHWM) afresh at the present size;
// where that is not allowed, a peak counts from the process's start.
const resetPeak = (pid) => {
    try {
        writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
        // the peak so far stays
    }
};

async function renderers(browser) {
    const session = await browser.newBrowserCDPSession();
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    await session.detach();
    return processInfo.filter(({ type }) => type === 'renderer').map(({ id }) => id);
}

const server = await serveFolder(site);
try {
    for (const file of files) {
        const browser = await chromium.launch({ executablePath: process.env.SEQWRIGHT_CHROMIUM ?? '/usr/bin/chromium' });
        try {
            const context = await browser.newContext({ acceptDownloads: true });
            const page = await context.newPage();
            await page.goto(server.url);
            await page.waitForLoadState('networkidle');
            // The tab's renderer is the one whose memory moves with the page's work.
            const pids = await renderers(browser);
            for (const pid of pids) resetPeak(pid);
            await page.evaluate(() => {
                window.bench = { longest: 0 };
                new PerformanceObserver((list) => {
                    for (const entry of list.getEntries()) window.bench.longest = Math.max(window.bench.longest, entry.duration);
                }).observe({ type: 'longtask' });
            });
            await page.setInputFiles('input[type="file"]', file);
            await page.waitForFunction(() => document.querySelector('section.file')?.getAttribute('aria-busy') === 'false',
                null, { timeout: 600000, polling: 500 });
            // Listed again: a renderer started meanwhile counts from its start.
            const shown = await renderers(browser);
            const peaks = shown.map((pid) => kib(status(pid), 'VmHWM'));
            const tab = shown[peaks.indexOf(Math.max(...peaks))];
            const peakRepair = Math.max(...peaks);
            const cdp = await context.newCDPSession(page);
            await cdp.send('HeapProfiler.collectGarbage');
            await page.waitForTimeout(3000);
            const kept = kib(status(tab), 'VmRSS');
            resetPeak(tab);
            const zip = page.locator('button.file-zip').first();
            const [download] = await Promise.all([page.waitForEvent('download', { timeout: 600000 }), zip.click()]);
            await download.path();
            const peakZip = kib(status(tab), 'VmHWM');
            const longest = await page.evaluate(() => window.bench.longest);
            console.log(`${statSync(file).size} ${peakRepair} ${kept} ${peakZip} ${longest.toFixed(0)}`);
        } finally {
            await browser.close();
        }
    }
} finally {
    await server.close();
}
