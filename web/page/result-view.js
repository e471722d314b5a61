// What a repaired file shows: its verdict, the seed's notices and summary
// word for word, the next step, the FIXED file as the main download and the
// others after it, the map, the damage report and the playable copies.

import { fileZipName, stemOf } from './names.js';
import { cleanedNote, filesOf, renderLinks, renderMainLink, treeOf, zipButton } from './downloads.js';
import { findingsOf } from './findings.js';
import { renderMap } from './file-map.js';
import { renderPrintedReport, renderTable } from './report-table.js';
import { renderPaged } from './paged.js';
import { renderPlayable } from './playable-view.js';
import { appendWithNames } from './isolated.js';
import { nextStepOf, verdictOf } from './verdict.js';

const SUMMARY_LINES = 3;

function part(host, title) {
  const heading = document.createElement('h3');
  heading.textContent = title;
  host.append(heading);
}

function renderLines(host, lines, names) {
  const notices = lines.slice(0, -SUMMARY_LINES);
  if (notices.length > 0) {
    const list = document.createElement('ul');
    list.className = 'notices';
    list.setAttribute('aria-label', 'Notices');
    for (const line of notices) {
      const item = document.createElement('li');
      appendWithNames(item, line, names);
      list.append(item);
    }
    host.append(list);
  }
  const summary = document.createElement('div');
  summary.className = 'summary';
  for (const line of lines.slice(-SUMMARY_LINES)) {
    const paragraph = document.createElement('p');
    appendWithNames(paragraph, line, names);
    summary.append(paragraph);
  }
  host.append(summary);
}

function renderDownloads(host, files, report, verdict) {
  part(host, 'Downloads');
  const fixedName = report.fixed;
  const hasSequence = report.sequences.some((sequence) => sequence.kept);
  const [fixed, ...others] = files;
  const remarks = new Map();
  if (hasSequence && verdict !== 'nothing') {
    renderMainLink(host, fixed);
    renderLinks(host, others);
  } else {
    // A FIXED file without a sequence is no result to take to the instrument.
    remarks.set(fixed.name, 'holds no sequence');
    renderLinks(host, [...others, fixed], remarks);
  }
  const all = document.createElement('button');
  all.type = 'button';
  all.className = 'file-zip';
  all.textContent = 'Download all (.zip)';
  all.setAttribute('aria-label', `Download all (.zip): ${stemOf(fixedName)}`);
  zipButton(all, fileZipName(fixedName), () => treeOf(files));
  host.append(all);
  cleanedNote(host, files);
}

function renderReport(section, result, name, verdict) {
  let host = section;
  if (verdict === 'sound') {
    // Nothing in it needs looking at: 200 sound files must not make a page
    // of 200 maps and tables.
    host = document.createElement('details');
    host.className = 'findings';
    const summary = document.createElement('summary');
    summary.textContent = 'Map of the file and its report';
    host.append(summary);
    section.append(host);
  }
  const findings = findingsOf(result.report, result.findingTexts);
  part(host, 'Map of the file');
  const map = document.createElement('div');
  map.className = 'map';
  host.append(map);
  part(host, 'Damage report');
  const table = document.createElement('div');
  host.append(table);
  const select = renderTable(table, { findings, caption: `Findings in ${name}, in the order they lie in the file` });
  renderMap(map, { findings, fileLength: result.report.file_length ?? 0, name, onSelect: select });
  renderPrintedReport(host, result.reportLines);
}

// Each part is laid out in a task of its own: a file of many sequences must
// not hold the page's thread while the whole of it is laid out at once.
const nextFrame = () => new Promise((resolve) => { requestAnimationFrame(() => setTimeout(resolve, 0)); });

/** Shows a repair that succeeded; resolves to its files, for the batch's zip. */
export async function renderResult(section, result, synth) {
  const host = section.body;
  const { report } = result;
  const { verdict, text } = verdictOf(report, result.sound);
  section.judge(verdict, text);
  renderLines(host, result.lines, [section.name, report.fixed]);
  const files = filesOf(result);
  const next = document.createElement('p');
  next.className = 'next-step';
  appendWithNames(next, nextStepOf(report, verdict, files.map(({ name }) => name)));
  host.append(next);
  renderDownloads(host, files, report, verdict);
  await nextFrame();
  renderReport(host, result, section.name, verdict);
  const copies = files.filter(({ name }) => name.endsWith(' playable.mid'));
  if (copies.length > 0) {
    await nextFrame();
    part(host, 'Playable copies');
    const list = document.createElement('div');
    list.className = 'playables';
    host.append(list);
    renderPaged(list, copies, (copy) => renderPlayable(copy, synth), 'playable copies');
  }
  return files;
}
