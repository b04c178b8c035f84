// The push decoder (see vorbis_stream.h). The committed bytes are kept in
// one buffer; what stb_vorbis has consumed (and, after a restart, the page
// scan has read) is dropped from its front before it grows. A decoded frame
// (up to half a Vorbis block) stays in stb_vorbis's own buffers until read()
// has taken all of it. After a restart the frames decoded before their place
// is known are dropped.
#include "web/vorbis_stream.h"

#include <cstdlib>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY 1
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_INTEGER_CONVERSION 1
#include <stb_vorbis.h>

namespace virl {
namespace {

constexpr int32_t kPageHeaderBytes = 27;

// The Ogg pages' CRC-32 (polynomial 0x04c11db7, not reflected, from 0).
uint32_t oggCrc(const uint8_t* data, int32_t length) {
  uint32_t crc = 0;
  for (int32_t i = 0; i < length; ++i) {
    crc ^= static_cast<uint32_t>(i >= 22 && i < 26 ? 0 : data[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

uint32_t readLe32(const uint8_t* data) {
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 | static_cast<uint32_t>(data[2]) << 16 |
         static_cast<uint32_t>(data[3]) << 24;
}

}  // namespace

uint8_t* VorbisStream::reserve(int32_t length) {
  if (failed || length <= 0) return nullptr;
  // The front no one reads any more: consumed by stb_vorbis, and read by the page scan.
  int32_t unread = start;
  if (scanAt >= 0 && scanAt - base < unread) unread = static_cast<int32_t>(scanAt - base);
  if (unread > 0) {
    std::memmove(bytes, bytes + unread, static_cast<size_t>(filled - unread));
    filled -= unread;
    start -= unread;
    base += unread;
  }
  if (length > INT32_MAX - filled) return nullptr;
  const int32_t needed = filled + length;
  if (needed > capacity) {
    int32_t grown = capacity > 0 ? capacity : 65536;
    while (grown < needed) grown = grown > INT32_MAX / 2 ? needed : grown * 2;
    auto* larger = static_cast<uint8_t*>(std::realloc(bytes, static_cast<size_t>(grown)));
    if (!larger) return nullptr;
    bytes = larger;
    capacity = grown;
  }
  return bytes + filled;
}

void VorbisStream::commit(int32_t length) {
  if (length > 0 && length <= capacity - filled) filled += length;
}

bool VorbisStream::open() {
  int used = 0, error = 0;
  stream = stb_vorbis_open_pushdata(bytes + start, filled - start, &used, &error, nullptr);
  if (!stream) {
    // Not all the headers yet: asked again with more bytes, from the start.
    if (error != VORBIS_need_more_data || inputEnded) failed = true;
    return false;
  }
  start += used;
  const stb_vorbis_info info = stb_vorbis_get_info(stream);
  channelCount = info.channels;
  sampleRate = static_cast<int32_t>(info.sample_rate);
  if (channelCount < 1 || channelCount > kMaxChannels || sampleRate <= 0) {
    failed = true;
    return false;
  }
  return true;
}

bool VorbisStream::headersIn() {
  if (failed) return false;
  return stream || open();
}

void VorbisStream::restartAt(int64_t offset) {
  if (!stream || offset < 0) return;
  stb_vorbis_flush_pushdata(stream);
  base = offset;
  start = filled = 0;
  inputEnded = false;
  pendingAt = pendingLeft = 0;
  nextFrame = -1;
  pageCount = 0;
  scanAt = offset;
  pageFound = false;
}

void VorbisStream::scanPages() {
  // Up to the page stb_vorbis is in: pages beyond it would push out the ones it needs.
  while (scanAt <= base + start) {
    const int64_t at = scanAt - base;
    if (at < 0 || filled - at < kPageHeaderBytes) return;
    const uint8_t* page = bytes + at;
    const int32_t segments = page[26];
    const bool looksLikePage = std::memcmp(page, "OggS", 4) == 0 && page[4] == 0;
    if (!looksLikePage || filled - at < kPageHeaderBytes + segments) {
      if (!looksLikePage) {
        pageFound = false;  // not where the last page said: look for the next one
        ++scanAt;
        continue;
      }
      return;
    }
    int32_t body = 0, lastEnd = -1;
    for (int32_t i = 0; i < segments; ++i) {
      body += page[kPageHeaderBytes + i];
      if (page[kPageHeaderBytes + i] < 255) lastEnd = body;
    }
    const int32_t length = kPageHeaderBytes + segments + body;
    if (filled - at < length) return;
    if (!pageFound && oggCrc(page, length) != readLe32(page + 22)) {
      ++scanAt;  // "OggS" inside the audio, not a page
      continue;
    }
    pageFound = true;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | page[6 + i];
    if (lastEnd >= 0 && granule != ~0ull && granule < (1ull << 62)) {
      PageEnd& kept = pages[pageCount % kPagesKept];
      kept.packetEnd = scanAt + kPageHeaderBytes + segments + lastEnd;
      kept.granule = static_cast<int64_t>(granule);
      ++pageCount;
    }
    scanAt += length;
  }
}

bool VorbisStream::placeKnown(int64_t end, int64_t& granule) const {
  const int32_t kept = pageCount < kPagesKept ? pageCount : kPagesKept;
  for (int32_t i = 0; i < kept; ++i) {
    if (pages[i].packetEnd == end) {
      granule = pages[i].granule;
      return true;
    }
  }
  return false;
}

int32_t VorbisStream::takePending(float* out, int32_t maxFrames, int32_t at) {
  const int32_t count = pendingLeft < maxFrames - at ? pendingLeft : maxFrames - at;
  for (int32_t c = 0; c < channelCount; ++c)
    std::memcpy(out + static_cast<size_t>(c) * static_cast<size_t>(maxFrames) + at, frame[c] + pendingAt,
                static_cast<size_t>(count) * sizeof(float));
  pendingAt += count;
  pendingLeft -= count;
  nextFrame += count;
  return count;
}

int32_t VorbisStream::read(float* out, int32_t maxFrames) {
  if (failed) return kFailed;
  if (!out || maxFrames <= 0) return kNeedsBytes;
  if (!stream && !open()) return failed ? kFailed : kNeedsBytes;
  int32_t at = 0;
  readAt = nextFrame;
  if (pendingLeft > 0) at += takePending(out, maxFrames, at);
  while (at < maxFrames) {
    int samples = 0;
    float** outputs = nullptr;
    const int used = stb_vorbis_decode_frame_pushdata(stream, bytes + start, filled - start, nullptr, &outputs,
                                                      &samples);
    if (used <= 0 && samples <= 0) break;  // the next packet has not arrived yet
    start += used;
    if (samples > 0 && nextFrame < 0) {
      // After a restart: this packet's frames are dropped; if it ends a page
      // whose granule position is known, the next one's place is that.
      scanPages();
      int64_t granule = 0;
      if (placeKnown(base + start, granule)) {
        nextFrame = readAt = granule;
        scanAt = -1;
      }
      continue;
    }
    if (samples > 0) {
      frame = outputs;
      pendingAt = 0;
      pendingLeft = samples;
      at += takePending(out, maxFrames, at);
    }
  }
  if (at > 0) return at;
  return inputEnded ? kEnded : kNeedsBytes;
}

void VorbisStream::close() {
  if (stream) stb_vorbis_close(stream);
  stream = nullptr;
  std::free(bytes);
  bytes = nullptr;
  capacity = start = filled = 0;
  inputEnded = failed = false;
  channelCount = sampleRate = 0;
  frame = nullptr;
  pendingAt = pendingLeft = 0;
  base = 0;
  nextFrame = readAt = 0;
  pageCount = 0;
  scanAt = -1;
  pageFound = false;
}

}  // namespace virl
