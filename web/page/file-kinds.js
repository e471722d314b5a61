// Which files the page takes by their names: the command line's rule. A
// name ending in a MIDI extension, in any case of its ASCII letters, is
// repaired as a MIDI file (the engine decides this itself, by the same
// rule); any other file as an All Sequence file. The chooser offers both,
// and a dropped folder gives only these.

export const MIDI_EXTENSIONS = ['.mid', '.midi', '.kar', '.smf', '.rmi'];
// What the chooser offers.
export const CHOSEN_EXTENSIONS = ['.mfb', ...MIDI_EXTENSIONS];

// ASCII letters alone are lowered, as the engine lowers them: a Kelvin sign is no "k".
const lowered = (text) => text.replace(/[A-Z]/g, (letter) => letter.toLowerCase());

// From the last dot of the name; none for a name that starts with its only dot.
function extensionOf(name) {
  const dot = name.lastIndexOf('.');
  return dot <= 0 ? '' : lowered(name.slice(dot));
}

export const isMidiName = (name) => MIDI_EXTENSIONS.includes(extensionOf(name));

// What a repair writes (the engine's IsOwnOutputName): a dropped folder's walk
// leaves these out, as the command line's --recursive does, so that a folder
// repaired before gives no copies of copies.
const SEQUENCE_FILE = /^smf_(0|[1-9][0-9]{0,9})(\.(0|[1-9][0-9]{0,9}) playable|( playable)?)\.mid$/;
export function isOwnOutputName(name) {
  if (lowered(name).endsWith(' fixed.mfb') || SEQUENCE_FILE.test(name)) return true;
  const at = name.lastIndexOf(' repaired');
  if (at < 0) return false;
  return /^( [0-9]+)?\.(mid|kar)$/.test(name.slice(at + ' repaired'.length));
}
// What the command line's --recursive takes: any name that ends in ".mfb", too.
export const isChosenName = (name) => isMidiName(name) || lowered(name).endsWith('.mfb');
