// The pattern data file the song clock reads: its path and layout. A 20-byte
// head, then 33 patterns of 10 channels x 128 rows, channel-major: cell
// (p, c, r) at 20 + p*1280 + c*128 + r. Cell 0 is empty, 1..254 the note value
// + 1, 255 a note-off (note value 254). One row of the song lasts kRowMicros.
// Written once here: the song clock reads with it and the generator writes the
// file and times the track with it.
#pragma once

namespace virl {

constexpr int kPatternHeadBytes = 20;
constexpr int kPatternCount = 33;
constexpr int kChannelCount = 10;
constexpr int kRowsPerPattern = 128;
constexpr int kPatternBytes = kChannelCount * kRowsPerPattern;
constexpr int kPatternDataBytes = kPatternHeadBytes + kPatternCount * kPatternBytes;  // 42260
constexpr int kRowMicros = 41600;  // one row: 41.6 ms
constexpr const char* kPatternDataPath = "data/patterndata.bin";

}  // namespace virl
