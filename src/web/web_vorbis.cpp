// The page's Ogg Vorbis decoder in WebAssembly: the track decoded as it
// arrives (vorbis_stream.h). Two streams: 0 reads the file from its start,
// 1 from where a seek to a part that has not arrived yet starts (fetched
// apart, from a byte offset). For each, the page writes each piece of the
// file where virl_web_vorbis_reserve says and commits it, says when its
// bytes have ended, and reads the samples in chunks, planar floats, between
// which it gives the browser a turn. Every call is safe with any stream
// number (another than 0 or 1 reads as failed), without bytes (it then
// reads as needing more) and after a decoding error (it reads as failed).
#include <emscripten.h>

#include <cstdint>

#include "web/vorbis_stream.h"

namespace virl {
namespace {
VorbisStream streams[2];
VorbisStream* streamAt(int32_t which) { return which == 0 || which == 1 ? &streams[which] : nullptr; }
}  // namespace
}  // namespace virl

using virl::streamAt;

extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* virl_web_vorbis_reserve(int32_t which, int32_t length) {
  return streamAt(which) ? streamAt(which)->reserve(length) : nullptr;
}
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_vorbis_commit(int32_t which, int32_t length) {
  if (streamAt(which)) streamAt(which)->commit(length);
}
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_vorbis_end(int32_t which) {
  if (streamAt(which)) streamAt(which)->endInput();
}
// 1 once the stream's headers are in (decoding no audio).
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_headers(int32_t which) {
  return streamAt(which) && streamAt(which)->headersIn() ? 1 : 0;
}
// The bytes committed from now on are the file's from offset on (a double:
// JavaScript's number; whole and not negative).
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_vorbis_restart(int32_t which, double offset) {
  if (streamAt(which) && offset >= 0 && offset < 9.0e15) streamAt(which)->restartAt(static_cast<int64_t>(offset));
}
// The stream's channels and sample rate, 0 until its headers are in.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_channels(int32_t which) {
  return streamAt(which) ? streamAt(which)->channels() : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_rate(int32_t which) {
  return streamAt(which) ? streamAt(which)->rate() : 0;
}
// The next frames, planar (see VorbisStream::read: > 0 frames, 0 needs bytes,
// -1 ended, -2 failed), and the file's frame of the first of them.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_read(int32_t which, float* out, int32_t maxFrames) {
  return streamAt(which) ? streamAt(which)->read(out, maxFrames) : virl::VorbisStream::kFailed;
}
extern "C" EMSCRIPTEN_KEEPALIVE double virl_web_vorbis_position(int32_t which) {
  return streamAt(which) ? static_cast<double>(streamAt(which)->position()) : -1;
}
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_vorbis_close(int32_t which) {
  if (streamAt(which)) streamAt(which)->close();
}
