// The page's Ogg Vorbis decoder: the program's build of stb_vorbis
// (src/web/web_vorbis.cpp), fed the file piece by piece as it arrives and
// read in chunks of planar floats. Two streams: kMain reads the file from its
// start, kSeek from a byte offset (a seek to a part that has not arrived:
// decode.js). Their scratch memory for the samples is taken once, on the
// first read.

export const kMain = 0;
export const kSeek = 1;
export const kChunkFrames = 4096;  // frames per read; the channels' planes lie that many floats apart
const kMaxChannels = 8;            // as many as the decoder takes

const scratch = Object.seal({ output: 0 });

// Hands bytes (a Uint8Array, the next piece of the stream's input) to the
// decoder; false when it has no memory for them.
export function vorbisPush(which, bytes) {
  if (bytes.length === 0) return true;
  const at = Module._virl_web_vorbis_reserve(which, bytes.length);
  if (!at) return false;
  Module.HEAPU8.set(bytes, at);  // read afresh: reserving may have grown the memory
  Module._virl_web_vorbis_commit(which, bytes.length);
  return true;
}
// The stream's input has ended: the rest decodes, then vorbisRead says it has ended.
export const vorbisEnd = (which) => Module._virl_web_vorbis_end(which);
// Whether the headers are in (the stream opened from what was pushed, no audio decoded).
export const vorbisHeaders = (which) => Module._virl_web_vorbis_headers(which) === 1;
// The bytes pushed from now on are the file's from offset on (the headers in).
export const vorbisRestart = (which, offset) => Module._virl_web_vorbis_restart(which, offset);
export const vorbisClose = (which) => Module._virl_web_vorbis_close(which);
export const vorbisChannels = (which) => Module._virl_web_vorbis_channels(which);
export const vorbisRate = (which) => Module._virl_web_vorbis_rate(which);

// Decodes up to kChunkFrames frames; calls take(planes, frames, position)
// with the channels' planes (Float32Arrays into the program's memory, valid
// until the next call) and the file's frame of the first of them, and
// returns the frames, or 0 when it needs more bytes, -1 at the end of its
// input, -2 when it fails (not a stream it reads, no memory).
export function vorbisRead(which, take) {
  if (!scratch.output) scratch.output = Module._malloc(kChunkFrames * kMaxChannels * 4);
  if (!scratch.output) return -2;
  const got = Module._virl_web_vorbis_read(which, scratch.output, kChunkFrames);
  if (got > 0) {
    const heap = Module.HEAPF32;  // read afresh: decoding may have grown the memory
    const planes = [];
    for (let c = 0; c < vorbisChannels(which); ++c) {
      const plane = scratch.output / 4 + c * kChunkFrames;
      planes.push(heap.subarray(plane, plane + got));
    }
    take(planes, got, Module._virl_web_vorbis_position(which));
  }
  return got;
}
