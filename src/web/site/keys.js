// The keyboard: each key the player takes becomes its action, asked of the
// player (act, player.js) like any button; the keys the page keeps for
// itself are ?, f, Alt+Enter, Escape in fullscreen or filling the window.
// Space and Enter start a run where the start or play-again button shows;
// any key also asks a waiting audio context again (sound.js). The player's
// keys act once per press (a held key's repeats do nothing), the audio
// delay's - and + on every repeat; Escape acts on its release, which ends
// the show.
import { state } from './state.js';
import { act } from './player.js';
import { askSoundAgain } from './sound.js';
import { closeHelp, helpOpen, startOffered, toggleHelp, wake } from './controls.js';
import { filledNow, fullscreenNow, setFilled, toggleFullscreen } from './screen.js';
import { showNote } from './seekbar.js';

// The player's keys (event.key, letters in lower case): [action, argument].
const kActions = {
  ' ': ['togglePause'], k: ['togglePause'], ArrowLeft: ['patternBack'], ArrowRight: ['patternForward'],
  Home: ['first'], End: ['last'], ',': ['frameBack'], '.': ['frameForward'], m: ['toggleMute'],
  p: ['toggleOverlay'], '-': ['audioDelayLess'], '+': ['audioDelayMore'], '=': ['audioDelayMore'],
};
for (let digit = 0; digit <= 9; ++digit) kActions[String(digit)] = ['tenth', digit];
const kRepeating = new Set(['audioDelayLess', 'audioDelayMore']);

let escapeDown = false;  // Escape went down in the show, outside fullscreen: its release ends the show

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
  if (down) askSoundAgain();
  if (event.ctrlKey || event.metaKey || controlTakes(event)) return;
  if (!state.running) {
    if (down && (event.key === ' ' || event.key === 'Enter') && startOffered()) {
      event.preventDefault();
      act('start');
    } else if (down && event.key === '?') {
      toggleHelp();
    }
    return;
  }
  if (event.key === '?') {
    if (down) { toggleHelp(); wake(); }
    return;
  }
  if (event.key === 'f' || event.key === 'F' || (event.key === 'Enter' && event.altKey)) {
    if (down && !event.repeat) toggleFullscreen();
    event.preventDefault();
    return;
  }
  if (event.key === 'Escape') {
    // In fullscreen Escape only leaves it (the browser does that itself), as
    // it leaves filling the window; an open help closes first.
    if (down && filledNow()) { setFilled(false); escapeDown = false; return; }
    if (down) escapeDown = !fullscreenNow() && !helpOpen();
    if (helpOpen()) { if (down) closeHelp(); return; }
    if (!escapeDown) return;
    event.preventDefault();
    if (!down) act('quit');
    return;
  }
  const entry = kActions[event.key.length === 1 ? event.key.toLowerCase() : event.key];
  if (!entry) return;
  event.preventDefault();
  const [name, arg] = entry;
  if (!down || (event.repeat && !kRepeating.has(name))) return;
  act(name, arg);
  if (name === 'toggleMute') wake();
  if (kRepeating.has(name)) {
    const delay = state.audioDelayMs;
    showNote(`audio delay ${delay > 0 ? '+' : ''}${delay} ms`);
    wake();
  }
}
document.addEventListener('keydown', (event) => onKey(event, true));
document.addEventListener('keyup', (event) => onKey(event, false));
