// Which files the page takes by their names: the command line's rule. A
// name ending in a MIDI extension, in any case of its ASCII letters, is
// repaired as a MIDI file (the engine decides this itself, by the same
// rule); any other file as an All Sequence file. The chooser offers both,
// and a dropped folder gives only these.

export const MIDI_EXTENSIONS = ['.mid', '.midi', '.kar', '.smf', '.rmi'];
export const CHOSEN_EXTENSIONS = ['.mfb', ...MIDI_EXTENSIONS];

// From the last dot of the name; none for a name that starts with its only dot.
function extensionOf(name) {
  const dot = name.lastIndexOf('.');
  if (dot <= 0) return '';
  // ASCII letters alone, as the engine lowers them: a Kelvin sign is no "k".
  return name.slice(dot).replace(/[A-Z]/g, (letter) => letter.toLowerCase());
}

export const isMidiName = (name) => MIDI_EXTENSIONS.includes(extensionOf(name));
export const isChosenName = (name) => CHOSEN_EXTENSIONS.includes(extensionOf(name));
