// The line about the sound, when the show plays without it: no sound device,
// a track no decoder reads, or an audio context that does not run (no sound
// server, an engine keeping it suspended until another gesture). The blocked
// line shows only once the context has kept the sound waiting for a second
// of a run, and goes as soon as the sound joins; the other lines stay. A new
// run forgets the line and the wait (forgetSoundLine). sound.js says when the
// sound waits and when it joins, and asks the context again on a tap or key
// while it waits (only inside a gesture may it start).
import { state } from './state.js';
import { hideMessage, showMessage } from './message.js';

const kSoundWaitMs = 1000;    // how long a context may take to start running before the line shows
const kSoundBlocked = 'sound is blocked or unavailable: the show plays without it (tap or press a key to try again)';
const line = Object.seal({
  waiting: false,  // the track should be heard but the context is not running
  timer: 0,        // set to kSoundWaitMs after the wait began: the blocked line shows then
  text: '',        // the line about the sound on show, or ''
});

// Whether the track should be heard but the context is not running.
export const soundWaits = () => line.waiting;

export function noteSound(text) {
  line.text = text;
  showMessage(text);
}
export function waitForSound() {
  line.waiting = true;
  clearTimeout(line.timer);
  line.timer = setTimeout(() => { if (line.waiting && state.running) noteSound(kSoundBlocked); }, kSoundWaitMs);
}
export function soundJoined() {
  line.waiting = false;
  clearTimeout(line.timer);
  if (line.text === kSoundBlocked) {
    hideMessage();
    line.text = '';
  }
}
export function forgetSoundLine() {
  line.waiting = false;
  clearTimeout(line.timer);
  line.text = '';
}
