// One playable copy: its piano roll, drawn when first opened, and Play/Stop.

import { readMidi } from './midi-reader.js';
import { axisOf, renderPianoRoll, trackColour } from './piano-roll.js';
import { counted } from './format.js';

// The roll's units (beats, or seconds for time code) at a time in seconds:
// ticks are found by halving, since a tempo map turns seconds into ticks
// only one way.
function unitsAtSeconds(song, seconds) {
  if (song.division & 0x8000) return seconds;
  let low = 0;
  let high = song.endTick;
  while (high - low > 1) {
    const mid = (low + high) >> 1;
    if (song.seconds(mid) <= seconds) low = mid;
    else high = mid;
  }
  return song.beats(low);
}

// Which colour is which track: only those with notes are drawn.
function trackKey(song) {
  const list = document.createElement('ul');
  list.className = 'roll-key';
  list.setAttribute('aria-label', 'Colours of the tracks');
  song.tracks.forEach((track, index) => {
    if (track.notes.length === 0) return;
    const item = document.createElement('li');
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = trackColour(index);
    swatch.setAttribute('aria-hidden', 'true');
    const title = `Track ${index + 1}`;
    const named = track.name && track.name !== title ? ` (${track.name})` : '';
    item.append(swatch, ` ${title}${named}: ${counted(track.notes.length, 'note')}`);
    list.append(item);
  });
  return list;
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
      onPosition: (seconds) => showPosition?.(unitsAtSeconds(song, seconds)),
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
    const seconds = counted(Math.round(song.seconds(song.endTick)), 'second');
    const length = axisOf(song).unit === 'second'
      ? `${seconds} (time code)`
      : `${counted(Math.ceil(song.beats(song.endTick)), 'beat')} (${song.division || 96} ticks a beat), ${seconds}`;
    facts.textContent = `${counted(song.tracks.length, 'track')}, ${counted(noteCount, 'note')}, ${length}.`;
    // Play with nothing to sound would only seem broken.
    if (noteCount > 0) details.append(play);
    details.append(facts);
    showPosition = renderPianoRoll(details, song, `Piano roll of ${copy.name}`);
    details.append(trackKey(song));
  });
  return details;
}
