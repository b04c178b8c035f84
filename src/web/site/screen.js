// The picture: the canvas the program's frames go to (the program's screen
// size, set by sizeCanvas once its facts are read), its size on the page, and
// fullscreen.
import { notify } from './hook.js';

export const stage = document.getElementById('stage');
export const frameBox = document.getElementById('frame');
export const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });

// The changed rows go to the canvas straight from the program's memory,
// without a copy into an image of the page's own first.
export function showRows(heap, rgba, top, rows) {
  const rowBytes = canvas.width * 4;
  const band = new Uint8ClampedArray(heap.buffer, heap.byteOffset + rgba + top * rowBytes, rows * rowBytes);
  context2d.putImageData(new ImageData(band, canvas.width, rows), 0, top);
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
