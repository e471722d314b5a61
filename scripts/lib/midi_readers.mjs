// The notes two readers of npm read from MIDI files: JZZ's file loader
// (jzz with jzz-midi-smf) and midi-file's parser, both as web/'s lock pins
// them. For each file named, one JSON line:
//   {"file": F, "jzz": R, "midi-file": R}
// where R is null when the reader throws, else [[[status, key, velocity,
// tick], ...], ...]: per track chunk, its note-ons of a velocity above 0
// (the status with its channel, the absolute tick).
//
//   node scripts/lib/midi_readers.mjs FILE...

import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const JZZ = require('jzz');
require('jzz-midi-smf')(JZZ);
const { parseMidi } = require('midi-file');

function isNote(status, velocity) {
  return (status & 0xf0) === 0x90 && velocity > 0;
}

function readJzz(bytes) {
  const smf = new JZZ.MIDI.SMF(bytes.toString('binary'));
  const tracks = [];
  for (let t = 0; t < smf.length; t++) {
    if (!(smf[t] instanceof JZZ.MIDI.SMF.MTrk)) continue;
    const notes = [];
    for (const msg of smf[t]) {
      if (msg.length >= 3 && isNote(msg[0], msg[2])) notes.push([msg[0], msg[1], msg[2], msg.tt]);
    }
    tracks.push(notes);
  }
  return tracks;
}

function readMidiFile(bytes) {
  const parsed = parseMidi(bytes);
  return parsed.tracks.map((events) => {
    const notes = [];
    let tick = 0;
    for (const event of events) {
      tick += event.deltaTime;
      if (event.type === 'noteOn' && event.velocity > 0) {
        notes.push([0x90 | event.channel, event.noteNumber, event.velocity, tick]);
      }
    }
    return notes;
  });
}

function attempt(read, bytes) {
  try {
    return read(bytes);
  } catch {
    return null;
  }
}

for (const file of process.argv.slice(2)) {
  const bytes = readFileSync(file);
  const line = { file, jzz: attempt(readJzz, bytes), 'midi-file': attempt(readMidiFile, bytes) };
  process.stdout.write(JSON.stringify(line) + '\n');
}
