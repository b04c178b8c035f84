// The pattern data file, patterndata.bin: a 20-byte head, then patterns 0..32
// of the song, each 10 channels x 128 rows, channel-major, one cell per byte
// (cell of pattern p, channel c, row r at offset 20 + p*1280 + c*128 + r).
// Head, little-endian: "VIRLSONG", patterns in the file (33), channels (10),
// rows per pattern (128) as 16-bit values, the row length in microseconds
// (41600) as a 32-bit value, and the patterns the audio plays (35) as a
// 16-bit value. The program skips the head.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "music/song.h"
#include "sync/pattern_layout.h"

namespace gen {

// The layout the program reads (sync/pattern_layout.h).
constexpr size_t kPatternHeadBytes = virl::kPatternHeadBytes;
constexpr size_t kPatternBytes = virl::kPatternBytes;
constexpr size_t kPatternFileBytes = virl::kPatternDataBytes;
static_assert(kPatternBytes == size_t{kChannels} * kRowsPerPattern);

std::vector<uint8_t> patternFileBytes(const Song& song);

}  // namespace gen
