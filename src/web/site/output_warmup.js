// Chromium's sound output found before the press: a silent media element
// loaded while the page loads (never played) has its audio service find the
// output device, which the first audio context otherwise waits for inside
// the press (about 40 ms, whatever the CPU). The element is dropped once the
// context is made (sound.js). Only in Chromium (the engine that names itself
// in navigator.userAgentData): in WebKitGTK, dropping the element inside the
// press now and then blocked the page for good (its GStreamer pipeline
// stopping), and no other engine was seen to wait. Imports nothing.
const kWarmFrames = 80;
let element = null;  // the loaded element until the context is made, else null

// A 16-bit mono WAV of kWarmFrames silent frames at 8 kHz.
function silentWav() {
  const wav = new DataView(new ArrayBuffer(44 + 2 * kWarmFrames));
  const text = (at, s) => { for (let i = 0; i < s.length; ++i) wav.setUint8(at + i, s.charCodeAt(i)); };
  text(0, 'RIFF'); wav.setUint32(4, 36 + 2 * kWarmFrames, true); text(8, 'WAVEfmt ');
  wav.setUint32(16, 16, true); wav.setUint16(20, 1, true); wav.setUint16(22, 1, true);
  wav.setUint32(24, 8000, true); wav.setUint32(28, 16000, true); wav.setUint16(32, 2, true); wav.setUint16(34, 16, true);
  text(36, 'data'); wav.setUint32(40, 2 * kWarmFrames, true);
  return new Blob([wav.buffer], { type: 'audio/wav' });
}

export function warmOutput() {
  if (element || !navigator.userAgentData || typeof Audio !== 'function' || typeof Blob !== 'function') return;
  try {
    element = new Audio();
    element.preload = 'auto';
    element.src = URL.createObjectURL(silentWav());
    element.load();
  } catch (e) {
    element = null;
  }
}

// The audio context is made: the element has served.
export function dropWarmOutput() {
  if (!element) return;
  URL.revokeObjectURL(element.src);
  element.removeAttribute('src');
  element.load();
  element = null;
}
