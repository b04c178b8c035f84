// The clock and the sound: the page's heard-time clock, which the program
// reads as its tick count (virl_web_now_ms), and the music through Web Audio:
// the context, playing, pausing (the track streamed and decoded as it
// arrives: decode.js; played as a chain of its blocks: track_chain.js;
// volume, mute and audio delay: volume.js; the line about the sound:
// sound_line.js). Song time is
// the program's, measured on this clock; this module keeps none of its own
// and asks the program (program.js) for it on a pause. Its state is one
// object, `sound`, written here alone. What waits for a start to be heard
// (the picture, heard.js) registers with onTrackStart: this module calls up
// through it and imports none of the modules above it.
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
// the clock at the moment its end is heard (stopForPause); player.js hands
// the pause to the program then.
//
// While the track is still arriving, a start (or a seek) at a place that has
// not been decoded yet waits for it, the clock standing still and the
// picture held, and plays when it is in; if the sound runs out in play (the
// network slower than the music), the clock stops where the sound ends and
// the track starts again from there when the next block is in.
//
// When the sound cannot play the show still does, silent, with a line saying
// so: a track that cannot be fetched or decoded; an audio context that does not run leaves the
// clock on (or hands it back to) the page's own clock until a tap or key has
// it run, and then the track starts at the song time of that moment.
import { state } from './state.js';
import { songMs } from './program.js';
import { notify } from './hook.js';
import { AudioContextType, framePlayable, hurryDecoding, onTrackBlock, requestFrame, track as streamed } from './decode.js';
import { chainPlaying, makeChain, startChain, stopChain, topUp } from './track_chain.js';
import { forgetSoundLine, noteSound, soundJoined, soundWaits, waitForSound } from './sound_line.js';
import { volumeNode } from './volume.js';
import { dropWarmOutput } from './output_warmup.js';
import { endTime, kSettleS, makeOutputReader, mayAsk, noteStampBeforeRunning, readHeard, renderTime,
  restartOutputReader, standingMs } from './output_time.js';

// After a start, how long the picture may wait for the engine's output
// timestamps to say anything (a device waking from suspend): past it, an
// engine whose stamps never move is read by currentTime alone from then on.
const kStampWaitMs = 2000;
const kStampPollMs = 5;
// A start at a render time read from the stamps goes this far ahead of it (one render quantum and some).
const kStartLeadS = 0.005;
// While a start waits for its place in the track to arrive, how often the picture asks again.
const kPendingPollMs = 20;
// A context asked to run this recently (the press made it) is waited for by
// a start, the picture held, before the show goes on without the sound: an
// engine takes a moment to open its output.
const kRunWaitMs = 1000;

const sound = Object.seal({
  audio: null,              // the AudioContext, made on the first press of start
  triedAudio: false,        // made or tried (an engine may have no sound device at all)
  gain: null,               // the volume (volume.js's node), between the track and the output
  track: null,              // the track being played (decode.js's), null: the show plays silent
  chain: makeChain(),       // its blocks playing (track_chain.js)
  pendingSongMs: null,      // a start waiting for its place in the track, or for the context to run (song ms), else null
  askedAt: -Infinity,       // performance.now() when the context was last asked to run, ms
  sourceStart: 0,           // the context time the chain starts at, s
  sourceOffset: 0,          // its offset in the track there, s
  trackPaused: false,       // the player is paused: the track waits to resume
  pausedSongMs: 0,          // where the track resumes, song ms
  clockOrigin: 0,           // performance.now() at the run's press, ms (the page's clock)
  clockFromAudio: false,    // the clock runs on the audio clock (since the run's first play)
  audioBaseMs: 0,           // the clock's reading at that switch, ms
  audioBaseContext: 0,      // the heard context time at that switch, s
  lastMs: 0,                // the clock's latest reading, ms (it never goes back)
  silentFirstPlay: false,   // a #t= start: the program's first play (song time 0) is not played
  awaitedTime: null,        // the context time the track last started at (s), until that start is heard
  stopTime: null,           // a pause's stop (context s): the clock goes no further than its being heard
  output: makeOutputReader(),  // how the context's output timestamps are read (output_time.js)
  stampWaitUntil: 0,        // performance.now() until which a start waits for a moving stamp, ms
  stampsSilent: false,      // the stamps never moved within kStampWaitMs: currentTime alone says it
  onStart: () => {},        // called after every start of the track (heard.js holds the picture)
});

// Calls fn after every start of the track (the start, a seek, a resume),
// while msUntilHeard() says how long until it is heard.
export function onTrackStart(fn) {
  sound.onStart = fn;
}

// ---- the clock ----

// The context time being heard now, less the listener's audio delay: the
// latest output timestamp moved on by the page clock since it was taken, as
// output_time.js reads it for this engine (valid: a moving stamp says it).
function heardNow() {
  heard.time = readHeard(sound.output, outputSample()) - state.audioDelayMs / 1000;
  heard.valid = sound.output.valid || !stampsRead();
  return heard;
}
const heard = Object.seal({ time: 0, valid: false });  // heardNow's answer, one object for every call
const sample = Object.seal({ currentTime: 0, stamp: null, outputLatency: 0, baseLatency: 0, now: 0 });
const stampsRead = () => sound.audio.state === 'running' && !!sound.audio.getOutputTimestamp && !sound.stampsSilent;
// What output_time.js reads of the context now (one object, filled anew at
// each call); nothing of its output while output_time.js says not to ask yet.
function outputSample() {
  const audio = sound.audio;
  sample.currentTime = audio.currentTime;
  const ask = mayAsk(sound.output, sample.currentTime);
  sample.stamp = ask && stampsRead() ? audio.getOutputTimestamp() : null;
  sample.outputLatency = ask ? audio.outputLatency : 0;
  sample.baseLatency = ask ? audio.baseLatency : 0;
  sample.now = performance.now();
  return sample;
}
const heardTime = () => heardNow().time;

// The run's clock, ms since its press.
export function nowMs() {
  let t = sound.clockFromAudio ? sound.audioBaseMs + (heardTime() - sound.audioBaseContext) * 1000
    : performance.now() - sound.clockOrigin;
  // A pause waiting for its sound's end: song time goes no further than that
  // end, even if the pause reaches the program late.
  if (sound.stopTime !== null) t = Math.min(t, sound.audioBaseMs + (sound.stopTime - sound.audioBaseContext) * 1000);
  // The sound ran out (or will, where the chain ends): no further than that.
  const starved = sound.chain.starvedAt;
  if (starved !== null) t = Math.min(t, sound.audioBaseMs + (starved - sound.audioBaseContext) * 1000);
  if (sound.pendingSongMs !== null) t = sound.lastMs;  // a start waits for its sound
  if (t < sound.lastMs) t = sound.lastMs;
  sound.lastMs = t;
  return t;
}

// A new run: its clock starts at 0 now, as SDL's tick count starts when a
// desktop run starts, on the page's clock until the music plays. fromMs is
// the run's #t= moment (0: the start).
export function startClock(fromMs) {
  hurryDecoding();
  sound.clockOrigin = performance.now();
  sound.clockFromAudio = false;
  sound.trackPaused = false;
  sound.lastMs = 0;
  sound.silentFirstPlay = fromMs > 0;
  sound.awaitedTime = null;
  sound.stopTime = null;
  forgetSoundLine();
}

// A start that waited for the context in vain: the clock goes on from where
// it stood, on the page's own, and the show without the sound.
function givePendingUp() {
  const t = nowMs();
  sound.pendingSongMs = null;
  sound.clockFromAudio = false;
  sound.clockOrigin = performance.now() - t;
  waitForSound();
}

// The clock goes back to the page's own, continuing from its latest reading.
function toPageClock() {
  if (!sound.clockFromAudio) return;
  sound.clockOrigin = performance.now() - nowMs();
  sound.clockFromAudio = false;
}

// Ms until the track's latest start is heard; 0 once it is, or when nothing
// plays. While the engine's stamps have not moved yet (its device still
// waking) the start is not heard yet: asked again shortly, for at most
// kStampWaitMs after the start.
export function msUntilHeard() {
  if (sound.pendingSongMs !== null) {
    if (sound.audio.state === 'running' || performance.now() - sound.askedAt < kRunWaitMs) return kPendingPollMs;
    givePendingUp();  // the context did not come: the show goes on silent
    return 0;
  }
  if (sound.awaitedTime === null) return 0;
  if (!chainPlaying(sound.chain)) {
    sound.awaitedTime = null;
    return 0;
  }
  const heard = heardNow();
  if (!heard.valid) {
    // An engine asked only once its output has settled waits that much longer.
    const settleMs = sound.output.asksOnce ? kSettleS * 1000 : 0;
    if (performance.now() < sound.stampWaitUntil + settleMs) return kStampPollMs;
    sound.stampsSilent = true;
  }
  const ms = (sound.awaitedTime - heard.time) * 1000 - standingMs(sound.output, performance.now());
  if (ms <= 0) sound.awaitedTime = null;
  return Math.max(0, ms);
}

// The song time being heard now, ms, or null when nothing plays.
export function heardSongMs() {
  if (!chainPlaying(sound.chain) || sound.trackPaused) return null;
  const heard = heardTime();
  if (heard < sound.sourceStart) return null;
  if (sound.chain.starvedAt !== null && heard >= sound.chain.starvedAt) return null;
  return ((sound.sourceOffset + heard - sound.sourceStart) % sound.track.durationS) * 1000;
}

// ---- the audio context ----

// Makes the audio context (inside a press: sound is allowed from there on)
// and has it run; true when it was made now.
export function openAudio() {
  let made = false;
  if (!sound.audio && !sound.triedAudio) {
    sound.triedAudio = true;
    made = true;
    try {
      sound.audio = new AudioContextType({ latencyHint: 'playback' });
      // Before it runs: how this engine makes its stamps (output_time.js).
      if (sound.audio.getOutputTimestamp && sound.audio.state !== 'running')
        noteStampBeforeRunning(sound.output, sound.audio.getOutputTimestamp());
      sound.gain = volumeNode(sound.audio);
      sound.audio.addEventListener('statechange', onAudioState);
    } catch (e) {
      sound.audio = null;  // no sound device at all: the show plays silent
    }
    dropWarmOutput();
  }
  if (sound.audio && sound.audio.state !== 'running') {
    sound.askedAt = performance.now();
    const resumed = sound.audio.resume();
    if (resumed && resumed.catch) resumed.catch(() => {});
  }
  return made;
}
// The program's sound device: there is one for every run, silent without a context.
export const audioOpen = () => state.running;
export const audioContext = () => sound.audio;
// The track's length, ms: Infinity while it is still arriving, 0 without one.
export const trackMs = () => (sound.track ? sound.track.durationS * 1000 : 0);

// ---- the track ----

// The track (the program has one, streamed beside it: decode.js; path is
// its name in the program's files): 0 until its start has arrived and is
// decoded, then 1, and the track to play is set. A track that cannot be
// fetched or decoded still counts as loaded: the show plays silent and says
// so (never a stop with the program's own error).
export function loadTrack(path) {
  void path;
  if (streamed.state === 1) {
    sound.track = sound.audio && !streamed.failed ? streamed : null;
    if (!state.running) return 1;  // arrived before the press: the run's load says the rest
    if (!sound.audio) noteSound('this browser has no sound device: the show plays without sound');
    else if (!sound.track) noteSound('the music could not be decoded: the show plays without sound');
  }
  return streamed.state;
}

// Stops the track now (the sound already on its way to the output is still heard).
export function stopTrack() {
  stopChain(sound.chain);
  sound.pendingSongMs = null;
}

// A block of the track has arrived: the chain goes on with it; a start
// that waited for it plays now; a chain that ran out starts again where its
// sound ended. A track that failed while playing leaves the show silent.
function blockArrived() {
  if (!state.running || !sound.track) return;
  if (streamed.failed) {
    stopTrack();
    toPageClock();
    sound.track = null;
    noteSound('the music could not be loaded: the show plays without sound');
    return;
  }
  if (sound.trackPaused) return;
  if (sound.pendingSongMs !== null) {
    if (framePlayable(frameOf(sound.pendingSongMs))) startSource(sound.pendingSongMs);
    return;
  }
  topUp(sound.chain);
}
onTrackBlock(blockArrived);
// The chain's next block came too late to join on (track_chain.js): the
// clock stopped where the sound ended, and the track starts again there.
sound.chain.onRunOut = () => setTimeout(() => {
  if (state.running && sound.track && chainPlaying(sound.chain) && !sound.trackPaused) startSource(songMs());
}, 0);

// The track frame of song time songMs (past the track's end: from its start again).
function frameOf(songMs) {
  return Math.round((Math.max(0, songMs) / 1000) * sound.track.rate) % sound.track.length;  // Infinity until known
}

// Starts the track at songMs at the context's current time, heard one
// output latency (and the audio delay) later. The clock stands still until
// then, at the reading the program took for songMs, and goes on from there
// with the sound; the program's frames of that time are held till then
// (heard.js). The old track stops where the new one starts, so nothing of
// the old place is heard after the new one begins.
function startSource(songMs) {
  const clock = nowMs();  // before the old chain goes: where it ran out bounds the clock
  stopTrack();
  const running = sound.audio.state === 'running';
  if (!running && performance.now() - sound.askedAt >= kRunWaitMs) {
    waitForSound();  // no sound for now: the picture goes on on the page's clock
    return;
  }
  const frame = frameOf(songMs);
  if (!running || !framePlayable(frame)) {
    // The context not running yet, or the place not arrived: the clock
    // stands and the picture is held until they are (onAudioState,
    // blockArrived), when this start is made again.
    sound.pendingSongMs = songMs;
    sound.lastMs = clock;
    if (running) soundJoined();
    requestFrame(frame);
    sound.onStart();
    return;
  }
  soundJoined();
  // Where the engine renders now (its currentTime may be a copy from before
  // a long task), a little ahead so that the start is not already past.
  const rendering = renderTime(sound.output, outputSample());
  const startAt = rendering > sound.audio.currentTime ? rendering + kStartLeadS : sound.audio.currentTime;
  sound.sourceStart = startAt;
  sound.sourceOffset = frame / sound.track.rate;
  startChain(sound.chain, sound.audio, sound.gain, startAt, frame);
  sound.audioBaseMs = clock;
  sound.audioBaseContext = startAt;
  sound.clockFromAudio = true;
  sound.awaitedTime = startAt;
  sound.stampWaitUntil = performance.now() + kStampWaitMs;
  sound.onStart();
}

// Plays the track from songMs, looping; while paused, moves the point it resumes from.
export function playTrack(songMs) {
  if (!sound.track) return;
  if (sound.silentFirstPlay) {
    // A #t= start: the program moves the music to the link's moment as soon
    // as it has drawn its way there; the song's start is not played meanwhile.
    sound.silentFirstPlay = false;
    return;
  }
  if (sound.trackPaused) sound.pausedSongMs = songMs;
  else startSource(songMs);
  notify('play', { songMs, paused: sound.trackPaused });
}

// Whether the track plays (a pause then waits for its end to be heard, player.js).
export const trackPlaying = () => (chainPlaying(sound.chain) || sound.pendingSongMs !== null) && !sound.trackPaused;

// A pause's first half: stops the track now and the clock at the moment the
// stop is heard; returns the ms until then. player.js hands the pause to the
// program then (pauseTrack), and releases the clock after it (releaseStop).
export function stopForPause() {
  sound.stopTime = endTime(sound.output, outputSample());  // where stop() takes effect
  stopTrack();
  return msUntilStopHeard();
}
export function msUntilStopHeard() {
  return sound.stopTime === null ? 0 : Math.max(0, (sound.stopTime - heardTime()) * 1000);
}
export function releaseStop() {
  sound.stopTime = null;
}

// Pausing stops the track (unless stopForPause did) and keeps the context
// (and so the clock) running; it resumes from the program's song time at the pause.
export function pauseTrack() {
  if (!sound.track || sound.trackPaused) return;
  sound.pausedSongMs = songMs();
  sound.trackPaused = true;
  stopTrack();
}
export function resumeTrack() {
  if (!sound.track || !sound.trackPaused) return;
  sound.trackPaused = false;
  startSource(sound.pausedSongMs);
}

// ---- when the context does not run ----

// A tap or key while the sound waits: ask the context again (only inside a
// gesture may it start).
export function askSoundAgain() {
  const audio = sound.audio;
  if (!soundWaits() || !audio || audio.state === 'running' || audio.state === 'closed') return;
  sound.askedAt = performance.now();
  const resumed = audio.resume();
  if (resumed && resumed.catch) resumed.catch(() => {});
}

// The context started or stopped running under the show.
function onAudioState() {
  if (!state.running || !sound.track) return;
  if (sound.audio.state === 'running') {
    restartOutputReader(sound.output);
    if (sound.pendingSongMs !== null && !sound.trackPaused) startSource(sound.pendingSongMs);
    else if (soundWaits() && !sound.trackPaused) startSource(songMs());
    else if (soundWaits()) soundJoined();
  } else if (chainPlaying(sound.chain) || sound.pendingSongMs !== null || sound.clockFromAudio) {
    // Stopped (an interruption): the picture goes on without the sound, on
    // the page's clock from the same reading, so song time carries on.
    stopTrack();
    toPageClock();
    if (!sound.trackPaused) waitForSound();
  }
}
