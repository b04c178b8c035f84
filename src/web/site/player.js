// The player, as the page sees it: a run's start and end, and act(name, arg),
// the one way into the player for every key, button, tap, #t= link and media
// key. act takes the program's actions (facts.actions: togglePause, seekMs,
// first, toggleOverlay, quit, ...) and the page's own: 'start' (a run, at
// the address's #t= moment for the page's first) and the audio delay
// ('audioDelayLess', 'audioDelayMore', which the page keeps on its clock).
// A press of start before the program is ready (loaded, with its production)
// is kept: the audio context is made in the press, as browsers allow sound
// only from a gesture, and the run starts by itself once the program is
// ready (programReady).
// A pause while the sound plays stops the sound at once and reaches the
// program when the sound's end is heard; the picture plays on until then
// (the clock goes no further than that end) and stops with the sound; any
// other action hands a waiting pause over first. After an action the
// address and the media session follow once it shows (moment.js). The
// controls follow the run through the state's watchers (state.running,
// state.showing): this module imports nothing above it.
// Invariant: at most one waiting pause.
import { state, update } from './state.js';
import { paused, sendAction, startProgram } from './program.js';
import { msUntilStopHeard, openAudio, releaseStop, startClock, stopForPause, stopTrack,
  trackPlaying } from './sound.js';
import { endHeard } from './heard.js';
import { momentSoon, parseMoment } from './moment.js';
import { setPlaybackState, setUpMediaSession } from './media_session.js';
import { changeDelay } from './volume.js';
import { notify } from './hook.js';

const kDelayStepMs = 10;  // the audio delay's keys move it this much

const player = Object.seal({
  runs: 0,         // runs started since the page loaded
  pauseTimer: 0,   // a pause waits for the sound's end to be heard: set to that moment (0: none waits)
});

export function act(name, arg = 0) {
  if (name === 'start') {
    start();
  } else if (name === 'audioDelayLess' || name === 'audioDelayMore') {
    if (state.running) changeDelay(name === 'audioDelayLess' ? -kDelayStepMs : kDelayStepMs);
  } else if (!state.showing) {
    // the program takes actions once a run's start-up has finished
  } else if (name === 'togglePause' && !paused() && trackPlaying()) {
    pauseWhenHeard();
  } else {
    flushPause();
    sendAction(name, arg);
    momentSoon();
  }
}

// ---- a run ----

function start() {
  if (state.running) return;
  if (openAudio()) setUpMediaSession(act);
  if (!state.ready) {
    update({ startKept: true });
    return;
  }
  begin();
}

// The program and its production have loaded: a kept press starts the run now.
export function programReady() {
  update({ ready: true });
  notify('ready');
  if (!state.startKept) return;
  update({ startKept: false });
  begin();
}

function begin() {
  player.runs += 1;
  const from = player.runs === 1 ? parseMoment(location.hash) : 0;
  startClock(from);
  update({ running: true });
  notify('run');
  startProgram(from).then(() => {
    notify('shown', { fromMs: from });
    if (!state.running) return;  // ended during the start-up
    update({ showing: true });
  });
}

// The program's show has ended (the timeline's end or Escape released).
export function showEnded() {
  clearTimeout(player.pauseTimer);
  player.pauseTimer = 0;
  releaseStop();
  update({ running: false, showing: false });
  stopTrack();
  endHeard();
  notify('ended');
  setPlaybackState('none');
}

// ---- a pause when the sound's end is heard ----

function pauseWhenHeard() {
  if (player.pauseTimer) return;
  player.pauseTimer = setTimeout(pauseDue, Math.max(1, stopForPause()));
}

function pauseDue() {
  const ms = msUntilStopHeard();
  if (ms > 0) player.pauseTimer = setTimeout(pauseDue, Math.max(1, ms));
  else pauseHeard();
}

function pauseHeard() {
  clearTimeout(player.pauseTimer);
  player.pauseTimer = 0;
  if (!paused()) {
    sendAction('togglePause', 0);
    momentSoon();
  }
  releaseStop();
}

// A waiting pause is handed to the program now (something else comes after it).
function flushPause() {
  if (player.pauseTimer) pauseHeard();
}
