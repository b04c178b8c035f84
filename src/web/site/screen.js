// The picture: the 320x240 canvas the program's frames go to, its size on
// the page, and fullscreen.
import { notify } from './hook.js';

const kWidth = 320, kHeight = 240, kRowBytes = kWidth * 4;
export const stage = document.getElementById('stage');
export const frameBox = document.getElementById('frame');
export const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });

// The changed rows go to the canvas straight from the program's memory,
// without a copy into an image of the page's own first.
export function showRows(heap, rgba, top, rows) {
  const band = new Uint8ClampedArray(heap.buffer, heap.byteOffset + rgba + top * kRowBytes, rows * kRowBytes);
  context2d.putImageData(new ImageData(band, kWidth, rows), 0, top);
  notify('rows');
}

// The picture's size: a whole factor where 2 or more fits; below that the
// largest size that fits, filling the width or the height (the pixels stay sharp).
export function fit() {
  const factor = Math.min(stage.clientWidth / kWidth, stage.clientHeight / kHeight);
  const scale = factor >= 2 ? Math.floor(factor) : Math.max(factor, 0.25);
  frameBox.style.width = Math.floor(kWidth * scale) + 'px';
  frameBox.style.height = Math.floor(kHeight * scale) + 'px';
}
window.addEventListener('resize', fit);
fit();

export function toggleFullscreen() {
  const done = document.fullscreenElement ? document.exitFullscreen() : (stage.requestFullscreen || stage.webkitRequestFullscreen).call(stage);
  if (done && done.catch) done.catch(() => {});  // refused without a gesture: nothing to do
}
