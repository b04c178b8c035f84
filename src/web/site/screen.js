// The picture: the canvas the program's frames go to (the program's screen
// size, set by sizeCanvas once its facts are read), its size on the page, and
// fullscreen.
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
// largest size that fits, filling the width or the height (the pixels stay sharp).
export function fit() {
  const factor = Math.min(stage.clientWidth / canvas.width, stage.clientHeight / canvas.height);
  const scale = factor >= 2 ? Math.floor(factor) : Math.max(factor, 0.25);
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
fit();

export function toggleFullscreen() {
  const done = document.fullscreenElement ? document.exitFullscreen() : (stage.requestFullscreen || stage.webkitRequestFullscreen).call(stage);
  if (done && done.catch) done.catch(() => {});  // refused without a gesture: nothing to do
}
