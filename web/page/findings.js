// The report's findings as stretches of the input, in the order they lie in
// it: what the table lists and the map draws. Each has the bytes it covers
// (start to end), what became of them (fate) and the report's words for it.

import { bareName, bytesText, offsetText } from './format.js';

// Which fate wins a pixel of the map that several stretches share: damage
// must never hide behind the sequences around it.
export const FATE_RANK = { none: 0, kept: 1, trailer: 2, dropped: 3, damage: 4 };

function chunkText(damage) {
  let text = `the ${damage.after_chunk_id} chunk at ${offsetText(damage.after_chunk)}`;
  if (damage.claimed_length !== null) text += ` claims ${bytesText(damage.claimed_length)}`;
  return text;
}

function damageDetails(damage, fileLength) {
  const where = `No known id at ${offsetText(damage.at)}: `;
  const scan = `A scan from ${offsetText(damage.scan_from)}`;
  const found = damage.found === null ? '' : offsetText(damage.found);
  switch (damage.meaning) {
    case 'foreign_bytes_at_start':
      return `Foreign bytes begin the file. ${scan} found the first id at ${found}: ` +
        `${damage.bytes_stepped_over} foreign ${damage.bytes_stepped_over === 1 ? 'byte' : 'bytes'} stepped over.`;
    case 'length_too_long':
      return `${where}${chunkText(damage)}. ${scan} found the next id at ${found}, before that place: ` +
        `the length is ${bytesText(damage.bytes_too_long)} too long.`;
    case 'length_past_end':
      return `Past the end of the file, at ${offsetText(damage.at)}: ${chunkText(damage)}, ` +
        `${bytesText(damage.at - fileLength)} more than the file holds. ${scan} found the next id at ${found}: ` +
        `the length is damaged, ${bytesText(damage.bytes_too_long)} too long.`;
    case 'length_too_short_or_foreign_bytes':
      return `${where}${chunkText(damage)}. ${scan} found the next id at ${found}, after that place: ` +
        `the length is too short or foreign bytes follow the chunk; ${bytesText(damage.bytes_stepped_over)} stepped over.`;
    default:
      return `${where}${damage.after_chunk === null ? 'foreign bytes begin the file' : chunkText(damage)}. ` +
        `${scan} found no further id: the walk ended there, ${bytesText(damage.bytes_stepped_over)} ` +
        'to the end of the file stepped over.';
  }
}

// The bytes a place of damage is drawn over: those stepped over, or for a
// length too long (nothing stepped over) the chunk whose length is wrong.
function damageStretch(damage, fileLength) {
  switch (damage.meaning) {
    case 'foreign_bytes_at_start':
      return [0, damage.found];
    case 'length_too_long':
    case 'length_past_end':
      return [damage.after_chunk, damage.found];
    case 'length_too_short_or_foreign_bytes':
      return [damage.at, damage.found];
    default:
      return [damage.at, fileLength];
  }
}

function sequenceFate(sequence) {
  const parts = [sequence.kept ? 'kept in the FIXED file' : 'dropped'];
  const [first] = sequence.files;
  if (first) parts.push(`${sequence.kept ? 'saved as well as' : 'saved as'} "${bareName(first)}"`);
  for (const skipped of sequence.skipped) parts.push(`not saved as "${bareName(skipped.path)}": ${skipped.reason}`);
  if (parts.length === 1 && !sequence.kept) parts.push('not saved');
  return parts.join(', ');
}

function sequenceDetails(sequence) {
  const tracks = `${sequence.tracks} ${sequence.tracks === 1 ? 'track' : 'tracks'}`;
  let header = `(its header claims ${sequence.header_tracks})`;
  if (sequence.header_tracks === null) header = sequence.header_missing ? '(no header chunk)' : '(its header claims no track count)';
  const trailer = sequence.ended_by_trailer ? '' : ', no trailer chunk follows';
  const copies = sequence.playable.map((copy) => ` Playable copy "${bareName(copy.path)}".`).join('');
  return `${tracks} ${header}${trailer}: ${sequenceFate(sequence)}.${copies}`;
}

function trailerDetails(trailer) {
  const claims = trailer.claimed_length === null ? 'its length is cut off' : `claims ${bytesText(trailer.claimed_length)}`;
  const cut = trailer.claimed_length === null || trailer.written_length < trailer.claimed_length + 8;
  return `${claims}, ${bytesText(trailer.written_length)} copied${cut ? ' (cut short by the end of the file)' : ''}.`;
}

function walkEndFinding(report) {
  const end = report.walk_end;
  if (!end || end.chunk === null) return null;
  const chunk = offsetText(end.chunk);
  const texts = {
    end_of_file: `The walk ended at the end of the file, after the chunk at ${chunk}.`,
    past_end: `The walk ended: the length of the chunk at ${chunk} points to ${offsetText(end.at)}, ` +
      `${bytesText(end.at - report.file_length)} more than the file holds: the file is cut short or the length is damaged.`,
    header_cut: `The walk ended: the chunk at ${chunk} is cut short by the end of the file.`,
  };
  if (!texts[end.how]) return null;
  return { kind: 'end', start: end.chunk, end: end.chunk, at: end.chunk, bytes: null, fate: 'none', what: 'End of the walk', details: texts[end.how] };
}

/** Every finding of a report, by offset: places of damage, sequences, the trailer, how the walk ended. */
export function findingsOf(report) {
  const fileLength = report.file_length ?? 0;
  const found = [];
  for (const damage of report.damage) {
    const [start, end] = damageStretch(damage, fileLength);
    const what = damage.meaning === 'foreign_bytes_at_start' ? 'Foreign bytes' : 'Damage';
    found.push({ kind: 'damage', start, end, at: damage.at, bytes: damage.bytes_stepped_over, fate: 'damage', what, details: damageDetails(damage, fileLength) });
  }
  for (const sequence of report.sequences) {
    if (sequence.offset === null) continue;
    found.push({
      kind: 'sequence',
      number: sequence.number,
      start: sequence.offset,
      end: sequence.offset + sequence.length,
      at: sequence.offset,
      bytes: sequence.length,
      fate: sequence.kept ? 'kept' : 'dropped',
      what: `Sequence ${sequence.number}`,
      details: sequenceDetails(sequence),
    });
  }
  if (report.trailer) {
    const { offset, written_length: length } = report.trailer;
    found.push({ kind: 'trailer', start: offset, end: offset + length, at: offset, bytes: length, fate: 'trailer', what: 'Trailer chunk', details: trailerDetails(report.trailer) });
  }
  if (report.not_examined) {
    const { offset, length } = report.not_examined;
    found.push({
      kind: 'unexamined', start: offset, end: offset + length, at: offset, bytes: length, fate: 'none', what: 'Not examined',
      details: `${bytesText(length)} after the trailer chunk, from ${offsetText(offset)} to the end of the file.`,
    });
  }
  const walkEnd = walkEndFinding(report);
  if (walkEnd) found.push(walkEnd);
  const order = { damage: 0, sequence: 1, trailer: 2, unexamined: 3, end: 4 };
  found.sort((a, b) => (a.start - b.start) || (order[a.kind] - order[b.kind]));
  return found.map((finding, index) => ({ ...finding, index }));
}
