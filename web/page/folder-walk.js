// A dropped folder, walked for the files the page repairs (file-kinds.js):
// into every folder under it, each folder's entries in name order, as the
// command line's --recursive takes them. Other files are counted, not taken.

import { isChosenName, isOwnOutputName } from './file-kinds.js';

// A folder's reader gives its entries a batch at a time, until an empty one.
async function entriesOf(folder) {
  const reader = folder.createReader();
  const entries = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => { reader.readEntries(resolve, reject); });
    if (batch.length === 0) break;
    entries.push(...batch);
  }
  return entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

const fileOf = (entry) => new Promise((resolve, reject) => { entry.file(resolve, reject); });

/**
 * Every .mfb and MIDI file under a folder entry (a FileSystemDirectoryEntry):
 * `{files: [File], skipped, outputs, unreadable}`, skipped counting the other
 * files, outputs the files a repair wrote (left out, as --recursive does) and
 * unreadable what the browser would not give (a folder or a file).
 */
export async function walkFolder(folder) {
  const found = { files: [], skipped: 0, outputs: 0, unreadable: 0 };
  const walk = async (entry) => {
    let entries;
    try {
      entries = await entriesOf(entry);
    } catch {
      found.unreadable += 1;
      return;
    }
    for (const inner of entries) {
      if (inner.isDirectory) {
        await walk(inner);
      } else if (!isChosenName(inner.name)) {
        found.skipped += 1;
      } else if (isOwnOutputName(inner.name)) {
        found.outputs += 1;
      } else {
        try {
          found.files.push(await fileOf(inner));
        } catch {
          found.unreadable += 1;
        }
      }
    }
  };
  await walk(folder);
  return found;
}
