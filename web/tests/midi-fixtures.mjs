// Small MIDI files built here, well formed and damaged in each of the ways
// the repair of MIDI files handles, for the web engine's and the page's tests.

const u32 = (value) => [value >>> 24, (value >>> 16) & 0xff, (value >>> 8) & 0xff, value & 0xff];
const u32le = (value) => u32(value).reverse();
const ascii = (text) => [...Buffer.from(text, 'latin1')];
const chunk = (id, data, length = data.length) => [...ascii(id), ...u32(length), ...data];
const END = [0x00, 0xff, 0x2f, 0x00];

// A tempo track and two tracks of notes, the second in running status.
function tracks() {
  const tempo = [0x00, 0xff, 0x03, 0x04, ...ascii('Song'), 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20];
  const melody = [0x00, 0xc0, 0x05];
  for (const [i, note] of [60, 62, 64, 65, 67, 69, 71, 72].entries()) {
    melody.push(i === 0 ? 0x00 : 0x10, 0x90, note, 0x64, 0x60, 0x80, note, 0x40);
  }
  const bass = [0x00, 0x91, 36, 0x70];
  for (const note of [43, 41, 36]) bass.push(0x60, 36, 0x00, 0x00, note, 0x70);
  bass.push(0x60, 36, 0x00);
  return [tempo, melody, bass];
}

const header = (count, division = 96, format = 1) => chunk('MThd', [0, format, 0, count, division >> 8, division & 0xff]);

// lengths: the lengths some tracks claim, by index, in place of their own.
function song({ division = 96, count, data = tracks(), lengths = {} } = {}) {
  const bodies = data.map((body, i) => chunk('MTrk', [...body, ...END], lengths[i]));
  return [...header(count ?? data.length, division), ...bodies.flat()];
}

const withEnd = (body) => [...body, ...END];

/** `[name, bytes]` of each case: well formed first, then each kind of damage, then files that are not MIDI. */
export function midiCases() {
  const good = song();
  const [tempo, melody, bass] = tracks();
  const cases = {
    'well formed.mid': good,
    'karaoke chunk.kar': [...good, ...chunk('XFIH', ascii('karaoke'))],
    'track length.mid': song({ lengths: { 1: melody.length + 4 + 9 } }),
    'bytes after.mid': [...good, ...ascii('<html><body>Not found</body></html>\n')],
    'bytes before.MID': [...ascii('garbage'), ...good],
    'no end of track.midi': (() => {
      const bodies = [chunk('MTrk', withEnd(tempo)), chunk('MTrk', melody), chunk('MTrk', withEnd(bass))];
      return [...header(3), ...bodies.flat()];
    })(),
    'cut short.mid': good.slice(0, good.length - 12),
    'track count.smf': song({ count: 5 }),
    'running status after meta.mid': song({
      data: [tempo, [0x00, 0x90, 60, 0x64, 0x00, 0xff, 0x01, 0x01, 0x41, 0x60, 60, 0x00], bass],
    }),
    'stray bytes.mid': song({ data: [tempo, [0x00, 0x90, 60, 0x64, 0x60, 0xf8, 0x80, 60, 0x40], bass] }),
    'data above 127.mid': song({ data: [tempo, [0x00, 0x90, 60, 0x64, 0x60, 0x80, 0xc8, 0x40, 0x10, 0x90, 62, 0x64, 0x60, 0x80, 62, 0x40], bass] }),
    'riff wrapper.rmi': [...ascii('RIFF'), ...u32le(good.length + 12), ...ascii('RMIDdata'), ...u32le(good.length), ...good],
    'two headers.mid': [...good, ...song({ data: [melody] })],
    // An LF in the header (the division 10) and in the events, each given a CR.
    'text mode.mid': song({ division: 10, data: [tempo, [0x00, 0x90, 0x0a, 0x64, 0x0a, 0x80, 0x0a, 0x40], bass] })
      .flatMap((byte) => (byte === 0x0a ? [0x0d, 0x0a] : [byte])),
    'empty.mid': [],
    'page.mid': ascii('<!DOCTYPE html>\n<html><head><title>404</title></head><body>Not found</body></html>\n'),
    'song.mid': [...ascii('ID3'), 4, 0, 0, 0, 0, 0, 0x0f, ...Array(40).fill(0x55)],
  };
  return Object.entries(cases).map(([name, bytes]) => [name, new Uint8Array(bytes)]);
}

/** The well-formed song, and the same with its second track's length claiming more than it holds. */
export const wellFormedMidi = () => new Uint8Array(song());
export const damagedMidi = () => midiCases().find(([name]) => name === 'track length.mid')[1];
