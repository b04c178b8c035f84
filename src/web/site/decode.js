// The music's decoding: each track in the program's files decoded once into
// an AudioBuffer, by the browser's decoder, else the page's own (vorbis.js).
// Decoding needs no sound device and no gesture: a track is decoded at its
// own rate (the program's facts.audioRateHz) before the press, and the audio
// context plays it resampled. A track's entry, once made, is never dropped:
// state 0 while decoding, then 1 with its buffer (null: none could decode it,
// or there is no such file); the hook hears which decoder it was.
import { facts } from './program.js';
import { decodeVorbis } from './vorbis.js';
import { notify } from './hook.js';

// Older Safari names the contexts with a prefix.
export const AudioContextType = window.AudioContext || window.webkitAudioContext;
export const OfflineContextType = window.OfflineAudioContext || window.webkitOfflineAudioContext;

const offlineContexts = new Map();  // rate -> an OfflineAudioContext to decode and make buffers with
const tracks = new Map();     // path -> { state: 0 decoding, 1 done, buffer (null: none could decode it) }

function offlineContext(rate) {
  if (!offlineContexts.has(rate)) offlineContexts.set(rate, new OfflineContextType(2, 1, rate));
  return offlineContexts.get(rate);
}

// The browser's own decoding, as a promise also where decodeAudioData only
// takes callbacks (older Safari).
function browserDecode(bytes) {
  return new Promise((resolve, reject) => {
    const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    const promise = offlineContext(facts.audioRateHz).decodeAudioData(copy, resolve, reject);
    if (promise && promise.then) promise.then(resolve, reject);
  });
}

// The page's own decoding (vorbis.js) into a buffer of the decoding context.
export function ownDecode(bytes) {
  return decodeVorbis(bytes, (channels, frames, rate) => offlineContext(rate).createBuffer(channels, frames, rate));
}

// The entry of the track at path in the program's files, its decoding
// started on the first call: the browser's decoder, else the page's own. The
// hook hears which decoder it was ('decoded': detail.by 'browser', 'page' or
// 'none').
export function decodeTrack(path) {
  let entry = tracks.get(path);
  if (!entry) {
    entry = { state: 0, buffer: null };
    tracks.set(path, entry);
    let bytes = null;
    try {
      bytes = Module.FS.readFile(path);
    } catch (e) { /* no such file: played without sound */ }
    const done = (buffer, by) => {
      entry.buffer = buffer;
      entry.state = 1;
      notify('decoded', { by });
    };
    if (!bytes) done(null, 'none');
    else browserDecode(bytes).then((buffer) => done(buffer, 'browser'),
      () => ownDecode(bytes).then((buffer) => done(buffer, 'page'), () => done(null, 'none')));
  }
  return entry;
}
