// The batch at a glance, at the top of the page while files run and after:
// counts by verdict, each file a link to its section (those that failed
// first), and the zip of every file, which waits for the last one and says
// what it leaves out.

import { isolated } from './isolated.js';
import { RUNNING } from './file-section.js';
import { counted } from './format.js';

// The order the groups are shown in, and their words.
const GROUPS = [
  { state: 'failed', title: 'Failed', count: (n) => `${n} failed` },
  { state: 'cancelled', title: 'Cancelled', count: (n) => `${n} cancelled` },
  { state: 'nothing', title: 'Nothing recovered', count: (n) => `${n} with nothing recovered` },
  { state: 'repaired', title: 'Repaired', count: (n) => `${n} repaired` },
  { state: 'sound', title: 'No damage found', count: (n) => `${n} without damage` },
  { state: RUNNING, title: 'Still running', count: (n) => `${n} still running` },
];
const LEFT_OUT = new Set(['failed', 'cancelled']);
const FOLD_SOUND_OVER = 12;
// Past this many, the names in the zip's note give way to a count.
const NAMED_AT_MOST = 8;

function namesList(host, names) {
  names.slice(0, NAMED_AT_MOST).forEach((part, i) => {
    if (i > 0) host.append(', ');
    host.append(...part);
  });
  if (names.length > NAMED_AT_MOST) host.append(` and ${names.length - NAMED_AT_MOST} more`);
}

export class BatchOverview {
  #host;
  #counts;
  #groups;
  #zip;
  #zipNote;
  #entries = []; // {section, folder}
  #pending = false;

  /** Fills `host` (hidden until a file is chosen); `zip` is the batch's zip button. */
  constructor(host, zip) {
    this.#host = host;
    this.#zip = zip;
    this.#counts = host.querySelector('.counts');
    this.#groups = host.querySelector('.overview-groups');
    this.#zipNote = host.querySelector('.zip-note');
  }

  /** A file chosen: its section, and its folder in the zip (null for a file refused at once). */
  add(section, folder) {
    this.#entries.push({ section, folder });
    this.update();
  }

  /** The entries whose files go in the zip: a well-formed MIDI file offers none. */
  zipped() {
    return this.#entries.filter(({ section }) => !LEFT_OUT.has(section.state) && section.state !== RUNNING &&
      section.offers);
  }

  /** Redrawn once a frame at most: 200 files finishing must not draw it 200 times. */
  update() {
    if (this.#pending) return;
    this.#pending = true;
    requestAnimationFrame(() => {
      this.#pending = false;
      this.#draw();
    });
  }

  #draw() {
    const entries = this.#entries;
    this.#host.hidden = entries.length === 0;
    const byState = new Map(GROUPS.map(({ state }) => [state, []]));
    for (const entry of entries) byState.get(entry.section.state)?.push(entry);

    this.#counts.replaceChildren(`${counted(entries.length, 'file')}: `);
    const shown = GROUPS.filter(({ state }) => byState.get(state).length > 0);
    shown.forEach(({ state, count }, i) => {
      const item = document.createElement('span');
      item.dataset.verdict = state;
      item.textContent = count(byState.get(state).length);
      this.#counts.append(...(i > 0 ? [', '] : []), item);
    });
    this.#counts.append('.');

    const groups = shown.map(({ state, title }) => {
      const count = byState.get(state).length;
      // Many sound files need no looking at: their names wait behind a click.
      const folded = state === 'sound' && count > FOLD_SOUND_OVER;
      const group = document.createElement(folded ? 'details' : 'div');
      group.className = 'overview-group';
      group.dataset.verdict = state;
      const heading = document.createElement(folded ? 'summary' : 'h3');
      heading.textContent = `${title} (${count})`;
      const list = document.createElement('ul');
      for (const { section } of byState.get(state)) {
        const item = document.createElement('li');
        const link = document.createElement('a');
        link.href = `#${section.id}`;
        link.append(isolated(section.name));
        item.append(link);
        list.append(item);
      }
      group.append(heading, list);
      return group;
    });
    this.#groups.replaceChildren(...groups);
    this.#drawZip(byState);
  }

  #drawZip(byState) {
    const running = byState.get(RUNNING).length;
    const zipped = this.zipped();
    this.#zip.disabled = running > 0 || zipped.length === 0;
    const note = this.#zipNote;
    note.replaceChildren();
    if (running > 0) {
      note.append(`Waits for the ${counted(running, 'file')} still running.`);
      return;
    }
    if (zipped.length === 0) {
      note.append('No file gave anything to zip.');
      return;
    }
    const leftOut = this.#entries.filter(({ section }) => LEFT_OUT.has(section.state));
    if (leftOut.length > 0) {
      const states = new Set(leftOut.map(({ section }) => section.state));
      const why = { failed: 'failed', cancelled: 'were cancelled' };
      if (states.size === 1) {
        note.append(`Leaves out ${counted(leftOut.length, 'file')} that ${why[[...states][0]]}: `);
        namesList(note, leftOut.map(({ section }) => [isolated(section.name)]));
      } else {
        note.append(`Leaves out ${counted(leftOut.length, 'file')} that gave nothing: `);
        namesList(note, leftOut.map(({ section }) => [isolated(section.name), ` (${section.state})`]));
      }
      note.append('. ');
    }
    const wellFormed = this.#entries.filter(({ section }) => section.state === 'sound' && !section.offers);
    if (wellFormed.length > 0) {
      note.append(`Holds nothing of ${counted(wellFormed.length, 'well-formed MIDI file')}, which ` +
        `${wellFormed.length === 1 ? 'needs' : 'need'} no repair: `);
      namesList(note, wellFormed.map(({ section }) => [isolated(section.name)]));
      note.append('. ');
    }
    const cleaned = zipped.filter(({ section, folder }) => folder !== section.name);
    if (cleaned.length > 0) {
      note.append('Folders not named as their file (a second file of one name, or letters Windows refuses): ');
      namesList(note, cleaned.map(({ section, folder }) => [isolated(section.name), ' is ', isolated(folder)]));
      note.append('.');
    }
    if (note.textContent === '') note.append(`Every file's outputs, a folder for each of the ${counted(zipped.length, 'file')}.`);
  }
}
