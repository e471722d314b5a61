// Names of the files the page offers, as the command line names them, and
// those names as a zip may carry them to any disk.

const FIXED_SUFFIX = ' FIXED.mfb';

/**
 * "song" for the FIXED file "song FIXED.mfb". The engine's names are bare
 * already: a backslash in them is a letter of the input's name, never a folder.
 */
export function stemOf(fixedName) {
  return fixedName.endsWith(FIXED_SUFFIX) ? fixedName.slice(0, -FIXED_SUFFIX.length) : fixedName;
}

export function reportName(fixedName) {
  return `${stemOf(fixedName)} report.json`;
}

export function fileZipName(fixedName) {
  return `${diskName(stemOf(fixedName))}.zip`;
}

// What Windows refuses in a name, and what a browser replaces in the name of
// a download: controls, formatting characters (a right-to-left override
// among them) and the reserved punctuation, a slash and a backslash included.
const REFUSED = /[\p{Cc}\p{Cf}"*/:<>?\\|]/gu;
const RESERVED = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\.|$)/i;

/** A name every disk takes: each refused character "_", no dot or blank at its end, no device name. */
export function diskName(name) {
  let clean = name.replace(REFUSED, '_').replace(/[. ]+$/, '');
  if (clean === '') clean = '_';
  if (RESERVED.test(clean)) clean = `_${clean}`;
  return clean;
}

/**
 * Folder names for the batch zip, one per input, named after it as a disk
 * takes it; a second input of the same name gets " (2)", so that neither's
 * files are lost. Names that differ only in case or in how a letter is
 * composed are one folder once unpacked on Windows or macOS, so they count
 * as the same.
 */
export class FolderNames {
  #taken = new Set();

  take(inputName) {
    const base = diskName(inputName);
    let folder = base;
    for (let n = 2; this.#taken.has(sameOnDisk(folder)); n += 1) folder = `${base} (${n})`;
    this.#taken.add(sameOnDisk(folder));
    return folder;
  }
}

function sameOnDisk(name) {
  return name.normalize('NFC').toLowerCase();
}
