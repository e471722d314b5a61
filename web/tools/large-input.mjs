// A large input for the page's tests and benchmarks.

import { closeSync, openSync, writeSync } from 'node:fs';

function chunk(id, length) {
  const head = Buffer.alloc(8);
  head.write(id, 0, 'latin1');
  head.writeUInt32BE(length, 4);
  return head;
}

/**
 * A large file of sequences a track short (each saved apart, with a playable
 * copy) whose tracks are long runs of notes: work for the engine's every
 * step, to watch the page while it runs.
 */
export function writeLargeFile(path, totalBytes, trackBytes = 256 * 1024) {
  const notes = Buffer.alloc(trackBytes - 4);
  const note = [0x00, 0x90, 0x3c, 0x40, 0x10, 0x80, 0x3c, 0x00];
  for (let at = 0; at + note.length <= notes.length; at += note.length) notes.set(note, at);
  const track = Buffer.concat([chunk('MTrk', trackBytes), notes.subarray(0, trackBytes - 4), Buffer.from([0x00, 0xff, 0x2f, 0x00])]);
  const header = Buffer.concat([chunk('MThd', 6), Buffer.from([0, 1, 0, 17, 0, 96])]);
  const sequence = Buffer.concat([header, ...Array(16).fill(track)]);
  const file = openSync(path, 'w');
  for (let written = 0; written + sequence.length <= totalBytes; written += sequence.length) writeSync(file, sequence);
  writeSync(file, Buffer.concat([chunk('MPly', 16), Buffer.alloc(16)]));
  closeSync(file);
}
