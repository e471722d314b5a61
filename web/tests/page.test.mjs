// The page in headless Chromium, in both its forms: what it shows and what
// it offers for damaged fixtures, checked against the native seqwright-cli.

import assert from 'node:assert/strict';
import { readFileSync, truncateSync, writeFileSync, mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { unzipSync } from 'fflate';

import { damagedMidi, wellFormedMidi } from './midi-fixtures.mjs';
import { repairNatively } from './native-cli.mjs';
import {
  FORMS, allShown, download, launch, offsetText, openPage, writeFixtures, writeLargeFile, zipNames,
} from './page-support.mjs';

const DAMAGED = 'playable real-looking.mfb';
// Chosen with Enter and Space by turns.
const OPTION_CASES = [
  { create1Seq: false, playable: true },
  { create1Seq: true, playable: false },
  { create1Seq: true, playable: true },
];

let browser;
let fixtures;
before(async () => {
  fixtures = writeFixtures();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  if (fixtures) rmSync(fixtures, { recursive: true, force: true });
});

/** Opens the form, runs `body({page})`, then demands no page error and no request beyond the page. */
async function withPage(form, body, contextOptions) {
  const opened = await openPage(browser, form, contextOptions);
  try {
    await body(opened);
  } finally {
    await opened.context.close();
  }
  assert.deepEqual(opened.problems, []);
}

const focused = (page) => page.evaluate(() => ({
  id: document.activeElement.id, outline: getComputedStyle(document.activeElement).outlineStyle,
}));

/** Sets the options and chooses the file with the keyboard alone, as Tab, Space and Enter reach them. */
async function chooseByKeyboard(page, path, { create1Seq, playable }, key) {
  // Asked for first: Enter opens the chooser at once, before a later request could catch it.
  const chooser = page.waitForEvent('filechooser');
  for (const [id, wanted] of [['drop-zone'], ['create-1-seq', create1Seq], ['playable', playable]]) {
    await page.keyboard.press('Tab');
    assert.deepEqual(await focused(page), { id, outline: 'solid' });
    if (wanted !== undefined && wanted !== (await page.locator(`#${id}`).isChecked())) await page.keyboard.press('Space');
  }
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press(key);
  await (await chooser).setFiles(path);
}

const choose = (page, paths) => page.setInputFiles('input[type=file]', paths);

/** Drops files and folders on the drop zone, as from a file manager. */
async function drop(page, paths) {
  const box = await page.locator('#drop-zone').boundingBox();
  const session = await page.context().newCDPSession(page);
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await session.send('Input.dispatchDragEvent', { type, x: box.x + box.width / 2, y: box.y + box.height / 2, data });
  }
}
const sectionOf = (page, index) => page.locator('section.file').nth(index);
const texts = (locator) => locator.evaluateAll((elements) => elements.map((element) => element.textContent));

/** Shows the rest of every long list of the section. */
async function showAll(section) {
  for (const more of await section.locator('button.more:visible, button.more-rows:visible').all()) await more.click();
}

async function checkDownloads(page, section, expected) {
  const reportName = `${expected.report.fixed.slice(0, -' FIXED.mfb'.length)} report.json`;
  const wanted = [...expected.outputs, { name: reportName, bytes: Buffer.from(expected.reportJson) }];
  const links = section.locator('.main-download a, .downloads a');
  const offered = await links.evaluateAll((all) => Promise.all(all.map(async (link) => ({
    name: link.download, bytes: [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())],
  }))));
  assert.deepEqual(offered.map(({ name }) => name), wanted.map(({ name }) => name));
  for (const [i, file] of wanted.entries()) assert.ok(Buffer.from(offered[i].bytes).equals(file.bytes), `${file.name} differs from the native output`);
  // A real click saves under the same name: the FIXED file and the report.
  for (const i of [0, wanted.length - 1]) {
    const saved = await download(page, links.nth(i));
    assert.equal(saved.name, wanted[i].name);
    assert.ok(saved.bytes.equals(wanted[i].bytes));
  }
  const zip = await download(page, section.getByRole('button', { name: /^Download all \(\.zip\): / }));
  const members = unzipSync(zip.bytes);
  assert.deepEqual(Object.keys(members), wanted.map(({ name }) => name));
  for (const file of wanted) assert.ok(Buffer.from(members[file.name]).equals(file.bytes), `zip member ${file.name} differs`);
}

// The report's sentences as the command line prints them: each finding's
// line, a sequence's with the lines of its playable copies after it.
function reportSentences(reportLines) {
  const sentences = [];
  for (const line of reportLines) {
    if (line.startsWith('    ')) sentences[sentences.length - 1] += ` ${line.trim()}`;
    else sentences.push(line.trim());
  }
  return new Set(sentences);
}

async function checkMapAndTable(page, section, { report, reportLines }) {
  // A sound file's map and report wait behind a click.
  const folded = section.locator('details.findings:not([open]) > summary');
  if (await folded.count()) await folded.click();
  const rows = section.locator('.report-table tbody tr');
  const cells = await rows.evaluateAll((all) => all.map((row) => [...row.cells].map((cell) => cell.textContent)));
  // A sound file's report is one line: it has no sentence of each finding to compare.
  if (!reportLines[0].startsWith('No damage found')) {
    const sentences = reportSentences(reportLines);
    for (const [, , what, details] of cells) assert.ok(sentences.has(details), `${what}: "${details}" is not the report's own sentence`);
  }
  const shown = cells.map(([at, , what]) => `${at} ${what}`).sort();
  const expected = [
    ...report.damage.map((damage) => `${offsetText(damage.at)} ${damage.meaning === 'foreign_bytes_at_start' ? 'Foreign bytes' : 'Damage'}`),
    ...report.sequences.map((sequence) => `${offsetText(sequence.offset)} Sequence ${sequence.number}`),
    ...(report.trailer ? [`${offsetText(report.trailer.offset)} Trailer chunk`] : []),
    ...(report.not_examined ? [`${offsetText(report.not_examined.offset)} Not examined`] : []),
    ...(['end_of_file', 'past_end', 'header_cut'].includes(report.walk_end?.how) && report.walk_end.chunk !== null
      ? [`${offsetText(report.walk_end.chunk)} End of the walk`] : []),
  ].sort();
  assert.deepEqual(shown, expected);

  const bar = section.getByRole('toolbar', { name: /^Map of / });
  const labels = await bar.locator('.map-mark').evaluateAll((marks) => marks.map((mark) => mark.getAttribute('aria-label')));
  assert.ok(labels.length <= (await bar.evaluate((element) => element.clientWidth)), 'at most one mark per pixel');
  assert.equal(await bar.locator('.fate-damage').count(), report.damage.length);
  for (const sequence of report.sequences) {
    const fate = sequence.kept ? 'kept in the FIXED file' : 'saved apart';
    const at = `${offsetText(sequence.offset)} to ${offsetText(sequence.offset + sequence.length)}`;
    assert.ok(labels.some((label) => label.startsWith(`Sequence ${sequence.number}, ${fate}: ${at}`)), `sequence ${sequence.number} on the map`);
  }
  // Choosing a place of damage on the map chooses its row; the keys move along the map.
  if (report.damage.length === 0) return;
  await bar.locator('.fate-damage').first().click();
  assert.match(await section.locator('tr[aria-current="true"] td:nth-child(3)').textContent(), /^(Damage|Foreign bytes)$/);
  await page.keyboard.press('End');
  assert.equal(await section.locator('.map-caption').textContent(), labels.at(-1));
}

for (const [formName, makeForm] of Object.entries(FORMS)) {
  describe(`the page, ${formName}`, () => {
    let form;
    before(async () => { form = await makeForm(); });
    after(() => form.close());

    for (const [i, options] of OPTION_CASES.entries()) {
      test(`repairs a damaged file as seqwright-cli does, ${JSON.stringify(options)}`, () => withPage(form, async ({ page }) => {
        const expected = repairNatively(DAMAGED, readFileSync(join(fixtures, DAMAGED)), options);
        await chooseByKeyboard(page, join(fixtures, DAMAGED), options, i % 2 ? 'Space' : 'Enter');
        await allShown(page, 1);
        const section = sectionOf(page, 0);
        assert.equal(await section.getByRole('heading', { level: 2 }).textContent(), DAMAGED);
        assert.deepEqual(await texts(section.locator('.notices li, .summary p')), expected.lines);
        await showAll(section);
        await checkDownloads(page, section, expected);
        await checkMapAndTable(page, section, expected);
        const rolls = section.locator('details.playable');
        assert.equal(await rolls.count(), options.playable ? expected.outputs.filter(({ name }) => name.endsWith(' playable.mid')).length : 0);
        if (options.playable) {
          await rolls.first().locator('summary').click();
          await rolls.first().locator('canvas').waitFor();
          const play = rolls.first().getByRole('button', { name: /^Play / });
          await play.click();
          assert.equal(await play.getAttribute('aria-pressed'), 'true');
          assert.equal(await play.textContent(), 'Stop');
          await play.click();
          assert.equal(await play.textContent(), 'Play');
        }
      }));
    }
  });
}

// The 64 MiB file the batches below repair, written once for them all.
let largeFile;
const writeLargeOnce = () => {
  if (!largeFile) {
    largeFile = join(fixtures, 'large.mfb');
    writeLargeFile(largeFile, 64 * 1024 * 1024);
  }
  return largeFile;
};

describe('the page, served, with more than one file', () => {
  let form;
  let large;
  before(async () => {
    form = await FORMS.served();
    large = writeLargeOnce();
  });
  after(() => form.close());

  test('a batch with a bad file repairs the others, and zips them a folder each', () => withPage(form, async ({ page }) => {
    const twin = join(fixtures, 'twin', 'sound.mfb');
    mkdirSync(join(fixtures, 'twin'));
    writeFileSync(twin, readFileSync(join(fixtures, 'foreign bytes.mfb')));
    const names = [DAMAGED, 'empty.mfb', 'Ñandú 日本.mfb', 'sound.mfb', 'sound.mfb', 'trailer first.mfb', 'long length.mfb'];
    const inputs = names.map((name, i) => (i === 4 ? twin : join(fixtures, name)));
    await choose(page, inputs);
    await allShown(page, inputs.length);
    assert.deepEqual(await texts(page.locator('section.file h2')), names);

    const empty = repairNatively('empty.mfb', Buffer.alloc(0), { playable: true });
    const failed = sectionOf(page, 1);
    assert.equal(await failed.locator('.verdict').textContent(), empty.failure);
    assert.equal(await failed.locator('a, button').count(), 0);
    assert.match(await sectionOf(page, 4).locator('.note').last().textContent(), /the folder "sound\.mfb \(2\)"/);

    const zip = await download(page, page.getByRole('button', { name: 'Download all files (.zip)', exact: true }));
    const members = unzipSync(zip.bytes);
    const wanted = [];
    const folders = [[0, names[0]], [2, names[2]], [3, 'sound.mfb'], [4, 'sound.mfb (2)'], [5, names[5]], [6, names[6]]];
    for (const [i, folder] of folders) {
      const expected = repairNatively(names[i], readFileSync(inputs[i]), { playable: true });
      await checkMapAndTable(page, sectionOf(page, i), expected);
      const report = `${expected.report.fixed.slice(0, -' FIXED.mfb'.length)} report.json`;
      for (const { name, bytes } of [...expected.outputs, { name: report, bytes: Buffer.from(expected.reportJson) }]) {
        wanted.push(`${folder}/${name}`);
        assert.ok(Buffer.from(members[`${folder}/${name}`] ?? []).equals(bytes), `${folder}/${name} differs`);
      }
    }
    assert.deepEqual(Object.keys(members).filter((name) => !name.endsWith('/')), wanted);
    for (const { name, utf8 } of zipNames(zip.bytes)) assert.equal(utf8, /[^\x00-\x7f]/.test(name), name);
  }));

  test('a folder dropped, a file over the limit, a read that fails and a file chosen twice each get their own message', () => withPage(form, async ({ page }) => {
    // Walked into its folders, in name order: .mfb and MIDI files alone.
    const folder = join(fixtures, 'songs');
    mkdirSync(join(folder, 'inner'), { recursive: true });
    writeFileSync(join(folder, 'b.mfb'), readFileSync(join(fixtures, 'sound.mfb')));
    writeFileSync(join(folder, 'a notes.txt'), 'not a song');
    writeFileSync(join(folder, 'inner', 'c.MID'), damagedMidi());
    writeFileSync(join(folder, 'inner', 'cover.jpg'), 'not a song either');
    // What an earlier repair of the folder wrote is no input again.
    writeFileSync(join(folder, 'b FIXED.mfb'), readFileSync(join(fixtures, 'sound.mfb')));
    writeFileSync(join(folder, 'inner', 'c repaired.mid'), damagedMidi());
    await drop(page, [folder, join(fixtures, 'sound.mfb')]);
    await allShown(page, 3);
    assert.deepEqual(await texts(page.locator('section.file h2')), ['b.mfb', 'c.MID', 'sound.mfb']);
    assert.equal(await page.locator('#drop-note').textContent(), 'From the folder "songs": 2 .mfb and MIDI files taken; 2 files Seqwright wrote left out; 2 other files skipped.');
    assert.deepEqual(await Promise.all([0, 1, 2].map((i) => sectionOf(page, i).locator('.verdict').getAttribute('data-verdict'))), ['sound', 'repaired', 'sound']);
    await page.reload();

    const huge = join(fixtures, 'huge.mfb');
    writeFileSync(huge, '');
    truncateSync(huge, 512 * 1024 * 1024 + 1);
    const vanishing = join(fixtures, 'vanishing.mfb');
    writeFileSync(vanishing, readFileSync(join(fixtures, 'sound.mfb')));
    await choose(page, [huge, large, vanishing]);
    // Changed after it was chosen, before its turn comes: the browser refuses to read it.
    writeFileSync(vanishing, 'changed');
    await choose(page, join(fixtures, 'sound.mfb'));
    await choose(page, join(fixtures, 'sound.mfb'));
    await allShown(page, 5);
    assert.match(await sectionOf(page, 0).locator('.verdict').textContent(),
      /^"huge\.mfb" is 536870913 bytes: this page repairs files of up to 536870912 bytes \(512 MiB\)\./);
    assert.equal(await sectionOf(page, 0).locator('.failure-code code').textContent(), 'too_large');
    assert.equal(await sectionOf(page, 2).locator('.verdict').textContent(), '"vanishing.mfb" could not be read: it changed after it was chosen; choose it again.');
    assert.equal(await sectionOf(page, 2).locator('.failure-code code').textContent(), 'read_failed');
    assert.match(await sectionOf(page, 4).locator('.note').first().textContent(), /^"sound\.mfb" was chosen before/);
    assert.deepEqual(await Promise.all([1, 3, 4].map((i) => sectionOf(page, i).locator('.verdict').getAttribute('data-verdict'))), ['repaired', 'sound', 'sound']);
  }));

  test('a large file shows its progress while the page answers', () => withPage(form, async ({ page }) => {
    await page.evaluate(() => {
      window.watch = { percents: [], longTasks: [] };
      new MutationObserver(() => {
        const status = document.querySelector('section.file .status')?.textContent ?? '';
        const percent = /^Repairing: (\d+)%$/.exec(status)?.[1];
        if (percent !== undefined) window.watch.percents.push(Number(percent));
      }).observe(document.getElementById('results'), { subtree: true, childList: true, characterData: true });
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.watch.longTasks.push(entry.duration);
      }).observe({ type: 'longtask' });
      document.getElementById('create-1-seq').addEventListener('click', () => {
        window.watch.clickedWhileBusy = document.querySelector('section.file').getAttribute('aria-busy') === 'true';
      });
    });
    await choose(page, large);
    await page.waitForFunction(() => window.watch.percents.some((percent) => percent > 0), null, { polling: 'raf' });
    await page.getByLabel('Create 1-SEQ').click();
    await allShown(page, 1);
    const watch = await page.evaluate(() => window.watch);
    assert.ok(await page.getByLabel('Create 1-SEQ').isChecked());
    assert.equal(watch.clickedWhileBusy, true);
    assert.ok(watch.percents.some((percent) => percent > 0 && percent < 99), `percents seen: ${watch.percents}`);
    assert.deepEqual(watch.longTasks.filter((duration) => duration > 200), []);
    assert.equal(await sectionOf(page, 0).locator('.summary p').first().textContent(), 'large.mfb has been converted to large FIXED.mfb.');
  }));

  test('Cancel stops a repair, offers nothing of it, and the next file is repaired', () => withPage(form, async ({ page }) => {
    const larger = join(fixtures, 'larger.mfb');
    writeLargeFile(larger, 192 * 1024 * 1024);
    await choose(page, [larger, join(fixtures, 'sound.mfb')]);
    const first = sectionOf(page, 0);
    await page.waitForFunction(() => /^Repairing: [1-9]/.test(document.querySelector('section.file .status').textContent), null, { polling: 'raf' });
    await first.getByRole('button', { name: 'Cancel the repair of larger.mfb' }).click();
    await allShown(page, 2);
    assert.equal(await first.locator('.verdict').textContent(), 'Cancelled: nothing of this file is offered.');
    assert.equal(await first.locator('.verdict').getAttribute('data-verdict'), 'cancelled');
    assert.equal(await sectionOf(page, 1).locator('.verdict').getAttribute('data-verdict'), 'sound');
    await page.waitForTimeout(1500);
    assert.equal(await first.locator('a, button').count(), 0);
  }));
});

// Bytes with no chunk id anywhere in them, as a file of another kind has.
const noise = () => Buffer.from(Array.from({ length: 5000 }, (_, i) => (i * 7919 + 13) % 251));
const verdictOf = async (section) => [await section.locator('.verdict').getAttribute('data-verdict'), await section.locator('.verdict').textContent()];

describe('the page at a glance, served', () => {
  let form;
  before(async () => {
    form = await FORMS.served();
    writeLargeOnce();
  });
  after(() => form.close());

  test('each file has its verdict first, the overview counts them, failed first, and the zip waits for the last file', () => withPage(form, async ({ page }) => {
    writeFileSync(join(fixtures, 'noise.mfb'), noise());
    const names = ['large.mfb', 'sound.mfb', DAMAGED, 'empty.mfb', 'noise.mfb'];
    await choose(page, names.map((name) => join(fixtures, name)));
    const zipButton = page.locator('#download-all-files');
    await page.waitForFunction(() => /^Waits for the [1-5] files? still running\.$/.test(document.getElementById('batch-zip-note').textContent));
    assert.ok(await zipButton.isDisabled());
    await allShown(page, names.length);

    const empty = repairNatively('empty.mfb', Buffer.alloc(0));
    const verdicts = [
      ['sound.mfb', 'sound', 'No damage found: both sequences kept.'],
      [DAMAGED, 'repaired', '61 sequences: 59 kept in the FIXED file, 2 saved apart (sequences 6 and 61), 1 track cut short, no trailer chunk.'],
      ['empty.mfb', 'failed', empty.failure],
      ['noise.mfb', 'nothing', 'Nothing could be recovered: this is not an All Sequence file (no header or track chunk found).'],
    ];
    for (const [name, verdict, text] of verdicts) {
      const section = sectionOf(page, names.indexOf(name));
      assert.deepEqual(await verdictOf(section), [verdict, text], name);
      assert.equal(await section.locator('h2 + .verdict').count(), 1, `${name}: the verdict comes first`);
    }
    const damaged = sectionOf(page, 2);
    assert.equal(await damaged.locator('.next-step').textContent(),
      'Copy "playable real-looking FIXED.mfb" to the instrument\'s disk; the playable copies open in any MIDI program.');
    assert.equal(await damaged.locator('.main-download a').getAttribute('download'), 'playable real-looking FIXED.mfb');
    // A FIXED file of nothing is no result: it is not the main download, and says what it holds.
    const nothing = sectionOf(page, 4);
    assert.equal(await nothing.locator('.main-download').count(), 0);
    assert.equal(await nothing.locator('.downloads li').filter({ hasText: 'noise FIXED.mfb' }).textContent(), 'noise FIXED.mfb (0 bytes: holds no sequence)');

    assert.equal(await page.locator('.counts').textContent(), '5 files: 1 failed, 1 with nothing recovered, 2 repaired, 1 without damage.');
    const groups = await page.locator('.overview-group').evaluateAll((all) => all.map((group) => [
      group.dataset.verdict, [...group.querySelectorAll('a')].map((link) => `${link.textContent} ${link.getAttribute('href')}`),
    ]));
    assert.deepEqual(groups, [
      ['failed', ['empty.mfb #file-4']],
      ['nothing', ['noise.mfb #file-5']],
      ['repaired', ['large.mfb #file-1', `${DAMAGED} #file-3`]],
      ['sound', ['sound.mfb #file-2']],
    ]);
    await page.locator('.overview-group a').first().click();
    assert.equal(await page.evaluate(() => document.querySelector(':target h2').textContent), 'empty.mfb');

    assert.ok(await zipButton.isEnabled());
    assert.equal((await page.locator('#batch-zip-note').textContent()).trim(), 'Leaves out 1 file that failed: empty.mfb.');
    const zip = await download(page, zipButton);
    const folders = new Set(Object.keys(unzipSync(zip.bytes)).map((name) => name.split('/')[0]));
    assert.deepEqual([...folders], ['large.mfb', 'sound.mfb', DAMAGED, 'noise.mfb']);
  }));

  test('names: a long one fits a phone, a backslash is a letter', () => withPage(form, async ({ page }) => {
    const long = `${'x'.repeat(196)}.mfb`;
    const inputs = [[long, DAMAGED], ['a\\b.mfb', 'sound.mfb']];
    for (const [name, from] of inputs) writeFileSync(join(fixtures, name), readFileSync(join(fixtures, from)));
    await choose(page, inputs.map(([name]) => join(fixtures, name)));
    await allShown(page, inputs.length);

    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth), 'no sideways scroll at 390 px');
    const widths = await sectionOf(page, 0).locator('.map-mark').evaluateAll((marks) => marks.map((mark) => mark.getBoundingClientRect().width));
    assert.ok(widths.length > 0 && widths.every((width) => width >= 5.99), `marks of ${Math.min(...widths)} px`);

    const backslash = sectionOf(page, 1);
    const offered = await backslash.locator('.main-download a, .downloads a').evaluateAll((links) => links.map((link) => link.download));
    assert.deepEqual(offered, ['a\\b FIXED.mfb', 'a\\b report.json']);
    const zip = await download(page, backslash.getByRole('button', { name: /^Download all \(\.zip\)/ }));
    assert.equal(zip.name, 'a_b.zip');
    assert.deepEqual(Object.keys(unzipSync(zip.bytes)), ['a_b FIXED.mfb', 'a_b report.json']);
    assert.match(await backslash.locator('.zip-note').textContent(), /a\\b FIXED\.mfb is a_b FIXED\.mfb/);

  }, { viewport: { width: 390, height: 800 } }));

  for (const colorScheme of ['light', 'dark']) {
    test(`the map's focus mark stands out against every mark, ${colorScheme}`, () => withPage(form, async ({ page }) => {
      await choose(page, join(fixtures, DAMAGED));
      await allShown(page, 1);
      await page.locator('.map-mark').first().focus();
      await page.keyboard.press('ArrowRight');
      const colours = await page.evaluate(() => {
        const rgb = (text) => text.match(/rgba?\([^)]*\)/)[0].match(/[\d.]+/g).slice(0, 3).map(Number);
        const focused = getComputedStyle(document.activeElement);
        const fates = {};
        for (const swatch of document.querySelectorAll('.map-legend .swatch')) fates[swatch.className] = rgb(getComputedStyle(swatch).backgroundColor);
        return { rings: [rgb(focused.outlineColor), rgb(focused.boxShadow)], fates, panel: rgb(getComputedStyle(document.querySelector('section.file')).backgroundColor) };
      });
      const luminance = (rgb) => {
        const [r, g, b] = rgb.map((v) => v / 255).map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
      };
      const contrast = (a, b) => {
        const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
        return (light + 0.05) / (dark + 0.05);
      };
      assert.equal(Object.keys(colours.fates).length, 5);
      for (const [fate, colour] of Object.entries({ ...colours.fates, panel: colours.panel })) {
        const best = Math.max(...colours.rings.map((ring) => contrast(ring, colour)));
        assert.ok(best >= 3, `${fate}: ${best.toFixed(2)}:1`);
      }
    }, { colorScheme }));
  }
});

describe('the page, served, with MIDI files', () => {
  let form;
  before(async () => { form = await FORMS.served(); });
  after(() => form.close());

  test('a .mid file gets the verdict, the repaired file, the report and the piano roll of seqwright-cli\'s repair', () => withPage(form, async ({ page }) => {
    const cases = [
      { name: 'x.mid', bytes: damagedMidi(), verdict: 'repaired', offered: ['x repaired.mid', 'x report.json'] },
      { name: 'sound.MID', bytes: wellFormedMidi(), verdict: 'sound', offered: [] },
      { name: 'list.mid', bytes: Buffer.from('milk\neggs\n'), verdict: 'failed', offered: [] },
    ];
    for (const { name, bytes } of cases) writeFileSync(join(fixtures, name), bytes);
    await choose(page, cases.map(({ name }) => join(fixtures, name)));
    await allShown(page, cases.length);
    for (const [i, { name, bytes, verdict, offered }] of cases.entries()) {
      const section = sectionOf(page, i);
      const expected = repairNatively(name, bytes);
      const sentence = { repaired: /^Repaired: 1 place of damage; 3 tracks with \d+ events kept\.$/, sound: expected.lines[0], failed: expected.failure }[verdict];
      const [shownVerdict, text] = await verdictOf(section);
      assert.equal(shownVerdict, verdict, name);
      if (verdict === 'repaired') assert.match(text, sentence);
      else assert.equal(text, sentence);
      const links = await section.locator('.main-download a, .downloads a').evaluateAll((all) => Promise.all(all.map(async (link) => ({
        name: link.download, bytes: [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())],
      }))));
      assert.deepEqual(links.map((link) => link.name), offered, name);
      if (verdict === 'failed') {
        assert.match(expected.failure, /is not a MIDI file: /);
        assert.equal(await section.locator('.failure-code code').textContent(), 'not_midi');
        continue;
      }
      // The well-formed file's own notes, or the repaired file's.
      const roll = section.locator('details.playable').first();
      await roll.locator('summary').click();
      await roll.locator('canvas').waitFor();
      assert.match(await roll.locator('.roll-facts').textContent(), /^3 tracks, 1[12] notes, /);
      await roll.getByRole('button', { name: /^Play / }).click();
      assert.equal(await roll.getByRole('button', { name: /^Play / }).textContent(), 'Stop');
      if (verdict === 'sound') continue;

      assert.deepEqual(await texts(section.locator('.summary p')), expected.lines);
      const wanted = [...expected.outputs, { name: offered[1], bytes: Buffer.from(expected.reportJson) }];
      for (const [j, file] of wanted.entries()) assert.ok(Buffer.from(links[j].bytes).equals(file.bytes), `${file.name} differs from seqwright-cli's`);
      const saved = await download(page, section.locator('.main-download a'));
      assert.equal(saved.name, 'x repaired.mid');
      assert.ok(saved.bytes.equals(expected.outputs[0].bytes));
      const rows = await section.locator('.report-table tbody tr').evaluateAll((all) => all.map((row) => [...row.cells].map((cell) => cell.textContent)));
      assert.deepEqual(rows.map(([at, , , details]) => [at, details]), expected.report.damage.map((damage) => [offsetText(damage.at), damage.text]));
      for (const [, , , details] of rows) assert.ok(expected.reportLines.some((line) => line.endsWith(`: ${details}.`)), `"${details}" is not the report's own sentence`);
    }
    assert.equal(await page.locator('.counts').textContent(), '3 files: 1 failed, 1 repaired, 1 without damage.');
    assert.equal((await page.locator('#batch-zip-note').textContent()).trim(),
      'Leaves out 1 file that failed: list.mid. Holds nothing of 1 well-formed MIDI file, which needs no repair: sound.MID.');
    const zip = await download(page, page.getByRole('button', { name: 'Download all files (.zip)', exact: true }));
    assert.deepEqual(Object.keys(unzipSync(zip.bytes)), ['x.mid/x repaired.mid', 'x.mid/x report.json']);
  }));
});
