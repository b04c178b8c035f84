// The volume, the mute and the listener's audio delay, remembered between
// visits (localStorage, 'virl.volume', 'virl.muted', 'virl.delay'; storage
// refused: the defaults, and changes not remembered). Their values live in
// state.js; this module keeps the gain node between the track and the output
// (made by volumeNode when sound.js opens the audio context), whose gain is
// always the square of the volume, or 0 while muted. The delay stays within
// the program's range (facts.audioDelayLimitMs; a remembered delay is brought
// into it once the facts are read, limitDelay); the heard-time clock
// (sound.js) reads it from state.js.
import { state, update } from './state.js';
import { facts } from './program.js';

let gain = null;              // the volume, between the track and the output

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

// Makes the volume's gain node in context, to the output, at the volume
// now; the track plays into it.
export function volumeNode(context) {
  gain = context.createGain();
  gain.connect(context.destination);
  applyGain();
  return gain;
}

export function setMuted(mute) {
  update({ muted: mute });
  store('muted', mute ? 1 : 0);
  applyGain();
}
// A delay within the program's range, ms.
function withinRange(delayMs) {
  return Math.min(facts.audioDelayLimitMs, Math.max(-facts.audioDelayLimitMs, delayMs));
}
// The listener's audio delay, stepMs more (- and + keys), within the
// program's range: positive, the sound is heard late and the picture waits for
// it. The heard clock takes it off the context time, so a change moves the
// picture (ahead at once, or standing still for as long), never the sound.
export function changeDelay(stepMs) {
  const delay = withinRange(state.audioDelayMs + stepMs);
  update({ audioDelayMs: delay });
  store('delay', delay);
}
// The remembered delay within the program's range (after readFacts).
export function limitDelay() {
  update({ audioDelayMs: withinRange(state.audioDelayMs) });
}

// The slider's volume, 0..1; moving it up unmutes.
export function setVolume(volume) {
  update({ volume });
  store('volume', volume);
  if (state.muted && volume > 0) setMuted(false);
  applyGain();
}

update({ volume: Math.min(1, Math.max(0, Number(stored('volume', '1')) || 0)), muted: stored('muted', '0') === '1',
  audioDelayMs: Math.round(Number(stored('delay', '0')) || 0) });
