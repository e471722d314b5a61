// Names of the files the page offers, as the command line names them.

import { bareName } from './format.js';

const FIXED_SUFFIX = ' FIXED.mfb';

/** "song" for the FIXED file "song FIXED.mfb": the stem of the report's name. */
export function stemOf(fixedName) {
  const name = bareName(fixedName);
  return name.endsWith(FIXED_SUFFIX) ? name.slice(0, -FIXED_SUFFIX.length) : name;
}

export function reportName(fixedName) {
  return `${stemOf(fixedName)} report.json`;
}

export function fileZipName(fixedName) {
  return `${stemOf(fixedName)}.zip`;
}

/**
 * Folder names for the batch zip, one per input, named after it; a second
 * input of the same name gets " (2)", so that neither's files are lost.
 * Names that differ only in case or in how a letter is composed are one
 * folder once unpacked on Windows or macOS, so they count as the same.
 */
export class FolderNames {
  #taken = new Set();

  take(inputName) {
    let folder = inputName;
    for (let n = 2; this.#taken.has(sameOnDisk(folder)); n += 1) folder = `${inputName} (${n})`;
    this.#taken.add(sameOnDisk(folder));
    return folder;
  }
}

function sameOnDisk(name) {
  return name.normalize('NFC').toLowerCase();
}
