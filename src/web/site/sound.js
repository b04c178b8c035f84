// The clock and the sound: the page's heard-time clock, which the program
// reads as its tick count (virl_web_now_ms), and the music through Web Audio:
// the context, playing, pausing (decoding: decode.js; volume, mute and audio
// delay: volume.js; the line about the sound: sound_line.js). Song time is
// the program's, measured on this clock; this module keeps none of its own
// and asks the program (program.js) for it on a pause.
//
// The clock: each run's starts at 0 on the press and runs on the page's own
// clock (performance.now) until the music plays, from then on on the audio
// clock, the context time being heard now (less the listener's audio delay,
// keys - and +), so song time follows the sound even when the tab stutters.
// It never goes back. Every (re)start of the track (the start, a seek, a
// resume) starts it at the context's current time from the song time the
// program asks for, and the clock stands still until that start is heard:
// the program's song time goes on from there with the sound (what it
// presents meanwhile is held, heard.js). A pause stops the track at once and
// the clock at the moment its end is heard (stopForPause); heard.js hands
// the pause to the program then.
//
// When the sound cannot play the show still does, silent, with a line saying
// so: a track no decoder reads; an audio context that does not run leaves the
// clock on (or hands it back to) the page's own clock until a tap or key has
// it run, and then the track starts at the song time of that moment.
import { state } from './state.js';
import { songMs } from './program.js';
import { holdPicture } from './heard.js';
import { notify } from './hook.js';
import { decodeTrack } from './decode.js';
import { forgetSoundLine, noteSound, soundJoined, soundWaits, waitForSound } from './sound_line.js';
import { volumeNode } from './volume.js';

// Older Safari names the context with a prefix.
export const AudioContextType = window.AudioContext || window.webkitAudioContext;

let audio = null;             // made on the first press of start
let triedAudio = false;       // made or tried (an engine may have no sound device at all)
let gain = null;              // the volume (volume.js's node), between the track and the output
let track = null;             // the track being played (an AudioBuffer)
let source = null;            // the node playing it
let sourceStart = 0, sourceOffset = 0;  // the context time it starts at and its offset there (s)
let trackPaused = false;
let pausedSongMs = 0;         // where the track resumes, song ms
let clockOrigin = 0;          // performance.now() at the run's press
let clockFromAudio = false;   // the clock runs on the audio clock (since the run's first play)
let audioBaseMs = 0, audioBaseContext = 0;  // the clock's reading and the context time at that switch
let lastMs = 0;               // the clock's latest reading (it never goes back)
let silentFirstPlay = false;  // a #t= start: the program's first play (song time 0) is not played
let awaitedTime = null;       // the context time the track last started at, until that start is heard
let stopTime = null;          // a pause's stop: the clock goes no further than its being heard

// ---- the clock ----

// The context time being heard now: the latest output timestamp moved on by
// the page clock since it was taken (at most 100 ms, in case the audio
// stalls), less the listener's audio delay.
function heardTime() {
  const delay = state.audioDelayMs / 1000;
  if (audio.state === 'running' && audio.getOutputTimestamp) {
    const stamp = audio.getOutputTimestamp();
    if (stamp.performanceTime > 0) {
      const since = Math.min(Math.max(performance.now() - stamp.performanceTime, 0), 100);
      return stamp.contextTime + since / 1000 - delay;
    }
  }
  return audio.currentTime - delay;
}

// The run's clock, ms since its press.
export function nowMs() {
  let t = clockFromAudio ? audioBaseMs + (heardTime() - audioBaseContext) * 1000 : performance.now() - clockOrigin;
  // A pause waiting for its sound's end: song time goes no further than that
  // end, even if the pause reaches the program late.
  if (stopTime !== null) t = Math.min(t, audioBaseMs + (stopTime - audioBaseContext) * 1000);
  if (t < lastMs) t = lastMs;
  lastMs = t;
  return t;
}

// A new run: its clock starts at 0 now, as SDL's tick count starts when a
// desktop run starts, on the page's clock until the music plays. fromMs is
// the run's #t= moment (0: the start).
export function startClock(fromMs) {
  clockOrigin = performance.now();
  clockFromAudio = false;
  trackPaused = false;
  lastMs = 0;
  silentFirstPlay = fromMs > 0;
  awaitedTime = null;
  stopTime = null;
  forgetSoundLine();
}

// The clock goes back to the page's own, continuing from its latest reading.
function toPageClock() {
  if (!clockFromAudio) return;
  clockOrigin = performance.now() - nowMs();
  clockFromAudio = false;
}

// Ms until the track's latest start is heard; 0 once it is, or when nothing plays.
export function msUntilHeard() {
  if (awaitedTime === null) return 0;
  const ms = source ? (awaitedTime - heardTime()) * 1000 : 0;
  if (ms <= 0) awaitedTime = null;
  return Math.max(0, ms);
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
  if (!audio && !triedAudio) {
    triedAudio = true;
    made = true;
    try {
      audio = new AudioContextType({ latencyHint: 'playback' });
      gain = volumeNode(audio);
      audio.addEventListener('statechange', onAudioState);
    } catch (e) {
      audio = null;  // no sound device at all: the show plays silent
    }
  }
  if (audio && audio.state !== 'running') {
    const resumed = audio.resume();
    if (resumed && resumed.catch) resumed.catch(() => {});
  }
  return made;
}
// The program's sound device: there is one for every run, silent without a context.
export const audioOpen = () => state.running;
export const audioContext = () => audio;
export const trackMs = () => (track ? track.duration * 1000 : 0);

// ---- the track ----

// Starts decoding the track at path in the program's files (once per path,
// decode.js); 0 while decoding, then 1, and the track to play is set. A
// track neither decoder reads still counts as loaded: the show plays silent
// and says so (never a stop with the program's own error).
export function loadTrack(path) {
  const entry = decodeTrack(path);
  if (entry.state === 1) {
    track = audio ? entry.buffer : null;
    if (!state.running) return 1;  // decoded before the press: the run's load says the rest
    if (!audio) noteSound('this browser has no sound device: the show plays without sound');
    else if (!track) noteSound('the music could not be decoded: the show plays without sound');
  }
  return entry.state;
}

// Stops the track now (the sound already on its way to the output is still heard).
export function stopTrack() {
  if (source) {
    source.stop();
    source.disconnect();
    source = null;
  }
}

// Starts the track at songMs at the context's current time, heard one
// output latency (and the audio delay) later. The clock stands still until
// then, at the reading the program took for songMs, and goes on from there
// with the sound; the program's frames of that time are held till then
// (heard.js). The old track stops where the new one starts, so nothing of
// the old place is heard after the new one begins.
function startSource(songMs) {
  stopTrack();
  if (audio.state !== 'running') {
    waitForSound();  // no sound for now: the picture goes on on the page's clock
    return;
  }
  soundJoined();
  source = audio.createBufferSource();
  source.buffer = track;
  source.loop = true;
  source.connect(gain);
  const startAt = audio.currentTime;
  const clock = nowMs();
  sourceStart = startAt;
  sourceOffset = (Math.max(0, songMs) / 1000) % track.duration;
  source.start(startAt, sourceOffset);
  audioBaseMs = clock;
  audioBaseContext = startAt;
  clockFromAudio = true;
  awaitedTime = startAt;
  holdPicture();
}

// Plays the track from songMs, looping; while paused, moves the point it resumes from.
export function playTrack(songMs) {
  if (!track) return;
  if (silentFirstPlay) {
    // A #t= start: the program moves the music to the link's moment as soon
    // as it has drawn its way there; the song's start is not played meanwhile.
    silentFirstPlay = false;
    return;
  }
  if (trackPaused) pausedSongMs = songMs;
  else startSource(songMs);
  notify('play', { songMs, paused: trackPaused });
}

// Whether the track plays (a pause then goes through heard.js).
export const trackPlaying = () => source !== null && !trackPaused;

// A pause's first half: stops the track now and the clock at the moment the
// stop is heard; returns the ms until then. heard.js hands the pause to the
// program then (pauseTrack), and releases the clock after it (releaseStop).
export function stopForPause() {
  stopTime = audio.currentTime;
  stopTrack();
  return msUntilStopHeard();
}
export function msUntilStopHeard() {
  return stopTime === null ? 0 : Math.max(0, (stopTime - heardTime()) * 1000);
}
export function releaseStop() {
  stopTime = null;
}

// Pausing stops the track (unless stopForPause did) and keeps the context
// (and so the clock) running; it resumes from the program's song time at the pause.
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

// ---- when the context does not run ----

// The context started or stopped running under the show.
function onAudioState() {
  if (!state.running || !track) return;
  if (audio.state === 'running') {
    if (soundWaits() && !trackPaused) startSource(songMs());
    else if (soundWaits()) soundJoined();
  } else if (source || clockFromAudio) {
    // Stopped (an interruption): the picture goes on without the sound, on
    // the page's clock from the same reading, so song time carries on.
    stopTrack();
    toPageClock();
    if (!trackPaused) waitForSound();
  }
}
