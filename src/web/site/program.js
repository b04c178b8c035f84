// The page's side of the program's exports (virl.js, src/web/web_main.cpp and
// web_facts.cpp), and nothing else: the facts about the show it reads once
// after start-up (screen size, music sample rate, frame period, the player's
// action codes, the last frame's song time, the audio delay's range, where
// the scenes start), the one door for the player's actions (sendAction, used
// by player.js alone), a run's start, and the program's answers about song
// time, the shown frame and the pause. The program owns song time (its music
// start on the clock the page provides, sound.js): the page keeps no copy and
// asks here. This module imports none of the page's others.

// Filled by readFacts() once the program has loaded.
export const facts = {
  screenWidth: 0,    // the program's frames, pixels
  screenHeight: 0,
  audioRateHz: 0,    // the music's sample rate (the track is decoded at it)
  framePeriodMs: 0,  // one frame of the show, ms
  lastFrameMs: 0,    // song time of the last frame a seek shows, ms: the seek bar's end
  audioDelayLimitMs: 0,  // the audio delay's range, ms either way (the desktop's --audio-delay range)
  actions: {},       // PlayerAction codes by name: togglePause, first, seekMs, toggleOverlay, quit, ...
  scenes: [],        // [{ ms, name }]: where each scene starts, in song ms, in order
};

export function readFacts() {
  Object.assign(facts, JSON.parse(Module.UTF8ToString(Module._virl_web_facts())));
}

// Hands one action (by its name in facts.actions) to the player now; the
// program ignores it outside a run.
export function sendAction(name, arg) {
  Module._virl_web_act(facts.actions[name], arg >>> 0);
}

// Song time of the frame the picture stands at, ms (grid time after a seek); -1 outside a run.
export function shownMs() {
  return Module._virl_web_shown_ms();
}

// Whether the player is paused (never outside a run).
export function paused() {
  return Module._virl_web_paused() !== 0;
}

// The program's song time now, ms: the page's clock less the music start.
export function songMs() {
  return Module._virl_web_song_ms();
}

// Loads the production ahead of a run (its pictures, meshes, maps: the
// start-up's first part), while the visitor looks at the poster; resolves
// once it has loaded. Called once, after the program has loaded.
let loading = null;
export function loadProgram() {
  handPreparation();
  loading = Module.ccall('virl_web_load', null, [], [], { async: true });
  return loading;
}

// Starts a run at song time fromMs (0: the start); resolves once the
// start-up has finished. The program takes one async call at a time: a
// start waits for the loading ahead to finish.
export async function startProgram(fromMs) {
  await loading;
  return Module.ccall('virl_web_start', null, ['number'], [fromMs], { async: true });
}

// The program's preparation of seeks runs unless it is held (while a frame
// waits for its sound, heard.js) or turned off (to measure what it costs,
// the test hook's setPrepare).
// Asked before the program has loaded (the test hook may be, as the page
// takes a press at once), it is kept and handed over when the loading starts.
const preparation = Object.seal({ held: false, off: false });
export function setPreparation(changes) {
  Object.assign(preparation, changes);
  handPreparation();
}
function handPreparation() {
  if (window.Module && Module._virl_web_set_prepare) Module._virl_web_set_prepare(preparation.held || preparation.off ? 0 : 1);
}
