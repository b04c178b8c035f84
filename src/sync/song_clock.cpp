// Song clock: position and row from song time, and the half-open note window.
#include "sync/song_clock.h"

#include <cstdio>
#include <cstdlib>

namespace virl {
namespace {
// The one shared clock, owned through this raw pointer: destroyInstance and installInstance delete
// it, so a pointer taken earlier must not be used after either.
SongClock* clockInstance = nullptr;
constexpr float kRowMs = kRowMicros / 1000.0f;  // single precision: 41.599998474121094
static_assert(kRowMs == 41.6f);
}  // namespace

std::unique_ptr<uint8_t[]> readPatternData(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  auto data = std::make_unique<uint8_t[]>(kPatternDataBytes);
  const size_t got = std::fread(data.get(), 1, kPatternDataBytes, file);
  std::fclose(file);
  // A short read gives null, while bytes beyond the expected size are never read, so a longer file
  // passes.
  if (got != static_cast<size_t>(kPatternDataBytes)) return nullptr;
  return data;
}

SongClock* SongClock::instance() {
  if (!clockInstance) {
    auto data = readPatternData(kPatternDataPath);
    if (!data) {
      std::printf("error loading %s\n", kPatternDataPath);
      std::exit(1);
    }
    clockInstance = new SongClock(std::move(data));
  }
  return clockInstance;
}

void SongClock::destroyInstance() {
  delete clockInstance;
  clockInstance = nullptr;
}

SongClock* SongClock::installInstance(std::unique_ptr<uint8_t[]> data) {
  delete clockInstance;
  clockInstance = new SongClock(std::move(data));
  return clockInstance;
}

SongClock::SongClock(std::unique_ptr<uint8_t[]> data) : patternData(std::move(data)) {}

void SongClock::advance(uint32_t ms) {
  // The old row and position must be kept before they are overwritten, since triggered() scans
  // between the two. For example, 5324 ms gives row 127 of position 0, and 5325 ms gives 128 rows,
  // so row 0 of position 1.
  previousRow = currentRow;
  previousPosition = currentPosition;
  // Double-precision division by the single-precision 41.6, truncated toward zero.
  const uint32_t rows = static_cast<uint32_t>(static_cast<double>(ms) / static_cast<double>(kRowMs));
  currentPosition = static_cast<int32_t>(rows / kRowsPerPattern);
  currentRow = static_cast<int32_t>(rows % kRowsPerPattern);
}

bool SongClock::rowsHold(int32_t p, int32_t fromRow, int32_t toRow, int32_t note) const {
  if (p < 0 || p >= kPatternCount) return false;  // nothing is stored beyond the data
  if (fromRow < 0) fromRow = 0;
  if (toRow > kRowsPerPattern) toRow = kRowsPerPattern;
  // Pattern 1, for example, starts at byte 20 + 1280 = 1300.
  const uint8_t* pattern = patternData.get() + kPatternHeadBytes + p * kPatternBytes;
  bool hit = false;
  // The cell is widened to int before the subtraction, so an empty cell becomes -1 and matches no
  // note from 0 up.
  for (int32_t r = fromRow; r < toRow; ++r)
    for (int32_t c = 0; c < kChannelCount; ++c)
      if (pattern[c * kRowsPerPattern + r] - 1 == note) hit = true;
  return hit;
}

// The current row is left out and falls in the next window: going from row 3 to 5 tests rows 3 and
// 4, and an advance that stays on the same row tests nothing. Going from row 126 to row 2 of the
// next pattern tests 126, 127, 0 and 1.
bool SongClock::triggered(int32_t note) const {
  if (currentPosition > previousPosition) {
    // Crossed a pattern boundary: the tail of the previous pattern, then the head of this one.
    const bool tail = rowsHold(previousPosition, previousRow, kRowsPerPattern, note);
    const bool head = rowsHold(currentPosition, 0, currentRow, note);
    return tail || head;
  }
  return rowsHold(currentPosition, previousRow, currentRow, note);
}

}  // namespace virl
