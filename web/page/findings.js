// The report's findings as stretches of the input, in the order they lie in
// it: what the table lists and the map draws. Each has the bytes it covers
// (start to end), what became of them (fate) and the report's words for it.

// Which fate wins a pixel of the map that several stretches share: damage
// must never hide behind the sequences around it.
export const FATE_RANK = { none: 0, kept: 1, trailer: 2, dropped: 3, damage: 4 };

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

/**
 * Every finding of a report, by offset: places of damage, sequences, the
 * trailer, how the walk ended; each told in the report's own sentence
 * (`texts`, the engine's findingTexts), the same the command line prints.
 */
export function findingsOf(report, texts) {
  const fileLength = report.file_length ?? 0;
  const found = [];
  report.damage.forEach((damage, i) => {
    const [start, end] = damageStretch(damage, fileLength);
    const what = damage.meaning === 'foreign_bytes_at_start' ? 'Foreign bytes' : 'Damage';
    found.push({ kind: 'damage', start, end, at: damage.at, bytes: damage.bytes_stepped_over, fate: 'damage', what, details: texts.damage[i] });
  });
  report.sequences.forEach((sequence, i) => {
    if (sequence.offset === null) return;
    found.push({
      kind: 'sequence',
      number: sequence.number,
      start: sequence.offset,
      end: sequence.offset + sequence.length,
      at: sequence.offset,
      bytes: sequence.length,
      fate: sequence.kept ? 'kept' : 'dropped',
      what: `Sequence ${sequence.number}`,
      details: [texts.sequences[i].text, ...texts.sequences[i].copies].join(' '),
    });
  });
  if (report.trailer) {
    const { offset, written_length: length } = report.trailer;
    found.push({ kind: 'trailer', start: offset, end: offset + length, at: offset, bytes: length, fate: 'trailer', what: 'Trailer chunk', details: texts.trailer });
  }
  if (report.not_examined) {
    const { offset, length } = report.not_examined;
    found.push({ kind: 'unexamined', start: offset, end: offset + length, at: offset, bytes: length, fate: 'none', what: 'Not examined', details: texts.notExamined });
  }
  const chunk = report.walk_end?.chunk ?? null;
  if (texts.walkEnd !== null && chunk !== null) {
    found.push({ kind: 'end', start: chunk, end: chunk, at: chunk, bytes: null, fate: 'none', what: 'End of the walk', details: texts.walkEnd });
  }
  const order = { damage: 0, sequence: 1, trailer: 2, unexamined: 3, end: 4 };
  found.sort((a, b) => (a.start - b.start) || (order[a.kind] - order[b.kind]));
  return found.map((finding, index) => ({ ...finding, index }));
}
