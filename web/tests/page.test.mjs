// The page in headless Chromium, in both its forms: what it shows and what
// it offers for damaged fixtures, checked against the native seqwright-cli.

import assert from 'node:assert/strict';
import { readFileSync, truncateSync, writeFileSync, mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { unzipSync } from 'fflate';

import { repairNatively } from './native-cli.mjs';
import {
  FORMS, allShown, download, launch, offsetText, openPage, writeFixtures, writeLargeFile, zipNames,
} from './page-support.mjs';

const DAMAGED = 'playable real-looking.mfb';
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

async function setOptions(page, { create1Seq, playable }) {
  await page.getByLabel('Create 1-SEQ').setChecked(create1Seq);
  await page.getByLabel('Playable copies').setChecked(playable);
}

const choose = (page, paths) => page.setInputFiles('input[type=file]', paths);
const sectionOf = (page, index) => page.locator('section.file').nth(index);
const texts = (locator) => locator.evaluateAll((elements) => elements.map((element) => element.textContent));

async function checkDownloads(page, section, expected) {
  const reportName = `${expected.report.fixed.slice(0, -' FIXED.mfb'.length)} report.json`;
  const wanted = [...expected.outputs, { name: reportName, bytes: Buffer.from(expected.reportJson) }];
  const links = section.locator('.downloads a');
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

async function checkMapAndTable(page, section, report) {
  const rows = section.locator('.report-table tbody tr');
  const shown = (await rows.evaluateAll((all) => all.map((row) => `${row.cells[0].textContent} ${row.cells[2].textContent}`))).sort();
  const expected = [
    ...report.damage.map((damage) => `${offsetText(damage.at)} ${damage.meaning === 'foreign_bytes_at_start' ? 'Foreign bytes' : 'Damage'}`),
    ...report.sequences.map((sequence) => `${offsetText(sequence.offset)} Sequence ${sequence.number}`),
    ...(report.trailer ? [`${offsetText(report.trailer.offset)} Trailer chunk`] : []),
    ...(report.walk_end?.how === 'past_end' ? [`${offsetText(report.walk_end.chunk)} End of the walk`] : []),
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
  await bar.locator('.fate-damage').first().click();
  assert.equal(await section.locator('tr[aria-current="true"] td:nth-child(3)').textContent(), 'Damage');
  await page.keyboard.press('End');
  assert.equal(await section.locator('.map-caption').textContent(), labels.at(-1));
}

for (const [formName, makeForm] of Object.entries(FORMS)) {
  describe(`the page, ${formName}`, () => {
    let form;
    before(async () => { form = await makeForm(); });
    after(() => form.close());

    for (const options of OPTION_CASES) {
      test(`repairs a damaged file as seqwright-cli does, ${JSON.stringify(options)}`, () => withPage(form, async ({ page }) => {
        const expected = repairNatively(DAMAGED, readFileSync(join(fixtures, DAMAGED)), options);
        await setOptions(page, options);
        await choose(page, join(fixtures, DAMAGED));
        await allShown(page, 1);
        const section = sectionOf(page, 0);
        assert.equal(await section.getByRole('heading', { level: 2 }).textContent(), DAMAGED);
        assert.deepEqual(await texts(section.locator('.notices li, .summary p')), expected.lines);
        await checkDownloads(page, section, expected);
        await checkMapAndTable(page, section, expected.report);
        const rolls = section.locator('details.playable');
        assert.equal(await rolls.count(), options.playable ? expected.outputs.filter(({ name }) => name.endsWith(' playable.mid')).length : 0);
        if (options.playable) {
          await rolls.first().locator('summary').click();
          assert.ok(await rolls.first().locator('canvas').isVisible());
        }
      }));
    }
  });
}
