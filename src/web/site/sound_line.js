// The line about the sound, when the show plays without it: no sound device,
// a track no decoder reads, or an audio context that does not run (no sound
// server, an engine keeping it suspended until another gesture). The blocked
// line shows only once the context has kept the sound waiting for a second
// of a run, and goes as soon as the sound joins; the other lines stay. A new
// run forgets the line and the wait (forgetSoundLine). sound.js says when the
// sound waits and when it joins; while it waits, any tap or key asks the
// audio context again (only inside a gesture may it start).
import { state } from './state.js';
import { hideMessage, showMessage } from './loader.js';
import { audioContext } from './sound.js';

const kSoundWaitMs = 1000;    // how long a context may take to start running before the line shows
const kSoundBlocked = 'sound is blocked or unavailable: the show plays without it (tap or press a key to try again)';
let soundWaiting = false;     // the track should be heard but the context is not running
let soundTimer = 0;
let soundLine = '';           // the line about the sound on show, or ''

// Whether the track should be heard but the context is not running.
export const soundWaits = () => soundWaiting;

export function noteSound(text) {
  soundLine = text;
  showMessage(text);
}
export function waitForSound() {
  soundWaiting = true;
  clearTimeout(soundTimer);
  soundTimer = setTimeout(() => { if (soundWaiting && state.running) noteSound(kSoundBlocked); }, kSoundWaitMs);
}
export function soundJoined() {
  soundWaiting = false;
  clearTimeout(soundTimer);
  if (soundLine === kSoundBlocked) {
    hideMessage();
    soundLine = '';
  }
}
export function forgetSoundLine() {
  soundWaiting = false;
  clearTimeout(soundTimer);
  soundLine = '';
}

// A gesture while the sound waits: ask the context again.
export function retrySound() {
  const audio = audioContext();
  if (!soundWaiting || !audio || audio.state === 'running' || audio.state === 'closed') return;
  const resumed = audio.resume();
  if (resumed && resumed.catch) resumed.catch(() => {});
}
const message = document.getElementById('message'), stage = document.getElementById('stage');
message.addEventListener('click', retrySound);
stage.addEventListener('pointerdown', retrySound);
stage.addEventListener('touchend', retrySound);
