// The clock and the sound: the page's heard-time clock, which the program
// reads as its tick count (virl_web_now_ms), and the music through Web Audio
// (decoding, playing, pausing, the volume and mute, remembered between
// visits). Song time is the program's, measured on this clock; this module
// keeps none of its own and asks the program (program.js) for it on a pause.
//
// The clock: each run's starts at 0 on the press and runs on the page's own
// clock (performance.now) until the music plays, from then on on the audio
// clock, the context time being heard now, so song time follows the sound
// even when the tab stutters. It is continuous at the switch and never goes
// back. Every (re)start of the music is scheduled on that same heard-time
// clock: the track starts at the context's current time from an offset moved
// on by the output latency, so the song time the picture reads is the one
// being heard.
import { state, update } from './state.js';
import { facts, songMs } from './program.js';
import { notify } from './hook.js';

// Decoding needs no sound device and no gesture: the track is decoded at its
// own rate (the program's facts.audioRateHz) before the press, and the audio
// context resamples it.

let audio = null;             // made on the first press of start
let gain = null;              // the volume, between the track and the output
let decoder = null;
const tracks = new Map();     // path -> { state: 0 decoding, 1 ready, -1 failed, buffer }
let track = null;             // the track being played (an AudioBuffer)
let source = null;            // the node playing it
let sourceStart = 0, sourceOffset = 0;  // the context time it starts at and its offset there (s)
let trackPaused = false;
let pausedSongMs = 0;         // where the track resumes, song ms
let clockOrigin = 0;          // performance.now() at the run's press
let clockFromAudio = false;   // the clock runs on the audio clock (since the run's first play)
let audioBaseMs = 0, audioBaseContext = 0;  // the clock's reading and the context time at that switch
let lastMs = 0;               // the clock's latest reading (it never goes back)

// ---- the clock ----

// The context time being heard now: the latest output timestamp moved on by
// the page clock since it was taken (at most 100 ms, in case the audio stalls).
function heardTime() {
  if (audio.state === 'running' && audio.getOutputTimestamp) {
    const stamp = audio.getOutputTimestamp();
    if (stamp.performanceTime > 0) {
      const since = Math.min(Math.max(performance.now() - stamp.performanceTime, 0), 100);
      return stamp.contextTime + since / 1000;
    }
  }
  return audio.currentTime;
}

// The run's clock, ms since its press.
export function nowMs() {
  let t = clockFromAudio ? audioBaseMs + (heardTime() - audioBaseContext) * 1000 : performance.now() - clockOrigin;
  if (t < lastMs) t = lastMs;
  lastMs = t;
  return t;
}

// A new run: its clock starts at 0 now, as SDL's tick count starts when a
// desktop run starts, on the page's clock until the music plays.
export function startClock() {
  clockOrigin = performance.now();
  clockFromAudio = false;
  trackPaused = false;
  lastMs = 0;
}

// The song time being heard now, ms, or null when nothing plays.
export function heardSongMs() {
  if (!source || trackPaused) return null;
  const heard = heardTime();
  if (heard < sourceStart) return null;
  return ((sourceOffset + heard - sourceStart) % track.duration) * 1000;
}

// ---- the audio context ----

// Makes the audio context (inside a press: sound is allowed from there on)
// and has it run; true when it was made now.
export function openAudio() {
  let made = false;
  if (!audio) {
    audio = new AudioContext({ latencyHint: 'playback' });
    gain = audio.createGain();
    gain.connect(audio.destination);
    applyGain();
    made = true;
  }
  if (audio.state !== 'running') audio.resume();
  return made;
}
export const audioOpen = () => audio !== null;
export const audioContext = () => audio;
export const trackMs = () => (track ? track.duration * 1000 : 0);

// ---- the track ----

// Starts decoding the track at path in the program's files (once per path);
// 0 while decoding, 1 ready, -1 failed.
export function loadTrack(path) {
  let entry = tracks.get(path);
  if (!entry) {
    entry = { state: 0, buffer: null };
    tracks.set(path, entry);
    let bytes;
    try {
      bytes = Module.FS.readFile(path);
    } catch (e) {
      entry.state = -1;
      return -1;
    }
    if (!decoder) decoder = new OfflineAudioContext(2, 1, facts.audioRateHz);
    decoder.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then(
      (buffer) => { entry.buffer = buffer; entry.state = 1; },
      () => { entry.state = -1; });
  }
  if (entry.state === 1) track = entry.buffer;
  return entry.state;
}

export function stopTrack() {
  if (source) {
    source.stop();
    source.disconnect();
    source = null;
  }
}

// Starts the track so that songMs is heard when the clock reads what it
// reads now: it starts at the context's current time, which is heard one
// output latency later, so it starts that much further into the track.
function startSource(songMs) {
  stopTrack();
  source = audio.createBufferSource();
  source.buffer = track;
  source.loop = true;
  source.connect(gain);
  const startAt = audio.currentTime;
  const clock = nowMs();
  const heardNow = clockFromAudio ? audioBaseContext + (clock - audioBaseMs) / 1000 : startAt;
  sourceStart = startAt;
  sourceOffset = (Math.max(0, songMs) / 1000 + Math.max(0, startAt - heardNow)) % track.duration;
  source.start(startAt, sourceOffset);
  // A run's first play moves its clock onto the audio clock: song time 0 is
  // heard when the context reaches the start.
  if (!clockFromAudio) {
    audioBaseMs = clock;
    audioBaseContext = startAt;
    clockFromAudio = true;
  }
}

// Plays the track from songMs, looping; while paused, moves the point it resumes from.
export function playTrack(songMs) {
  if (!track) return;
  if (trackPaused) pausedSongMs = songMs;
  else startSource(songMs);
  notify('play', { songMs, paused: trackPaused });
}

// Pausing stops the track and keeps the context (and so the clock) running;
// it resumes from the program's song time at the pause.
export function pauseTrack() {
  if (!track || trackPaused) return;
  pausedSongMs = songMs();
  trackPaused = true;
  stopTrack();
}
export function resumeTrack() {
  if (!track || !trackPaused) return;
  trackPaused = false;
  startSource(pausedSongMs);
}

// ---- volume and mute (remembered between visits) ----

function stored(name, fallback) {
  try {
    const value = localStorage.getItem('virl.' + name);
    return value === null ? fallback : value;
  } catch (e) {
    return fallback;
  }
}
function store(name, value) {
  try { localStorage.setItem('virl.' + name, String(value)); } catch (e) { /* storage refused: not remembered */ }
}
function applyGain() {
  if (gain) gain.gain.value = state.muted ? 0 : state.volume * state.volume;
}

export function setMuted(mute) {
  update({ muted: mute });
  store('muted', mute ? 1 : 0);
  applyGain();
}
// The slider's volume, 0..1; moving it up unmutes.
export function setVolume(volume) {
  update({ volume });
  store('volume', volume);
  if (state.muted && volume > 0) setMuted(false);
  applyGain();
}

update({ volume: Math.min(1, Math.max(0, Number(stored('volume', '1')) || 0)), muted: stored('muted', '0') === '1' });
