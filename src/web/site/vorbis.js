// The page's own Ogg Vorbis decoder, for engines whose decodeAudioData
// refuses Vorbis (older Safari): the program's build of stb_vorbis
// (src/web/web_vorbis.cpp) decodes the file into an AudioBuffer at the
// track's own rate, a slice of at most kSliceMs of work per turn of the
// browser, so the page stays responsive meanwhile. One decoding at a time
// (the program holds one stream).

const kSliceMs = 15;
const kChunkFrames = 4096;  // frames per read; the channels' planes lie that many floats apart

// Decodes bytes (the whole file) into a buffer that makeBuffer(channels,
// frames, rate) gives; resolves to it, or rejects when the file is not one
// the decoder reads or ends early.
export function decodeVorbis(bytes, makeBuffer) {
  return new Promise((resolve, reject) => {
    const input = Module._malloc(bytes.length);
    if (!input) { reject(new Error('no memory for the track')); return; }
    Module.HEAPU8.set(bytes, input);
    const opened = Module._virl_web_vorbis_open(input, bytes.length);
    Module._free(input);
    if (!opened) { reject(new Error('not an Ogg Vorbis stream')); return; }
    const channels = Module._virl_web_vorbis_channels(), rate = Module._virl_web_vorbis_rate();
    const frames = Module._virl_web_vorbis_frames();
    let buffer;
    try {
      buffer = makeBuffer(channels, frames, rate);
    } catch (e) {
      Module._virl_web_vorbis_close();
      reject(e);
      return;
    }
    const output = Module._malloc(kChunkFrames * channels * 4);
    let at = 0;
    const finish = (ok) => {
      Module._free(output);
      Module._virl_web_vorbis_close();
      if (ok) resolve(buffer);
      else reject(new Error(`the stream ended at frame ${at} of ${frames}`));
    };
    const slice = () => {
      const until = performance.now() + kSliceMs;
      while (at < frames && performance.now() < until) {
        const want = Math.min(kChunkFrames, frames - at);
        const got = Module._virl_web_vorbis_read(output, want);
        if (got <= 0) { finish(false); return; }
        const heap = Module.HEAPF32;  // read afresh: decoding may have grown the memory
        for (let c = 0; c < channels; ++c) {
          const plane = output / 4 + c * want;
          buffer.getChannelData(c).set(heap.subarray(plane, plane + got), at);
        }
        at += got;
      }
      if (at >= frames) finish(true);
      else setTimeout(slice, 0);
    };
    if (!output) { Module._virl_web_vorbis_close(); reject(new Error('no memory for the samples')); return; }
    slice();
  });
}
