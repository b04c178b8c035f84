// Fuzz harness of the pattern data and the song clock. The bytes are a
// pattern data file: shorter than 42260 bytes it must be refused; otherwise
// every 3 bytes after the 42260 move the clock to a song time in positions
// 0..40, the first of them also naming a note, and the clock's answers for
// that note, note-off, note 0 and note -1 are compared with the note window
// computed here from the cell layout.
#include <cstdlib>

#include "fuzz_support.h"
#include "sync/song_clock.h"

namespace {

constexpr uint32_t kMsPerRange = 41u * 5324u;  // song times of positions 0..40 (position 41 starts at 218317 ms)

// The cell (p, c, r) minus 1 equals note for some channel c; nothing past the data.
bool rowHolds(const uint8_t* data, int32_t p, int32_t r, int32_t note) {
  if (p < 0 || p >= virl::kPatternCount) return false;
  for (int32_t c = 0; c < virl::kChannelCount; ++c)
    if (data[virl::kPatternHeadBytes + p * virl::kPatternBytes + c * virl::kRowsPerPattern + r] - 1 == note)
      return true;
  return false;
}

// The half-open window [previous row, current row), across one pattern
// boundary when the position moved on.
bool expectedTriggered(const uint8_t* data, const virl::SongClock& clock, int32_t note) {
  bool hit = false;
  if (clock.currentPosition > clock.previousPosition) {
    for (int32_t r = clock.previousRow; r < virl::kRowsPerPattern; ++r)
      hit = hit || rowHolds(data, clock.previousPosition, r, note);
    for (int32_t r = 0; r < clock.currentRow; ++r) hit = hit || rowHolds(data, clock.currentPosition, r, note);
  } else {
    for (int32_t r = clock.previousRow; r < clock.currentRow; ++r)
      hit = hit || rowHolds(data, clock.currentPosition, r, note);
  }
  return hit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* path = virl::fuzz::writeScratchFile(data, size);
  std::unique_ptr<uint8_t[]> pattern = virl::readPatternData(path);
  if (size < size_t(virl::kPatternDataBytes)) {
    if (pattern) std::abort();  // a short file must be refused
    return 0;
  }
  if (!pattern) std::abort();
  virl::SongClock clock(std::move(pattern));
  const uint8_t* cells = clock.patternData.get();
  for (size_t i = virl::kPatternDataBytes; i + 3 <= size; i += 3) {
    const uint32_t ms = (data[i] | uint32_t{data[i + 1]} << 8 | uint32_t{data[i + 2]} << 16) % kMsPerRange;
    clock.advance(ms);
    if (clock.position() < 0 || clock.position() > 40 || clock.row() < 0 || clock.row() > 127) std::abort();
    const int32_t notes[] = {int32_t{data[i]} - 1, 254, 0, -1};
    for (int32_t note : notes)
      if (clock.triggered(note) != expectedTriggered(cells, clock, note)) std::abort();
  }
  return 0;
}
