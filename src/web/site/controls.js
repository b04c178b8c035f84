// The control bar over the picture and what the picture itself takes: the
// start and play-again buttons and the poster, the play, mute, volume, help
// and fullscreen controls, clicks, double-clicks and taps on the picture,
// the bar hiding while playing after a while without pointer movement (wake
// shows it), and tick(), which brings the page up to date with the program
// after each wake of its timer. The buttons ask the player (act); the bar
// follows the run through the state's watchers.
import { state, update, watch } from './state.js';
import { paused, shownMs } from './program.js';
import { act } from './player.js';
import { setVolume } from './volume.js';
import { icons } from './icons.js';
import { canvas, fit, frameBox, stage, toggleFullscreen } from './screen.js';
import { drawBar, isDragging, redrawBar, takeDrag } from './seekbar.js';
import { afterTick } from './moment.js';
import { setPlaybackState } from './media_session.js';
import { hideMessage } from './message.js';
import { askSoundAgain } from './sound.js';

const kIdleMs = 2500;  // the control bar hides after this long without pointer movement
const controls = document.getElementById('controls'), help = document.getElementById('help');
const playButton = document.getElementById('play'), muteButton = document.getElementById('mute');
const volumeSlider = document.getElementById('volume'), helpButton = document.getElementById('help-button');
const fullscreenButton = document.getElementById('fullscreen');
const intro = document.getElementById('intro'), startButton = document.getElementById('start');
const againButton = document.getElementById('again'), poster = document.getElementById('poster');
const message = document.getElementById('message');

let idleTimer = 0;
let lastPointer = 'mouse';  // the kind of pointer that last went down
let pausedBefore = false;   // the pause the play button shows
let frameTicks = false;     // an animation frame is asked for

// ---- before and after a run ----

// The line before the press: the keys where there is a keyboard (judged by a
// fine pointer), a tap on a touch-only device. The style sheet already shows
// the right one before any script runs (page.css, the same media queries), so
// that nothing moves; here the other goes.
{
  const touchOnly = !!window.matchMedia && matchMedia('(any-pointer: coarse)').matches &&
    !matchMedia('(any-pointer: fine)').matches;
  document.querySelector(touchOnly ? '#hint .keys' : '#hint .tap').remove();
}

// The start button takes a press from the moment the page's script runs:
// until the program is ready it counts the loading ("loading 42 %"; the
// files count for kFilesWeight of it, the program's loading steps for the
// rest), after a press it says the show waits for it ("waiting 42 %"), and
// the show starts by itself once ready (player.js). The loader disables it
// for good when the program cannot run.
const kFilesWeight = 0.8;
function drawStart() {
  if (startButton.disabled) return;
  const share = kFilesWeight * state.filesShare + (1 - kFilesWeight) * state.stepsShare;
  const text = state.ready ? 'start'
    : `${state.startKept ? 'waiting' : 'loading'} ${Math.min(99, Math.floor(100 * share))} %`;
  if (startButton.textContent !== text) startButton.textContent = text;  // a new text costs a layout
}
watch((changed) => {
  if ('ready' in changed || 'startKept' in changed || 'filesShare' in changed || 'stepsShare' in changed) drawStart();
});
startButton.disabled = false;
drawStart();

// Whether Space or Enter would start a run (the start or play-again button shows, enabled).
export function startOffered() {
  return (!startButton.disabled && !intro.hidden) || !againButton.hidden;
}
startButton.addEventListener('click', () => act('start'));
againButton.addEventListener('click', () => act('start'));

// ---- the help ----
export const helpOpen = () => !help.hidden;
export function toggleHelp() { help.hidden = !help.hidden; }
export function closeHelp() { help.hidden = true; }

// ---- showing and hiding the bar ----
export function controlsShowing() { return !controls.hidden && !stage.classList.contains('idle'); }
export function wake() {
  if (stage.classList.contains('idle')) redrawBar(true);
  stage.classList.remove('idle');
  clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    if (state.showing && !paused() && !isDragging() && help.hidden) stage.classList.add('idle');
  }, kIdleMs);
}
stage.addEventListener('pointermove', (event) => { if (event.pointerType !== 'touch') wake(); });
stage.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; });
document.addEventListener('fullscreenchange', () => { fit(); wake(); });
document.addEventListener('webkitfullscreenchange', () => { fit(); wake(); });

// A run starts: the intro, the play-again button, the message and the help
// go; its start-up has finished: the poster goes and the bar comes up; the
// show has ended: the bar and the help go and the page offers to play again.
watch((changed) => {
  if (changed.running === true) {
    intro.hidden = true;
    againButton.hidden = true;
    hideMessage();
    closeHelp();
  }
  if (changed.showing === true) {
    poster.classList.add('gone');
    controls.hidden = false;
    pausedBefore = false;
    redrawBar(false);
    wake();
  }
  if (changed.running === false) {
    controls.hidden = true;
    help.hidden = true;
    stage.classList.remove('idle');
    againButton.hidden = false;
  }
});

// ---- after each wake of the program ----
// Brought up to date after each wake of the program's timer (at most once
// per frame, also while paused), and on every animation frame while the
// controls show, so that they follow the pointer and the fingers at the
// display's pace. While they are hidden (steady play) there are no animation
// frames: they would wake the tab at 60 Hz, twice per frame, and each wake
// costs the tab a turn of its rendering pipeline. The bar and the time are
// written only while the controls show (wake() has them written anew when
// they appear).
function frameTick() {
  frameTicks = false;
  tick();
}
export function tick() {
  if (!state.showing) return;
  const drag = takeDrag();
  if (drag !== null) act('seekMs', drag);
  const shown = shownMs();
  const isPaused = paused();
  update({ shownMs: shown, paused: isPaused });
  const pauseBegan = isPaused && !pausedBefore;
  if (isPaused !== pausedBefore) {
    pausedBefore = isPaused;
    playButton.innerHTML = isPaused ? icons.play : icons.pause;
    playButton.setAttribute('aria-label', isPaused ? 'play' : 'pause');
    playButton.title = (isPaused ? 'play' : 'pause') + ' (Space, k)';
    setPlaybackState(isPaused ? 'paused' : 'playing');
    if (isPaused) stage.classList.remove('idle');
    else wake();
  }
  afterTick(shown, pauseBegan);
  if (!controlsShowing()) return;
  if (!frameTicks) {
    frameTicks = true;
    requestAnimationFrame(frameTick);
  }
  drawBar(shown);
}

// ---- the buttons and the volume ----
function drawVolume() {
  volumeSlider.value = String(state.volume);
  muteButton.innerHTML = state.muted || state.volume === 0 ? icons.muted : icons.sound;
  muteButton.setAttribute('aria-label', state.muted ? 'unmute' : 'mute');
  muteButton.title = (state.muted ? 'unmute' : 'mute') + ' (m)';
}
watch((changed) => { if ('volume' in changed || 'muted' in changed) drawVolume(); });
volumeSlider.addEventListener('input', () => setVolume(Number(volumeSlider.value)));
fullscreenButton.innerHTML = icons.fullscreen;
playButton.innerHTML = icons.pause;
drawVolume();

// The picture: a click pauses and resumes, a double-click goes fullscreen; a
// tap shows the controls, and while they show, pauses and resumes.
function onPicture(event) {
  return event.target === canvas || event.target === frameBox || event.target === stage;
}
stage.addEventListener('click', (event) => {
  if (!state.showing || !onPicture(event)) return;
  if (!help.hidden) { help.hidden = true; return; }
  if (lastPointer === 'touch' && !controlsShowing()) { wake(); return; }
  act('togglePause', 0);
  wake();
});
stage.addEventListener('dblclick', (event) => {
  if (state.showing && onPicture(event) && lastPointer !== 'touch') toggleFullscreen();
});
playButton.addEventListener('click', () => { act('togglePause', 0); wake(); });
muteButton.addEventListener('click', () => { act('toggleMute'); wake(); });
fullscreenButton.addEventListener('click', () => { toggleFullscreen(); wake(); });
helpButton.addEventListener('click', () => { toggleHelp(); wake(); });
help.addEventListener('click', () => { help.hidden = true; });
// A button clicked with the pointer gives the focus back, so that Space
// goes on pausing instead of pressing that button again.
for (const button of [playButton, muteButton, fullscreenButton, helpButton])
  button.addEventListener('click', (event) => { if (event.detail > 0) button.blur(); });

// While the sound waits for the audio context, a tap or click asks it again.
message.addEventListener('click', askSoundAgain);
stage.addEventListener('pointerdown', askSoundAgain);
stage.addEventListener('touchend', askSoundAgain);
