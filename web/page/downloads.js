// The files a repair offers, as links that save them under the command
// line's names, and the zips of one file's outputs or of the whole batch.

import { Zip, ZipDeflate, ZipPassThrough } from 'fflate';

import { sizeText } from './format.js';
import { diskName, reportName } from './names.js';
import { appendWithNames, isolated } from './isolated.js';
import { renderPaged } from './paged.js';

// Deflating a few hundred MiB takes seconds of work: larger zips store
// their members as they are. Either way a zip is made a piece at a time,
// the page free to answer between pieces, and its bytes go into Blobs as
// they come, never all at once in the page's memory.
const DEFLATE_UP_TO = 32 * 1024 * 1024;
// Bytes read and zipped in one task: a piece deflated takes well under the
// 200 ms a task may take, one stored far less.
const DEFLATE_PIECE = 1024 * 1024;
const STORE_PIECE = 8 * 1024 * 1024;
// The zip's bytes gathered before they become a Blob of their own.
const PIECE = 8 * 1024 * 1024;

// What a member costs besides its bytes, counted in bytes.
const BLOB_COST = 256 * 1024;

const nextTask = () => new Promise((resolve) => { setTimeout(resolve, 0); });

/**
 * Every file of a repair, report included, in the order written: `[{name,
 * blob}]`. The worker gives the outputs as Blobs already.
 */
export function filesOf(result) {
  const files = [...result.outputs];
  files.push({ name: reportName(result.report.fixed), blob: new Blob([result.reportJson], { type: 'application/json' }) });
  return files;
}

/**
 * A function that saves a Blob under a name, as a click on a download link
 * does. The browser reads the Blob while it downloads, which for a large one
 * outlasts the click: its URL is let go only when the next one is made.
 */
function saver() {
  let lastUrl = null;
  return (name, blob) => {
    if (lastUrl) URL.revokeObjectURL(lastUrl);
    lastUrl = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = lastUrl;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
  };
}

// The members of a tree of Blobs (`{name: Blob | {name: Blob}}`, folders as
// nested objects) as `[path, Blob]`, in order.
function membersOf(tree, folder = '') {
  return Object.entries(tree).flatMap(([name, value]) => (
    value instanceof Blob ? [[`${folder}${name}`, value]] : membersOf(value, `${folder}${name}/`)));
}

/** A zip of a tree of Blobs, its names flagged UTF-8 where they need it. */
async function zipOf(tree) {
  const members = membersOf(tree);
  const deflate = members.reduce((sum, [, blob]) => sum + blob.size, 0) <= DEFLATE_UP_TO;
  const piece = deflate ? DEFLATE_PIECE : STORE_PIECE;
  const parts = [];
  let chunks = [];
  let held = 0;
  const keep = () => {
    parts.push(new Blob(chunks));
    chunks = [];
    held = 0;
  };
  const written = new Promise((resolve, reject) => {
    const zip = new Zip((error, chunk, final) => {
      if (error) {
        reject(error);
        return;
      }
      chunks.push(chunk);
      held += chunk.length;
      if (held >= PIECE || final) keep();
      if (final) resolve();
    });
    (async () => {
      let work = 0;
      for (const [path, blob] of members) {
        const member = deflate ? new ZipDeflate(path, { level: 6 }) : new ZipPassThrough(path);
        zip.add(member);
        if (blob.size === 0) member.push(new Uint8Array(0), true);
        for (let at = 0; at < blob.size; at += piece) {
          member.push(new Uint8Array(await blob.slice(at, at + piece).arrayBuffer()), at + piece >= blob.size);
          // Many small members yield together, a large one piece by piece.
          work += Math.min(piece, blob.size - at) + BLOB_COST;
          if (work >= piece) {
            work = 0;
            await nextTask();
          }
        }
      }
      zip.end();
    })().catch(reject);
  });
  await written;
  return new Blob(parts, { type: 'application/zip' });
}

/**
 * Makes the zip `makeTree()` describes when `button` is clicked, and saves
 * it as `name`; the button says so meanwhile, since a large zip takes a while.
 */
export function zipButton(button, name, makeTree) {
  const save = saver();
  const label = button.textContent;
  button.addEventListener('click', async () => {
    if (button.getAttribute('aria-disabled') === 'true') return;
    button.setAttribute('aria-disabled', 'true');
    button.textContent = 'Making the zip…';
    try {
      save(name, await zipOf(makeTree()));
    } finally {
      button.textContent = label;
      button.removeAttribute('aria-disabled');
    }
  });
}

/** One file's outputs as zip members, each name as every disk takes it (the browser cleans a download's name alike). */
export function treeOf(files) {
  const tree = {};
  for (const { name, blob } of files) tree[diskName(name)] = blob;
  return tree;
}

/** Appends to `host` what cleaning did to the names of `files` in a zip; nothing when it did nothing. */
export function cleanedNote(host, files) {
  const changed = files.filter(({ name }) => diskName(name) !== name);
  if (changed.length === 0) return;
  const note = document.createElement('p');
  note.className = 'zip-note';
  note.append('In the zip, and as the browser saves them, names lose what Windows refuses: ');
  const [{ name }] = changed;
  note.append(isolated(name), ' is ', isolated(diskName(name)));
  if (changed.length > 1) note.append(`, and ${changed.length - 1} more alike`);
  note.append('.');
  host.append(note);
}

function link(name, blob, text) {
  const element = document.createElement('a');
  element.href = URL.createObjectURL(blob);
  element.download = name;
  appendWithNames(element, text ?? name, [name]);
  return element;
}

function sizeOf(blob, remark) {
  const size = document.createElement('span');
  size.className = 'size';
  size.textContent = ` (${sizeText(blob.size)}${remark ? `: ${remark}` : ''})`;
  return size;
}

/** The main download, a link that stands out: `Download "<name>"`. */
export function renderMainLink(host, { name, blob }) {
  const paragraph = document.createElement('p');
  paragraph.className = 'main-download';
  paragraph.append(link(name, blob, ['Download ', { name }]), sizeOf(blob));
  host.append(paragraph);
}

/**
 * The links of the other outputs, the first few at once and the rest when
 * asked for; `remarks` maps a name to a word on it (a FIXED file that holds
 * no sequence says so).
 */
export function renderLinks(host, files, remarks = new Map()) {
  const list = document.createElement('ul');
  list.className = 'downloads';
  host.append(list);
  renderPaged(list, files, ({ name, blob }) => {
    const item = document.createElement('li');
    item.append(link(name, blob), sizeOf(blob, remarks.get(name)));
    return item;
  }, 'files');
}
