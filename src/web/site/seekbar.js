// The seek bar and the time beside it: the scenes' marks (from the program's
// facts), the tip naming the scene under the pointer, dragging (mouse and
// touch) and the focused bar's arrows; the fill and the time text. A drag
// leaves its latest point here (takeDrag) for the controls' next tick, so
// that the program seeks at most once per tick; the focused bar's arrows ask
// the player (act) at once.
import { state } from './state.js';
import { facts, shownMs } from './program.js';
import { act } from './player.js';

const seekBar = document.getElementById('seek'), fill = document.getElementById('fill');
const marks = document.getElementById('marks'), tip = document.getElementById('tip');
const timeText = document.getElementById('time');

let dragging = false;
let dragMs = null;                    // the drag's latest point not yet asked for, song ms
let fillBefore = -1, timeBefore = '';  // what the bar and the time show (written only on change)

// "m:ss" of song ms.
function clock(ms) {
  const s = Math.floor(Math.max(0, ms) / 1000);
  return Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
}
function sceneAt(ms) {
  let name = '';
  for (const scene of facts.scenes) if (scene.ms <= ms) name = scene.name;
  return name;
}

// The marks, once the program's facts are read.
export function buildMarks() {
  marks.textContent = '';
  for (const { ms, name } of facts.scenes) {
    const mark = document.createElement('div');
    mark.className = 'mark';
    mark.style.left = (100 * ms / facts.lastFrameMs) + '%';
    mark.dataset.ms = ms;
    mark.title = name;
    marks.appendChild(mark);
  }
  seekBar.setAttribute('aria-valuemax', String(Math.round(facts.lastFrameMs / 1000)));
}

// The fill and the time for the frame at song time shown (ms).
export function drawBar(shown) {
  const totalMs = facts.lastFrameMs;
  const share = totalMs > 0 ? Math.min(1, shown / totalMs) : 0;
  if (Math.abs(share - fillBefore) > 0.0005) {
    fillBefore = share;
    fill.style.transform = `scaleX(${share})`;
    seekBar.setAttribute('aria-valuenow', String(Math.round(shown / 1000)));
  }
  const text = `${clock(shown)} / ${clock(totalMs)}`;
  if (text !== timeBefore) {
    timeBefore = text;
    timeText.textContent = text;
  }
}
// The next drawBar writes both anew (the bar was hidden, or a run starts).
export function redrawBar(timeToo) {
  fillBefore = -1;
  if (timeToo) timeBefore = '';
}

export const isDragging = () => dragging;

// A short note in the tip's place over the bar's middle (the audio delay),
// gone after 1.5 s unless a drag shows the tip by then.
let noteTimer = 0;
export function showNote(text) {
  tip.textContent = text;
  tip.style.left = '50%';
  tip.hidden = false;
  clearTimeout(noteTimer);
  noteTimer = setTimeout(() => { if (!dragging) tip.hidden = true; }, 1500);
}
// The drag's latest point, once: song ms, or null.
export function takeDrag() {
  const ms = dragMs;
  dragMs = null;
  return ms;
}

// Where on the bar a pointer is, in song ms.
function barMs(event) {
  const box = seekBar.getBoundingClientRect();
  return Math.round(Math.min(1, Math.max(0, (event.clientX - box.left) / box.width)) * facts.lastFrameMs);
}
// The tip names the scene under the pointer; over a mark, the scene that starts there.
function showTip(ms, event) {
  const box = seekBar.getBoundingClientRect();
  const mark = event.target.closest ? event.target.closest('.mark') : null;
  const onMark = mark && (!dragging || event.type === 'pointerdown');  // a touch on a mark names it too
  if (onMark) ms = Number(mark.dataset.ms);
  tip.textContent = `${onMark ? mark.title : sceneAt(ms)} ${clock(ms)}`;
  tip.style.left = Math.min(Math.max(event.clientX - box.left, 40), box.width - 40) + 'px';
  tip.hidden = false;
}
seekBar.addEventListener('pointerdown', (event) => {
  if (!state.showing || event.button > 0) return;
  dragging = true;
  seekBar.classList.add('dragging');
  seekBar.setPointerCapture(event.pointerId);
  dragMs = barMs(event);
  showTip(dragMs, event);
  event.preventDefault();
});
seekBar.addEventListener('pointermove', (event) => {
  if (!state.showing) return;
  const ms = barMs(event);
  if (dragging) dragMs = ms;
  showTip(ms, event);
});
function endDrag() {
  if (!dragging) return;
  dragging = false;
  seekBar.classList.remove('dragging');
  tip.hidden = true;
}
seekBar.addEventListener('pointerup', endDrag);
seekBar.addEventListener('pointercancel', endDrag);
seekBar.addEventListener('pointerleave', () => { if (!dragging) tip.hidden = true; });
seekBar.addEventListener('keydown', (event) => {
  // The focused bar takes the arrows itself: five seconds back or forward.
  const step = { ArrowLeft: -5000, ArrowRight: 5000 }[event.key];
  if (step === undefined || !state.showing) return;
  act('seekMs', Math.max(0, Math.min(facts.lastFrameMs, shownMs() + step)));
  event.preventDefault();
  event.stopPropagation();
});
