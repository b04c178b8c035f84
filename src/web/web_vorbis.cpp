// The page's own Ogg Vorbis decoder, in WebAssembly (stb_vorbis, see
// stb_vorbis_unit.c), for browsers whose decodeAudioData refuses Vorbis
// (older Safari). The page hands over the whole file, reads how many
// channels, the rate and the length, then takes the samples in chunks,
// planar floats, between which it gives the browser a turn, and closes it.
// One stream at a time; every call is safe without an open stream (it then
// reads as empty) and after a decoding error (the stream ends there).
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
#define STB_VORBIS_NO_INTEGER_CONVERSION 1
#include <stb_vorbis.h>

namespace virl {
namespace {

// The stream being decoded and the copy of the file it reads (stb_vorbis
// reads the memory it is given until it is closed).
class VorbisStream {
 public:
  ~VorbisStream() { close(); }

  bool open(const uint8_t* bytes, int32_t length) {
    close();
    if (!bytes || length <= 0) return false;
    data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (!data) return false;
    std::memcpy(data, bytes, static_cast<size_t>(length));
    int error = 0;
    stream = stb_vorbis_open_memory(data, length, &error, nullptr);
    if (!stream) {
      close();
      return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    channels = info.channels;
    rate = static_cast<int32_t>(info.sample_rate);
    frames = static_cast<int32_t>(stb_vorbis_stream_length_in_samples(stream));
    if (channels < 1 || channels > kMaxChannels || rate <= 0 || frames <= 0) {
      close();
      return false;
    }
    return true;
  }

  // Decodes up to maxFrames frames into out, channel after channel (maxFrames
  // floats each); the frames decoded, 0 at the end or on an error.
  int32_t read(float* out, int32_t maxFrames) {
    if (!stream || !out || maxFrames <= 0) return 0;
    float* planes[kMaxChannels];
    for (int c = 0; c < channels; ++c) planes[c] = out + static_cast<size_t>(c) * static_cast<size_t>(maxFrames);
    return stb_vorbis_get_samples_float(stream, channels, planes, maxFrames);
  }

  void close() {
    if (stream) stb_vorbis_close(stream);
    stream = nullptr;
    std::free(data);
    data = nullptr;
    channels = rate = frames = 0;
  }

  int32_t channels = 0, rate = 0, frames = 0;

 private:
  static constexpr int kMaxChannels = 8;
  stb_vorbis* stream = nullptr;
  uint8_t* data = nullptr;
};

VorbisStream vorbis;

}  // namespace
}  // namespace virl

// Opens the Ogg Vorbis file of length bytes at bytes (copied); 1 when it is
// one the decoder reads, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_open(const uint8_t* bytes, int32_t length) {
  return virl::vorbis.open(bytes, length) ? 1 : 0;
}
// The open stream's channels, sample rate and length in frames (0 without one).
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_channels() { return virl::vorbis.channels; }
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_rate() { return virl::vorbis.rate; }
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_frames() { return virl::vorbis.frames; }
// The next frames, planar (see VorbisStream::read).
extern "C" EMSCRIPTEN_KEEPALIVE int32_t virl_web_vorbis_read(float* out, int32_t maxFrames) {
  return virl::vorbis.read(out, maxFrames);
}
extern "C" EMSCRIPTEN_KEEPALIVE void virl_web_vorbis_close() { virl::vorbis.close(); }
