// The keyboard: the queue of key events the program reads (virl_web_next_key),
// and the keys the page keeps for itself (?, f, Escape in fullscreen or
// filling the window, Space and Enter to start, - and + (or =) for the audio
// delay); any key also asks a waiting audio context again (sound.js).
// The program acts on its keys in its next turn; the address follows
// (moment.js). A pause key while the sound plays goes to heard.js instead,
// which hands the pause over when the sound's end is heard; a key pressed
// while that waits comes after it.
import { state } from './state.js';
import { start, startOffered } from './run.js';
import { helpOpen, toggleHelp, closeHelp, wake } from './controls.js';
import { filledNow, fullscreenNow, setFilled, toggleFullscreen } from './screen.js';
import { momentAfterKey } from './moment.js';
import { retrySound } from './sound_line.js';
import { changeDelay } from './volume.js';
import { flushPause, pauseWhenHeard, pausesWhenHeard } from './heard.js';
import { showNote } from './seekbar.js';

const kDelayStepMs = 10;

// The keys the program reads: Escape 27, Return 13, Space 32, letters,
// digits, ',' and '.' as their codes, and 1, 2, 3, 4 for Left, Right, Home and End.
const kNamedKeys = { Escape: 27, Enter: 13, ' ': 32, ArrowLeft: 1, ArrowRight: 2, Home: 3, End: 4, ',': 44, '.': 46 };
// The keys after which the address gets the picture's moment.
const kMomentKeys = new Set([' ', 'k', 'K', 'ArrowLeft', 'ArrowRight', 'Home', 'End', ',', '.', '0', '1', '2', '3',
  '4', '5', '6', '7', '8', '9']);
const kKeysKept = 64;
const keys = [];              // key | down << 16 | alt << 17, oldest first
let escapeDown = false;       // Escape went down in the show, outside fullscreen: its release ends the show

// The next queued key event for the program, 0 when none.
export const nextKey = () => (keys.length ? keys.shift() : 0);
export const keysWaiting = () => keys.length > 0;
export function clearKeys() { keys.length = 0; }

function keyCode(event) {
  if (event.key in kNamedKeys) return kNamedKeys[event.key];
  if (event.key.length === 1 && /[a-z0-9]/i.test(event.key)) return event.key.toLowerCase().charCodeAt(0);
  return 0;
}
// Whether the focused control takes this key itself (a slider its arrows, a button Space and Enter).
function controlTakes(event) {
  const focused = document.activeElement;
  if (!focused || focused === document.body) return false;
  if (focused.tagName === 'INPUT') return /^(Arrow|Home|End|Page)/.test(event.key);
  if (focused.id === 'seek') return event.key === 'ArrowLeft' || event.key === 'ArrowRight';
  if (focused.tagName === 'BUTTON') return event.key === ' ' || event.key === 'Enter';
  return false;
}

function onKey(event, down) {
  if (down) retrySound();
  if (event.ctrlKey || event.metaKey || controlTakes(event)) return;
  if (!state.running) {
    if (down && (event.key === ' ' || event.key === 'Enter') && startOffered()) {
      event.preventDefault();
      start();
    } else if (down && event.key === '?') {
      toggleHelp();
    }
    return;
  }
  if (event.key === '?') {
    if (down) { toggleHelp(); wake(); }
    return;
  }
  if (event.key === 'f' || event.key === 'F') {
    if (down && !event.repeat) toggleFullscreen();
    return;
  }
  if (event.key === 'Escape') {
    // In fullscreen Escape only leaves it (the browser does that itself), as
    // it leaves filling the window; an open help closes first.
    if (down && filledNow()) { setFilled(false); escapeDown = false; return; }
    if (down) escapeDown = !fullscreenNow() && !helpOpen();
    if (helpOpen()) { if (down) closeHelp(); return; }
    if (!escapeDown) return;
  }
  if (event.key === 'm' || event.key === 'M') wake();
  if (event.key === '-' || event.key === '+' || event.key === '=') {
    if (down) {
      changeDelay(event.key === '-' ? -kDelayStepMs : kDelayStepMs);
      const delay = state.audioDelayMs;
      showNote(`audio delay ${delay > 0 ? '+' : ''}${delay} ms`);
      wake();
    }
    event.preventDefault();
    return;
  }
  if (event.key === ' ' || event.key === 'k' || event.key === 'K') {
    // The program ignores a held key's repeats anyway; its release alone does nothing.
    if (event.repeat) { event.preventDefault(); return; }
    if (down && pausesWhenHeard()) {
      event.preventDefault();
      pauseWhenHeard();
      return;
    }
  }
  if (down) flushPause();
  const code = keyCode(event);
  if (!code || keys.length >= kKeysKept) return;
  keys.push(code | (down ? 1 << 16 : 0) | (event.altKey ? 1 << 17 : 0));
  event.preventDefault();
  if (down && kMomentKeys.has(event.key)) momentAfterKey();  // the program acts on the key in the turn that takes it
}
document.addEventListener('keydown', (event) => onKey(event, true));
document.addEventListener('keyup', (event) => onKey(event, false));
