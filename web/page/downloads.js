// The files a repair offers, as links that save them under the command
// line's names, and the zips of one file's outputs or of the whole batch.

import { zipSync } from 'fflate';

import { sizeText } from './format.js';
import { reportName } from './names.js';

// Deflating a few hundred MiB on the page's thread would freeze it for
// seconds; such zips store their members as they are.
const DEFLATE_UP_TO = 32 * 1024 * 1024;

/** Every file of a repair, report included: `[{name, bytes: Uint8Array}]`. */
export function filesOf(result) {
  const files = result.outputs.map(({ name, bytes }) => ({ name, bytes: new Uint8Array(bytes) }));
  files.push({ name: reportName(result.report.fixed), bytes: new TextEncoder().encode(result.reportJson) });
  return files;
}

/** Saves bytes under a name, as a click on a download link does. */
export function saveAs(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken its copy once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/** A zip of `{path: Uint8Array}` (folders as nested objects), names flagged UTF-8 where they need it. */
export function zipOf(tree) {
  let total = 0;
  const measure = (node) => {
    for (const value of Object.values(node)) {
      if (value instanceof Uint8Array) total += value.length;
      else measure(value);
    }
  };
  measure(tree);
  return zipSync(tree, { level: total > DEFLATE_UP_TO ? 0 : 6 });
}

export function treeOf(files) {
  const tree = {};
  for (const { name, bytes } of files) tree[name] = bytes;
  return tree;
}

/** The list of links for one file's outputs. */
export function renderLinks(host, files) {
  const list = document.createElement('ul');
  list.className = 'downloads';
  for (const { name, bytes } of files) {
    const item = document.createElement('li');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes]));
    link.download = name;
    link.textContent = name;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = ` (${sizeText(bytes.length)})`;
    item.append(link, size);
    list.append(item);
  }
  host.append(list);
}
