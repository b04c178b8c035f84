// What is shown waits for what is heard. The sound reaches the listener one
// output latency (and the audio delay) after the page hands it over, so:
//  - after every start of the track (the start, a seek, a resume) the clock
//    stands still until the start is heard (sound.js); the frame the program
//    presents meanwhile (the first frame, a seek's frame) is held here and
//    put on the canvas when the sound is heard, by a timer set to that
//    moment, so the old picture stays while the old sound, already on its
//    way out, is heard. The program's preparation of seeks waits meanwhile:
//    a chunk of it would hold the page past that moment.
//  - a pause while the sound plays stops the sound at once and reaches the
//    program when the sound's end is heard; the picture plays on until then
//    (the clock goes no further than that end) and stops with the sound.
// Invariants: at most one held picture (the rows between heldTop and
// heldEnd of one image made once) and one waiting pause; anything else asked
// of the program hands a waiting pause over first.
import { state } from './state.js';
import { canvas, putRows } from './screen.js';
import { msUntilHeard, msUntilStopHeard, releaseStop, stopForPause, trackPlaying } from './sound.js';
import { actNow, holdPreparation, paused } from './program.js';

let heldImage = null;             // the program's rows held, a whole picture's image (made once)
let heldTop = 0, heldEnd = 0;     // the rows held: heldTop up to heldEnd
let releaseTimer = 0;             // set to the moment the awaited sound is heard
let pauseTimer = 0;               // set to the moment a pause's stop is heard

// ---- the picture held until its sound is heard ----

// The track started (sound.js): what the program presents until the start
// is heard is held.
export function holdPicture() {
  holdPreparation(true);
  if (!releaseTimer) whenHeard();
}

function whenHeard() {
  releaseTimer = 0;
  const ms = msUntilHeard();
  if (ms > 0) {
    releaseTimer = setTimeout(whenHeard, Math.max(1, ms));
    return;
  }
  if (heldEnd > heldTop) putRows(heldImage, heldTop, heldTop, heldEnd - heldTop);
  heldTop = heldEnd = 0;
  holdPreparation(false);
}

// The program's changed rows (Module.virlPage.showRows): on the canvas now,
// straight from the program's memory, or held until the sound is heard.
export function showRows(heap, rgba, top, rows) {
  const rowBytes = canvas.width * 4;
  const band = new Uint8ClampedArray(heap.buffer, heap.byteOffset + rgba + top * rowBytes, rows * rowBytes);
  if (msUntilHeard() === 0) {
    if (releaseTimer) {  // heard before the timer came: the held rows go first
      clearTimeout(releaseTimer);
      whenHeard();
    }
    putRows(new ImageData(band, canvas.width, rows), top, 0, rows);
    return;
  }
  if (!heldImage || heldImage.width !== canvas.width || heldImage.height !== canvas.height)
    heldImage = new ImageData(canvas.width, canvas.height);
  heldImage.data.set(band, top * rowBytes);
  if (heldEnd <= heldTop) {
    heldTop = top;
    heldEnd = top + rows;
  } else {
    heldTop = Math.min(heldTop, top);
    heldEnd = Math.max(heldEnd, top + rows);
  }
}

// ---- a pause when the sound's end is heard ----

// Whether a pause now waits for the sound's end: the show plays with its sound.
export function pausesWhenHeard() {
  return state.showing && !paused() && trackPlaying();
}

export function pauseWhenHeard() {
  if (pauseTimer) return;
  pauseTimer = setTimeout(pauseDue, Math.max(1, stopForPause()));
}

function pauseDue() {
  const ms = msUntilStopHeard();
  if (ms > 0) pauseTimer = setTimeout(pauseDue, Math.max(1, ms));
  else pauseHeard();
}

function pauseHeard() {
  clearTimeout(pauseTimer);
  pauseTimer = 0;
  if (!paused()) actNow('togglePause', 0);
  releaseStop();
}

// A waiting pause is handed to the program now (something else comes after it).
export function flushPause() {
  if (pauseTimer) pauseHeard();
}

// The show ended: nothing waits any more.
export function endHeard() {
  clearTimeout(pauseTimer);
  pauseTimer = 0;
  releaseStop();
  clearTimeout(releaseTimer);
  releaseTimer = 0;
  heldTop = heldEnd = 0;
  holdPreparation(false);
}
