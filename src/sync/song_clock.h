// SongClock: turns milliseconds since the music started into a pattern position
// and row at 41.6 ms per row, and answers whether a note was played in any
// channel between the previous and the current row.
// The pattern data's path and layout are in sync/pattern_layout.h.
#pragma once
#include <cstdint>
#include <memory>

#include "base/moving_state.h"
#include "sync/pattern_layout.h"

namespace virl {

// Where the song stands: the clock's moving fields (see base/moving_state.h).
struct SongClockState {
  int32_t currentRow = 0;       // 0..127
  int32_t currentPosition = 0;  // pattern position, 0 and up
  int32_t previousRow = 0;
  int32_t previousPosition = 0;
};
static_assert(kMovingBase<SongClockState>);

class SongClock : public SongClockState {
 public:
  // Creates the clock on first use, reading the pattern data file. A missing
  // or short file ends the process with "error loading data/patterndata.bin".
  static SongClock* instance();
  // Deletes the clock if it exists (shutdown).
  static void destroyInstance();
  // Replaces the clock with one over the given pattern data (tests and tools
  // that drive the scenes without the data folder).
  static SongClock* installInstance(std::unique_ptr<uint8_t[]> data);

  // Takes ownership of the 42260 bytes of pattern data.
  explicit SongClock(std::unique_ptr<uint8_t[]> data);

  // Moves the clock to ms since the music started; keeps the previous row and position.
  void advance(uint32_t ms);
  int32_t position() const { return currentPosition; }
  int32_t row() const { return currentRow; }
  // True if a cell holding note + 1 lies in [previous row, current row) in any
  // channel. Patterns beyond the data report nothing.
  bool triggered(int32_t note) const;

  // What a saved point copies: the position and row, current and previous.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<SongClockState&>(*this), "SongClockState");
  }

  std::unique_ptr<uint8_t[]> patternData;

 private:
  // Scans rows [fromRow, toRow) of pattern p in every channel for note + 1.
  bool rowsHold(int32_t p, int32_t fromRow, int32_t toRow, int32_t note) const;
};

// Reads a pattern data file; null when it is missing or shorter than 42260 bytes.
std::unique_ptr<uint8_t[]> readPatternData(const char* path);

// Tripwire: a SongClock is its state and the pattern data. A new member
// changes the size: a moving field goes in SongClockState, then count the rest here.
static_assert(sizeof(SongClock) == sizeof(SongClockState) + sizeof(std::unique_ptr<uint8_t[]>));

}  // namespace virl
