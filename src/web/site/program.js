// The page's side of the program's exports (virl.js, src/web/web_main.cpp and
// web_facts.cpp): the facts about the show it reads once after start-up
// (screen size, music sample rate, frame period, the player's action codes, the last frame's song time, the
// audio delay's range, where the scenes start), the player's actions, and the program's answers about
// song time, the shown frame and the pause. The program owns song time (its
// music start on the clock the page provides, sound.js): the page keeps no
// copy and asks here.
import { state } from './state.js';
import { momentSoon } from './moment.js';
import { flushPause, pauseWhenHeard, pausesWhenHeard } from './heard.js';

// Filled by readFacts() once the program has loaded.
export const facts = {
  screenWidth: 0,    // the program's frames, pixels
  screenHeight: 0,
  audioRateHz: 0,    // the music's sample rate (the track is decoded at it)
  framePeriodMs: 0,  // one frame of the show, ms
  lastFrameMs: 0,    // song time of the last frame a seek shows, ms: the seek bar's end
  audioDelayLimitMs: 0,  // the audio delay's range, ms either way (the desktop's --audio-delay range)
  actions: {},       // PlayerAction codes by name: togglePause, first, seekMs, ...
  scenes: [],        // [{ ms, name }]: where each scene starts, in song ms, in order
};

export function readFacts() {
  Object.assign(facts, JSON.parse(Module.UTF8ToString(Module._virl_web_facts())));
}

// Asks the player for one action (by its name in facts.actions) during a run;
// the address and the media session follow once it shows. A pause while the
// sound plays waits for the sound's end to be heard (heard.js); any other
// action hands a waiting pause over first.
export function act(name, arg) {
  if (!state.showing) return;
  if (name === 'togglePause' && pausesWhenHeard()) {
    pauseWhenHeard();
    return;
  }
  flushPause();
  actNow(name, arg);
}
// The action at once.
export function actNow(name, arg) {
  if (!state.showing) return;
  Module._virl_web_act(facts.actions[name], arg >>> 0);
  momentSoon();
}

// Song time of the frame the picture stands at, ms (grid time after a seek).
export function shownMs() {
  return Module._virl_web_shown_ms();
}

// Whether the player is paused (never outside a run).
export function paused() {
  return state.showing && Module._virl_web_paused() !== 0;
}

// The program's song time now, ms: the page's clock less the music start.
export function songMs() {
  return Module._virl_web_song_ms();
}

// Starts a run at song time fromMs (0: the start); resolves once the
// start-up has finished.
export function startProgram(fromMs) {
  return Module.ccall('virl_web_start', null, ['number'], [fromMs], { async: true });
}

// The preparation of seeks on or off (measuring what it costs); held off
// besides while a frame waits for its sound (heard.js).
let prepareWanted = true, prepareHeld = false;
function applyPrepare() {
  Module._virl_web_set_prepare(prepareWanted && !prepareHeld ? 1 : 0);
}
export function setPrepare(on) {
  prepareWanted = on;
  applyPrepare();
}
export function holdPreparation(hold) {
  if (hold === prepareHeld) return;
  prepareHeld = hold;
  applyPrepare();
}
