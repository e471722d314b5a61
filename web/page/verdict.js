// A repaired file's verdict in plain words and numbers, and the next step
// after it: what a musician reads before anything else of the section.

import { counted } from './format.js';

const LISTED_NUMBERS = 6;

/** "6", "6 and 61", "6, 7 and 61", the first few and how many more. */
function listOf(numbers) {
  if (numbers.length > LISTED_NUMBERS) {
    const shown = numbers.slice(0, LISTED_NUMBERS - 1);
    return `${shown.join(', ')} and ${numbers.length - shown.length} more`;
  }
  if (numbers.length === 1) return String(numbers[0]);
  return `${numbers.slice(0, -1).join(', ')} and ${numbers.at(-1)}`;
}

function sequencesNamed(numbers) {
  return `${numbers.length === 1 ? 'sequence' : 'sequences'} ${listOf(numbers)}`;
}

/** Tracks of the playable copies that the end of their bytes cut short. */
function tracksCutShort(report) {
  let count = 0;
  for (const sequence of report.sequences) {
    for (const copy of sequence.playable) count += copy.tracks.filter((track) => track.cut_at !== null).length;
  }
  return count;
}

/**
 * `{verdict, text}` of a repair that ran: verdict is "sound", "repaired" or
 * "nothing", as `data-verdict` carries it. `sound` is the engine's own
 * judgement that the report has nothing to tell.
 */
export function verdictOf(report, sound) {
  const sequences = report.sequences;
  const total = sequences.length;
  if (total === 0) {
    const what = report.trailer_found ? 'this All Sequence file holds no sequence' : 'this is not an All Sequence file';
    return { verdict: 'nothing', text: `Nothing could be recovered: ${what} (no header or track chunk found).` };
  }
  const kept = sequences.filter((sequence) => sequence.kept).length;
  const all = { 1: 'its one sequence', 2: 'both sequences' }[total] ?? `all ${total} sequences`;
  if (sound) return { verdict: 'sound', text: `No damage found: ${all} kept.` };
  const parts = [];
  if (kept === total) parts.push(`${{ 1: '1', 2: 'both' }[total] ?? `all ${total}`} kept in the FIXED file`);
  else parts.push(`${kept === 0 ? 'none' : kept} kept in the FIXED file`);
  const dropped = sequences.filter((sequence) => !sequence.kept);
  const apart = dropped.filter((sequence) => sequence.files.length > 0).map((sequence) => sequence.number);
  const lost = dropped.filter((sequence) => sequence.files.length === 0).map((sequence) => sequence.number);
  if (apart.length > 0) parts.push(`${apart.length} saved apart (${sequencesNamed(apart)})`);
  if (lost.length > 0) parts.push(`${lost.length} not saved (${sequencesNamed(lost)})`);
  const cut = tracksCutShort(report);
  if (cut > 0) parts.push(`${counted(cut, 'track')} cut short`);
  if (dropped.length === 0 && report.totals.damage > 0) parts.push(`${counted(report.totals.damage, 'place')} of damage stepped over`);
  if (!report.trailer_found) parts.push('no trailer chunk');
  return { verdict: 'repaired', text: `${counted(total, 'sequence')}: ${parts.join(', ')}.` };
}

/**
 * The next step, in one sentence, as parts: strings, and `{name}` for a
 * file's name (shown isolated).
 */
export function nextStepOf(report, verdict, names) {
  if (verdict === 'nothing') {
    return ['Check that it is an All Sequence file (.mfb) from the instrument: its report below tells what the repair found instead.'];
  }
  const copies = names.some((name) => name.endsWith(' playable.mid'));
  const others = names.some((name) => name.endsWith('.mid'));
  const kept = report.sequences.some((sequence) => sequence.kept);
  let rest = '.';
  if (copies) rest = '; the playable copies open in any MIDI program.';
  else if (others) rest = '; the smf_<number>.mid files hold its sequences one by one.';
  if (!kept) {
    if (copies) return ['No sequence could go back in the FIXED file; the playable copies open in any MIDI program.'];
    return ['No sequence could go back in the FIXED file; the sequences saved apart are the smf_<number>.mid files ' +
      '(choose "Playable copies" before the file for copies that any MIDI program opens).'];
  }
  return ['Copy "', { name: report.fixed }, `" to the instrument's disk${rest}`];
}
