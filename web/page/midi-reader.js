// A small reader of Standard MIDI Files, enough for the playable copies the
// repair writes (well formed by construction): the notes of every track and
// the tempo map, with each tick's time in beats and in seconds.

const DEFAULT_TEMPO = 500000; // microseconds per quarter note: 120 beats a minute

function readVarLength(bytes, at) {
  let value = 0;
  let position = at;
  for (let i = 0; i < 4; i += 1) {
    const byte = bytes[position];
    position += 1;
    value = value * 128 + (byte & 0x7f);
    if (byte < 0x80) break;
  }
  return [value, position];
}

const ascii = (bytes, at, length) => String.fromCharCode(...bytes.subarray(at, at + length));

function readTrack(bytes, from, to, tempos) {
  const notes = [];
  const sounding = new Map(); // channel * 128 + key -> note waiting for its end
  let name = '';
  let tick = 0;
  let status = 0;
  let at = from;
  while (at < to) {
    let delta;
    [delta, at] = readVarLength(bytes, at);
    tick += delta;
    if (bytes[at] >= 0x80) {
      status = bytes[at];
      at += 1;
    }
    if (status === 0xff) {
      const type = bytes[at];
      let length;
      [length, at] = readVarLength(bytes, at + 1);
      if (type === 0x51 && length === 3) tempos.push({ tick, tempo: (bytes[at] << 16) | (bytes[at + 1] << 8) | bytes[at + 2] });
      if (type === 0x03 && !name) name = ascii(bytes, at, length);
      at += length;
      status = 0;
      if (type === 0x2f) break;
      continue;
    }
    if (status === 0xf0 || status === 0xf7) {
      let length;
      [length, at] = readVarLength(bytes, at);
      at += length;
      status = 0;
      continue;
    }
    const kind = status & 0xf0;
    const channel = status & 0x0f;
    const data = kind === 0xc0 || kind === 0xd0 ? 1 : 2;
    const key = bytes[at];
    const velocity = bytes[at + 1];
    at += data;
    const slot = channel * 128 + key;
    const ends = kind === 0x80 || (kind === 0x90 && velocity === 0);
    if (kind === 0x90 || ends) {
      const open = sounding.get(slot);
      if (open) {
        open.end = tick;
        sounding.delete(slot);
      }
      if (!ends) {
        const note = { start: tick, end: tick, key, velocity, channel };
        notes.push(note);
        sounding.set(slot, note);
      }
    }
  }
  // A note never ended sounds to the end of its track.
  for (const note of sounding.values()) note.end = Math.max(tick, note.start + 1);
  return { name, notes, endTick: tick };
}

/**
 * Reads a MIDI file: `{format, division, tracks: [{name, notes, endTick}],
 * beats(tick), seconds(tick), endTick}`; notes are `{start, end, key,
 * velocity, channel}` in ticks.
 */
export function readMidi(input) {
  const bytes = new Uint8Array(input);
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 14 || ascii(bytes, 0, 4) !== 'MThd') throw new Error('not a MIDI file');
  const headerLength = view.getUint32(4);
  const format = view.getUint16(8);
  const division = view.getUint16(12);
  const tracks = [];
  const tempos = [];
  for (let at = 8 + headerLength; at + 8 <= bytes.length;) {
    const length = view.getUint32(at + 4);
    const end = Math.min(bytes.length, at + 8 + length);
    if (ascii(bytes, at, 4) === 'MTrk') tracks.push(readTrack(bytes, at + 8, end, tempos));
    at = end;
  }
  return { format, division, tracks, ...timeline(division, tempos), endTick: tracks.reduce((end, t) => Math.max(end, t.endTick), 0) };
}

// Ticks to beats and seconds. A time-code division counts frames, not
// beats: its beats are those of the default tempo.
function timeline(division, tempos) {
  if (division & 0x8000) {
    const ticksPerSecond = (256 - (division >> 8)) * (division & 0xff);
    const seconds = (tick) => tick / ticksPerSecond;
    return { beats: (tick) => seconds(tick) * (1e6 / DEFAULT_TEMPO), seconds };
  }
  const perBeat = division || 96;
  const map = [{ tick: 0, tempo: DEFAULT_TEMPO, at: 0 }];
  for (const { tick, tempo } of tempos.sort((a, b) => a.tick - b.tick)) {
    const last = map[map.length - 1];
    const at = last.at + ((tick - last.tick) / perBeat) * (last.tempo / 1e6);
    if (tick === last.tick) map[map.length - 1] = { tick, tempo, at };
    else map.push({ tick, tempo, at });
  }
  const seconds = (tick) => {
    let i = map.length - 1;
    while (i > 0 && map[i].tick > tick) i -= 1;
    return map[i].at + ((tick - map[i].tick) / perBeat) * (map[i].tempo / 1e6);
  };
  return { beats: (tick) => tick / perBeat, seconds };
}
