// The piano roll of one playable copy: time across (in beats, or in seconds
// for a copy whose division counts time code), keys up the side, each
// track's notes in a colour of its own. The canvas is only as
// wide as the view; the roll scrolls under it and is redrawn for the part
// in sight, so a long sequence costs no more than a short one.

import { counted } from './format.js';

const PIXELS_PER_BEAT = 24;
const HEIGHT = 220;
const KEY_MARGIN = 28;

/** The colour of track `index` (from 0) in the roll and its key. */
export function trackColour(index) {
  return `hsl(${(index * 137.5) % 360} 70% 50%)`;
}

function themeColours(element) {
  const style = getComputedStyle(element);
  return {
    background: style.getPropertyValue('--roll-background').trim() || '#fff',
    grid: style.getPropertyValue('--roll-grid').trim() || '#ddd',
    bar: style.getPropertyValue('--roll-bar').trim() || '#999',
    text: style.getPropertyValue('--roll-text').trim() || '#333',
    playhead: style.getPropertyValue('--roll-playhead').trim() || '#c00',
  };
}

/**
 * How time runs across the roll: in beats, a label each bar of 4; a
 * time-code division has no beats, so its copy runs in seconds, a label
 * each 5.
 */
export function axisOf(song) {
  if (song.division & 0x8000) return { at: song.seconds, pixels: 48, labelEvery: 5, label: (unit) => `${unit} s`, unit: 'second' };
  return { at: song.beats, pixels: PIXELS_PER_BEAT, labelEvery: 4, label: String, unit: 'beat' };
}

/**
 * Builds the roll for `song` (from readMidi) into `host`. Returns
 * `showPosition(units)` to draw a playhead (in the axis's units) and keep
 * it in sight (null to hide it).
 */
export function renderPianoRoll(host, song, label) {
  const axis = axisOf(song);
  const perUnit = axis.pixels;
  const notes = [];
  song.tracks.forEach((track, index) => {
    for (const note of track.notes) notes.push({ from: axis.at(note.start), to: axis.at(note.end), key: note.key, track: index });
  });
  notes.sort((a, b) => a.from - b.from);
  const lowest = notes.reduce((low, n) => Math.min(low, n.key), 127);
  const highest = notes.reduce((high, n) => Math.max(high, n.key), 0);
  const low = Math.max(0, Math.min(lowest, highest) - 2);
  const high = Math.min(127, Math.max(lowest, highest) + 2);
  const totalBeats = Math.max(axis.labelEvery, Math.ceil(axis.at(song.endTick)));
  // Notes by start, with the longest so far, to find those in sight quickly.
  let longest = 0;
  for (const note of notes) longest = Math.max(longest, note.to - note.from);

  const scroller = document.createElement('div');
  scroller.className = 'roll-scroll';
  scroller.tabIndex = 0;
  scroller.setAttribute('role', 'img');
  scroller.setAttribute('aria-label', `${label}: ${counted(song.tracks.length, 'track')}, ${counted(notes.length, 'note')} ` +
    `over ${counted(totalBeats, axis.unit)}. Scroll sideways to see it all.`);
  const spacer = document.createElement('div');
  spacer.className = 'roll-spacer';
  spacer.style.width = `${KEY_MARGIN + totalBeats * perUnit + 8}px`;
  const canvas = document.createElement('canvas');
  canvas.className = 'roll-canvas';
  spacer.append(canvas);
  scroller.append(spacer);
  host.append(scroller);

  let playhead = null;
  let pending = false;
  const draw = () => {
    pending = false;
    const width = scroller.clientWidth;
    if (width === 0) return;
    const ratio = window.devicePixelRatio || 1;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(HEIGHT * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(HEIGHT * ratio);
      canvas.style.width = `${width}px`;
      canvas.style.height = `${HEIGHT}px`;
    }
    const colours = themeColours(host);
    const g = canvas.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = colours.background;
    g.fillRect(0, 0, width, HEIGHT);
    const left = scroller.scrollLeft;
    const firstBeat = Math.max(0, (left - KEY_MARGIN) / perUnit);
    const lastBeat = firstBeat + width / perUnit;
    const x = (beat) => KEY_MARGIN + beat * perUnit - left;
    const rowHeight = (HEIGHT - 16) / (high - low + 1);
    const y = (key) => 16 + (high - key) * rowHeight;

    g.font = '11px system-ui, sans-serif';
    g.textBaseline = 'top';
    for (let beat = Math.floor(firstBeat); beat <= Math.min(lastBeat, totalBeats); beat += 1) {
      const bar = beat % axis.labelEvery === 0;
      g.fillStyle = bar ? colours.bar : colours.grid;
      g.fillRect(Math.round(x(beat)), 14, 1, HEIGHT - 14);
      if (bar) {
        g.fillStyle = colours.text;
        g.fillText(axis.label(beat), x(beat) + 2, 1);
      }
    }
    // Notes from the first that may still sound in sight, by binary search.
    let from = 0;
    let to = notes.length;
    while (from < to) {
      const mid = (from + to) >> 1;
      if (notes[mid].from < firstBeat - longest) from = mid + 1;
      else to = mid;
    }
    for (let i = from; i < notes.length && notes[i].from <= lastBeat; i += 1) {
      const note = notes[i];
      if (note.to < firstBeat) continue;
      g.fillStyle = trackColour(note.track);
      g.fillRect(x(note.from), y(note.key), Math.max(2, (note.to - note.from) * perUnit - 1), Math.max(2, rowHeight - 1));
    }
    // Key names stay in place at the left edge.
    g.fillStyle = colours.background;
    g.fillRect(0, 14, KEY_MARGIN - 2, HEIGHT - 14);
    g.fillStyle = colours.text;
    for (let key = Math.ceil(low / 12) * 12; key <= high; key += 12) g.fillText(`C${key / 12 - 1}`, 2, y(key));
    if (playhead !== null) {
      g.fillStyle = colours.playhead;
      g.fillRect(x(playhead), 0, 2, HEIGHT);
    }
  };
  const redraw = () => {
    if (!pending) {
      pending = true;
      requestAnimationFrame(draw);
    }
  };
  scroller.addEventListener('scroll', redraw);
  new ResizeObserver(redraw).observe(scroller);
  window.matchMedia('(prefers-color-scheme: dark)').addEventListener('change', redraw);
  draw();

  return (beats) => {
    playhead = beats;
    if (beats !== null) {
      const at = KEY_MARGIN + beats * perUnit;
      const width = scroller.clientWidth;
      if (at < scroller.scrollLeft || at > scroller.scrollLeft + width - 40) scroller.scrollLeft = Math.max(0, at - 40);
    }
    redraw();
  };
}
