// The runs: a press of start (or play again) opens the sound, starts the
// clock and the program's run (at the #t= moment of the address for the
// page's first run); once its start-up has finished the poster goes and the
// controls come up; when the show ends the page offers to play again.
import { state, update } from './state.js';
import { startProgram } from './program.js';
import { openAudio, startClock, stopTrack } from './sound.js';
import { endHeard } from './heard.js';
import { clearKeys } from './keys.js';
import { closeHelp, hideControls, showControls } from './controls.js';
import { parseMoment } from './moment.js';
import { setPlaybackState, setUpMediaSession } from './media_session.js';
import { hideMessage } from './loader.js';
import { notify } from './hook.js';

const intro = document.getElementById('intro'), startButton = document.getElementById('start');
const againButton = document.getElementById('again'), poster = document.getElementById('poster');
let runs = 0;  // runs started since the page loaded

// The line before the press: the keys where there is a keyboard (judged by a
// fine pointer), a tap on a touch-only device.
if (window.matchMedia && matchMedia('(any-pointer: coarse)').matches && !matchMedia('(any-pointer: fine)').matches)
  document.getElementById('hint').textContent = 'Tap start';

// Whether Space or Enter would start a run (the start or play-again button shows, enabled).
export function startOffered() {
  return (!startButton.disabled && !intro.hidden) || !againButton.hidden;
}

export function start() {
  if (state.running) return;
  if (openAudio()) setUpMediaSession();
  intro.hidden = true;
  againButton.hidden = true;
  hideMessage();
  closeHelp();
  clearKeys();
  runs += 1;
  const from = runs === 1 ? parseMoment(location.hash) : 0;
  startClock(from);
  update({ running: true });
  notify('run');
  startProgram(from).then(() => {
    notify('shown', { fromMs: from });
    if (!state.running) return;  // ended during the start-up
    poster.classList.add('gone');
    update({ showing: true });
    showControls();
  });
}
startButton.addEventListener('click', start);
againButton.addEventListener('click', start);

// The program's show has ended (the timeline's end or Escape released).
export function showEnded() {
  update({ running: false, showing: false });
  stopTrack();
  endHeard();
  notify('ended');
  hideControls();
  againButton.hidden = false;
  setPlaybackState('none');
}
