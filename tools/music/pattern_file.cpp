// Pattern data file writer; see pattern_file.h.
#include "music/pattern_file.h"

#include <cstring>

namespace gen {
namespace {

// Little-endian values of `bytes` bytes.
void put(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::vector<uint8_t> patternFileBytes(const Song& song) {
  std::vector<uint8_t> out(kPatternFileBytes, 0);
  std::memcpy(out.data(), "VIRLSONG", 8);
  put(out, 8, kDataPatterns, 2);
  put(out, 10, kChannels, 2);
  put(out, 12, kRowsPerPattern, 2);
  put(out, 14, virl::kRowMicros, 4);  // row length in microseconds
  put(out, 18, kSongPatterns, 2);
  for (int p = 0; p < kDataPatterns; ++p) {
    for (int c = 0; c < kChannels; ++c) {
      for (int r = 0; r < kRowsPerPattern; ++r) {
        out[kPatternHeadBytes + p * kPatternBytes + c * kRowsPerPattern + r] = song.cell(p, c, r);
      }
    }
  }
  return out;
}

}  // namespace gen
