// What the page says about a chosen file before anything of it is read.

import { bytesText, counted, sizeText } from './format.js';

/** The largest input the page takes: the engine keeps the input and its FIXED copy in memory at once. */
export const MAX_INPUT_BYTES = 512 * 1024 * 1024;

/** Why a chosen file is not repaired at all, as `{text, code}`, or null when it is. */
export function refusalOf(file) {
  if (file.size > MAX_INPUT_BYTES) {
    return {
      // Both sizes to the byte: a file just over the limit must not read as the limit itself.
      text: `"${file.name}" is ${bytesText(file.size)}: this page repairs files of up to ${bytesText(MAX_INPUT_BYTES)} ` +
        `(${sizeText(MAX_INPUT_BYTES)}). Repair it with seqwright-cli instead.`,
      code: 'too_large',
    };
  }
  return null;
}

/**
 * Why a chosen file could not be read. The browser refuses to read a file
 * that changed after it was chosen (NotReadableError), in words about
 * permissions that do not fit; any other reason is given as it comes.
 */
export function readFailureOf(name, error) {
  const reason = error?.name === 'NotReadableError'
    ? 'it changed after it was chosen; choose it again'
    : (error?.message || 'the browser gave no reason').replace(/\.+$/, '');
  return { text: `"${name}" could not be read: ${reason}.`, code: 'read_failed' };
}

/**
 * Remembers the files chosen so far, to tell of a file chosen twice and of
 * two files of one name, whose outputs share their names.
 */
export class ChosenFiles {
  #seen = new Map(); // name -> [{size, lastModified}]

  remarksOn(file, folder) {
    const same = this.#seen.get(file.name) ?? [];
    const remarks = [];
    if (same.some((earlier) => earlier.size === file.size && earlier.lastModified === file.lastModified)) {
      remarks.push(`"${file.name}" was chosen before: it is repaired again, with the options as they are now.`);
    } else if (same.length > 0) {
      remarks.push(`Another file named "${file.name}" was chosen too.`);
    }
    if (same.length > 0) {
      remarks.push(`Its outputs have the same names as that file's; in "Download all files (.zip)" they are in the folder "${folder}".`);
    }
    same.push({ size: file.size, lastModified: file.lastModified });
    this.#seen.set(file.name, same);
    return remarks;
  }
}

/**
 * What a drop took from the folders in it, as parts (strings and `{name}`):
 * "From the folder "songs": 3 .mfb and MIDI files taken; 2 other files
 * skipped." Null when no folder was dropped.
 */
export function folderNoteOf(folders) {
  if (folders.length === 0) return null;
  const sum = (key) => folders.reduce((total, folder) => total + folder[key], 0);
  const taken = sum('taken');
  const skipped = sum('skipped');
  const outputs = sum('outputs');
  const unreadable = sum('unreadable');
  const parts = folders.length === 1
    ? ['From the folder "', { name: folders[0].name }, '": ']
    : [`From ${folders.length} folders: `];
  parts.push(taken === 0 ? 'no .mfb or MIDI file' : `${counted(taken, '.mfb or MIDI file', '.mfb and MIDI files')} taken`);
  if (outputs > 0) parts.push(`; ${counted(outputs, 'file')} Seqwright wrote left out`);
  if (skipped > 0) parts.push(`; ${counted(skipped, 'other file')} skipped`);
  if (unreadable > 0) parts.push(`; ${unreadable} could not be read`);
  parts.push('.');
  return parts;
}
