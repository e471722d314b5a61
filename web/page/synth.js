// A small synthesizer for hearing a playable copy: an oscillator per note,
// drums (channel 10) as short bursts of filtered noise. Nothing is fetched.
// Notes are scheduled a little ahead of time rather than all at once, so a
// long sequence does not create thousands of audio nodes up front.

const LOOK_AHEAD = 0.25; // seconds scheduled ahead of the clock
const TICK_MS = 50;
const DRUM_CHANNEL = 9;
const WAVES = ['triangle', 'square', 'sawtooth', 'sine'];

function noiseBuffer(audio) {
  const buffer = audio.createBuffer(1, audio.sampleRate, audio.sampleRate);
  const samples = buffer.getChannelData(0);
  // A fixed seed: the same song sounds the same each time.
  let seed = 22222;
  for (let i = 0; i < samples.length; i += 1) {
    seed = (seed * 16807) % 2147483647;
    samples[i] = (seed / 2147483647) * 2 - 1;
  }
  return buffer;
}

function drumSound(key) {
  if (key <= 36) return { type: 'lowpass', frequency: 160, length: 0.18 };
  if (key <= 40) return { type: 'bandpass', frequency: 1800, length: 0.14 };
  if (key === 42 || key === 44) return { type: 'highpass', frequency: 7000, length: 0.05 };
  if (key <= 48) return { type: 'highpass', frequency: 6000, length: 0.25 };
  return { type: 'bandpass', frequency: 3500, length: 0.3 };
}

/** Every note of a song as `{time, length, key, velocity, channel, track}` in seconds, by time. */
function scheduleOf(song) {
  const notes = [];
  song.tracks.forEach((track, index) => {
    for (const note of track.notes) {
      const time = song.seconds(note.start);
      notes.push({ ...note, time, length: Math.max(0.03, song.seconds(note.end) - time), track: index });
    }
  });
  return notes.sort((a, b) => a.time - b.time);
}

/** One audio context for the page, and one song playing at a time. */
export class Synth {
  #audio = null;
  #stopCurrent = null;

  /**
   * Plays a song read by readMidi; stops whatever played before. Calls
   * `onPosition(seconds)` as it goes and `onEnd()` once it has stopped.
   * Returns `stop()`.
   */
  play(song, handlers) {
    this.#stopCurrent?.();
    // Made on the first Play: browsers let only a click start the sound.
    this.#audio ??= new AudioContext();
    const stop = playOn(this.#audio, song, handlers, () => {
      if (this.#stopCurrent === stop) this.#stopCurrent = null;
    });
    this.#stopCurrent = stop;
    return stop;
  }
}

function playOn(audio, song, { onPosition = () => {}, onEnd = () => {} }, onStopped) {
  audio.resume();
  const master = audio.createGain();
  master.gain.value = 0.5;
  const limiter = audio.createDynamicsCompressor();
  master.connect(limiter).connect(audio.destination);
  const noise = noiseBuffer(audio);
  const notes = scheduleOf(song);
  const duration = notes.reduce((end, n) => Math.max(end, n.time + n.length), song.seconds(song.endTick));
  const start = audio.currentTime + 0.05;
  const active = new Set();
  let next = 0;

  const sound = (note) => {
    const at = start + note.time;
    const level = (note.velocity / 127) * 0.2;
    const gain = audio.createGain();
    gain.connect(master);
    let source;
    let end;
    if (note.channel === DRUM_CHANNEL) {
      const drum = drumSound(note.key);
      source = audio.createBufferSource();
      source.buffer = noise;
      const filter = audio.createBiquadFilter();
      filter.type = drum.type;
      filter.frequency.value = drum.frequency;
      source.connect(filter).connect(gain);
      end = at + drum.length;
      gain.gain.setValueAtTime(level * 2, at);
      gain.gain.exponentialRampToValueAtTime(0.001, end);
    } else {
      source = audio.createOscillator();
      source.type = WAVES[note.track % WAVES.length];
      source.frequency.value = 440 * 2 ** ((note.key - 69) / 12);
      source.connect(gain);
      end = at + note.length + 0.05;
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(level, at + 0.005);
      gain.gain.setValueAtTime(level, at + note.length);
      gain.gain.linearRampToValueAtTime(0, end);
    }
    source.start(at);
    source.stop(end);
    active.add(source);
    source.onended = () => active.delete(source);
  };

  const timer = setInterval(() => {
    const now = audio.currentTime - start;
    while (next < notes.length && notes[next].time < now + LOOK_AHEAD) sound(notes[next++]);
    onPosition(Math.max(0, now));
    if (now > duration + 0.1) stop();
  }, TICK_MS);

  let stopped = false;
  function stop() {
    if (stopped) return;
    stopped = true;
    clearInterval(timer);
    for (const source of active) source.stop();
    master.disconnect();
    onStopped();
    onEnd();
  }
  return stop;
}
