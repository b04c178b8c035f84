// The picture: the canvas the program's frames go to (the program's screen
// size, set by sizeCanvas once its facts are read), its size on the page, and
// fullscreen, or filling the window where there is no element fullscreen.
import { notify } from './hook.js';

export const stage = document.getElementById('stage');
export const frameBox = document.getElementById('frame');
export const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });

// Rows of image (a band of the picture or the whole of it) from its row top
// onto the canvas at row y. The program's rows come straight from its memory
// (heard.js's showRows), without a copy into an image of the page's own first.
export function putRows(image, y, top, rows) {
  context2d.putImageData(image, 0, y - top, 0, top, canvas.width, rows);
  notify('rows');
}

// The picture's size: a whole factor where 2 or more fits; below that the
// largest size that fits, filling the width or the height (the pixels stay
// sharp). Filling the window takes the largest size that fits, whole factor or not.
export function fit() {
  const factor = Math.min(stage.clientWidth / canvas.width, stage.clientHeight / canvas.height);
  const scale = factor >= 2 && !filledNow() ? Math.floor(factor) : Math.max(factor, 0.25);
  frameBox.style.width = Math.floor(canvas.width * scale) + 'px';
  frameBox.style.height = Math.floor(canvas.height * scale) + 'px';
}
// The program's screen size, before anything is drawn (the page's markup
// gives the canvas the same size, so that it lays out before the program loads).
export function sizeCanvas(width, height) {
  if (canvas.width === width && canvas.height === height) return;
  canvas.width = width;
  canvas.height = height;
  fit();
}
window.addEventListener('resize', fit);

// ---- fullscreen, or filling the window ----
// Engines without the element Fullscreen API (an iPhone's Safari) get a
// "fill the window" mode instead: the picture and its controls fixed over the
// whole viewport at the largest size that fits, the page made a pixel taller
// and scrolled by it so that a mobile browser may slide its bars away
// (page.css, html.filled). Each request to enter or leave fullscreen is told
// to the test hook ('fullscreen'): a headless engine may refuse it.
const fullscreenButton = document.getElementById('fullscreen');
const requestMethod = stage.requestFullscreen || stage.webkitRequestFullscreen;
const exitMethod = document.exitFullscreen || document.webkitExitFullscreen;
const hasFullscreen = typeof requestMethod === 'function' && typeof exitMethod === 'function' &&
  document.fullscreenEnabled !== false && document.webkitFullscreenEnabled !== false;
const canFill = !!(window.CSS && CSS.supports && CSS.supports('position', 'fixed'));

export function fullscreenNow() { return !!(document.fullscreenElement || document.webkitFullscreenElement); }
export function filledNow() { return document.documentElement.classList.contains('filled'); }
export function setFilled(on) {
  document.documentElement.classList.toggle('filled', on);
  fit();
  if (on) requestAnimationFrame(() => window.scrollTo(0, 1));
  else window.scrollTo(0, 0);
}

// Fullscreen on and off; where there is none, filling the window on and off.
export function toggleFullscreen() {
  if (filledNow()) { setFilled(false); return; }
  if (!hasFullscreen) { if (canFill) setFilled(true); return; }
  const on = !fullscreenNow();
  notify('fullscreen', { on });
  try {
    const done = on ? requestMethod.call(stage) : exitMethod.call(document);
    if (done && done.catch) done.catch(() => {});  // refused without a gesture: nothing to do
  } catch (e) { /* refused: nothing to do */ }
}
if (!hasFullscreen) {
  fullscreenButton.hidden = !canFill;
  fullscreenButton.title = 'fill the window (f)';
  fullscreenButton.setAttribute('aria-label', 'fill the window');
}
fit();
