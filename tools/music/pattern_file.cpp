// Pattern data file writer; see pattern_file.h.
#include "music/pattern_file.h"

#include <cstring>

namespace gen {
namespace {

void put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

std::vector<uint8_t> patternFileBytes(const Song& song) {
  std::vector<uint8_t> out(kPatternFileBytes, 0);
  std::memcpy(out.data(), "VIRLSONG", 8);
  put16(out, 8, kDataPatterns);
  put16(out, 10, kChannels);
  put16(out, 12, kRowsPerPattern);
  put16(out, 14, 41600 & 0xFFFF);  // row length in microseconds, low half
  put16(out, 16, 41600 >> 16);     // and high half
  put16(out, 18, kSongPatterns);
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
