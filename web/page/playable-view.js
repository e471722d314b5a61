// One playable copy: its piano roll, drawn when first opened, and Play/Stop.

import { readMidi } from './midi-reader.js';
import { renderPianoRoll } from './piano-roll.js';

// Beats at a time in seconds: ticks are found by halving, since a tempo
// map turns seconds into ticks only one way.
function beatsAtSeconds(song, seconds) {
  let low = 0;
  let high = song.endTick;
  while (high - low > 1) {
    const mid = (low + high) >> 1;
    if (song.seconds(mid) <= seconds) low = mid;
    else high = mid;
  }
  return song.beats(low);
}

/** The element of one playable copy. */
export function renderPlayable(copy, synth) {
  const details = document.createElement('details');
  details.className = 'playable';
  const summary = document.createElement('summary');
  summary.textContent = `Piano roll of ${copy.name}`;
  details.append(summary);

  let song = null;
  let showPosition = null;
  let stop = null;
  const play = document.createElement('button');
  play.type = 'button';
  play.className = 'play';
  play.textContent = 'Play';
  play.setAttribute('aria-label', `Play ${copy.name}`);
  play.setAttribute('aria-pressed', 'false');
  const stopped = () => {
    stop = null;
    play.textContent = 'Play';
    play.setAttribute('aria-pressed', 'false');
    showPosition?.(null);
  };
  play.addEventListener('click', () => {
    if (stop) {
      stop();
      return;
    }
    play.textContent = 'Stop';
    play.setAttribute('aria-pressed', 'true');
    stop = synth.play(song, {
      onPosition: (seconds) => showPosition?.(beatsAtSeconds(song, seconds)),
      onEnd: stopped,
    });
  });

  let opened = false;
  details.addEventListener('toggle', async () => {
    if (!details.open || opened) return;
    opened = true;
    try {
      song = readMidi(await copy.blob.arrayBuffer());
    } catch (error) {
      const message = document.createElement('p');
      message.textContent = `${copy.name} could not be read here: ${error.message}.`;
      details.append(message);
      return;
    }
    const noteCount = song.tracks.reduce((sum, track) => sum + track.notes.length, 0);
    const facts = document.createElement('p');
    facts.className = 'roll-facts';
    facts.textContent = `${song.tracks.length} tracks, ${noteCount} notes, ${Math.ceil(song.beats(song.endTick))} beats ` +
      `(${song.division & 0x8000 ? 'time code' : `${song.division || 96} ticks a beat`}), ${Math.round(song.seconds(song.endTick))} seconds.`;
    details.append(play, facts);
    showPosition = renderPianoRoll(details, song, `Piano roll of ${copy.name}`);
  });
  return details;
}
