// What a MIDI file's repair shows: the verdict, the command line's summary,
// the repaired files as downloads, the damage report as a table in the
// engine's own sentences, and the piano roll and Play of every repaired
// file (or of the file itself when it is well formed).

import { cleanedNote, renderLinks, renderMainLink, treeOf, zipButton } from './downloads.js';
import { diskName } from './names.js';
import { renderPrintedReport, renderTable } from './report-table.js';
import { renderPaged } from './paged.js';
import { renderPlayable } from './playable-view.js';
import { appendWithNames } from './isolated.js';
import { counted } from './format.js';

// Words of a JSON kind that its letters alone do not give.
const KIND_TITLES = { riff_wrapper: 'RIFF wrapper', cr_before_lf: 'CR before LF', division_zero: 'Division of 0' };

function kindTitle(kind) {
  return KIND_TITLES[kind] ?? `${kind[0].toUpperCase()}${kind.slice(1).replaceAll('_', ' ')}`;
}

/** The input's name without its extension, as the repaired files are named after it. */
function midiStemOf(name) {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) : name;
}

/** `{verdict, text}` of a MIDI file's repair that ran; text as parts. */
function midiVerdictOf(result) {
  const { report } = result;
  if (result.sound) return { verdict: 'sound', text: result.lines[0] };
  const tracks = report.outputs.flatMap((output) => output.tracks);
  const events = tracks.reduce((sum, track) => sum + track.events, 0);
  const files = report.files.length === 1 ? '' : ` in ${report.files.length} files`;
  return {
    verdict: 'repaired',
    text: `Repaired: ${counted(report.totals.damage, 'place')} of damage; ${counted(tracks.length, 'track')} ` +
      `with ${counted(events, 'event')} kept${files}.`,
  };
}

function part(host, title) {
  const heading = document.createElement('h3');
  heading.textContent = title;
  host.append(heading);
}

function paragraph(host, className, text, names) {
  const element = document.createElement('p');
  if (className) element.className = className;
  appendWithNames(element, text, names);
  host.append(element);
}

function renderDownloads(host, files, stem) {
  part(host, 'Downloads');
  const [main, ...others] = files;
  renderMainLink(host, main);
  renderLinks(host, others);
  const all = document.createElement('button');
  all.type = 'button';
  all.className = 'file-zip';
  all.textContent = 'Download all (.zip)';
  all.setAttribute('aria-label', `Download all (.zip): ${stem}`);
  zipButton(all, `${diskName(stem)}.zip`, () => treeOf(files));
  host.append(all);
  cleanedNote(host, files);
}

function renderReport(host, result, name) {
  part(host, 'Damage report');
  const findings = result.report.damage.map((damage, index) => ({
    index,
    at: damage.at,
    bytes: damage.length > 0 ? damage.length : null,
    fate: 'damage',
    what: kindTitle(damage.kind),
    details: damage.text,
  }));
  const table = document.createElement('div');
  host.append(table);
  renderTable(table, { findings, caption: `Findings in ${name}, in the order they lie in the file` });
  renderPrintedReport(host, result.reportLines);
}

function renderRolls(host, songs, synth) {
  part(host, songs.length === 1 ? 'Piano roll' : 'Piano rolls');
  const list = document.createElement('div');
  list.className = 'playables';
  host.append(list);
  renderPaged(list, songs, (song) => renderPlayable(song, synth), 'piano rolls');
}

/**
 * Shows a MIDI file's repair that ran; `input` is the file chosen, whose
 * piano roll a well-formed file shows. Resolves to its files, for the
 * batch's zip: none for a well-formed file, which offers nothing.
 */
export async function renderMidiResult(section, result, synth, input) {
  const host = section.body;
  const { report } = result;
  const names = [section.name, ...report.files];
  const { verdict, text } = midiVerdictOf(result);
  section.judge(verdict, text);
  if (verdict === 'sound') {
    section.offers = false;
    paragraph(host, 'next-step', 'It opens as it stands in any MIDI program: there is nothing to download.');
    renderRolls(host, [{ name: section.name, blob: input }], synth);
    return [];
  }
  const summary = document.createElement('div');
  summary.className = 'summary';
  for (const line of result.lines) paragraph(summary, '', line, names);
  host.append(summary);
  const more = report.files.length > 1 ? '; each further sequence of the file is a repaired file of its own' : '';
  paragraph(host, 'next-step', ['Open "', { name: report.files[0] }, `" in any MIDI program${more}.`]);
  const stem = midiStemOf(section.name);
  const files = [
    ...result.outputs,
    { name: `${stem} report.json`, blob: new Blob([result.reportJson], { type: 'application/json' }) },
  ];
  renderDownloads(host, files, stem);
  renderReport(host, result, section.name);
  renderRolls(host, result.outputs, synth);
  return files;
}
