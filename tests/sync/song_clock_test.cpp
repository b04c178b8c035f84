// Song clock: position and row from song time (the single-precision 41.6 ms
// row), the half-open note window across rows and pattern boundaries, and the
// pattern data file's checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "support/scratch_dir.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

// Pattern data with every cell empty and a head that looks like notes (note
// 76), so reading the head as pattern cells would show.
std::vector<uint8_t> emptyPatternBytes() {
  std::vector<uint8_t> bytes(kPatternDataBytes, 0);
  std::memset(bytes.data(), 77, kPatternHeadBytes);
  return bytes;
}

void setCell(std::vector<uint8_t>& bytes, int p, int c, int r, uint8_t value) {
  bytes[kPatternHeadBytes + p * kPatternBytes + c * kRowsPerPattern + r] = value;
}

SongClock clockOver(const std::vector<uint8_t>& bytes) {
  auto data = std::make_unique<uint8_t[]>(kPatternDataBytes);
  std::memcpy(data.get(), bytes.data(), kPatternDataBytes);
  return SongClock(std::move(data));
}

// The first millisecond at which the clock reaches the given row count.
uint32_t msAtRow(int position, int row) {
  const int rows = position * kRowsPerPattern + row;
  return static_cast<uint32_t>(std::ceil(rows * 41.6));
}

struct TimeCase {
  uint32_t ms;
  int32_t position;
  int32_t row;
};

TEST(SongClockAdvance, RowAndPositionBoundaries) {
  const TimeCase cases[] = {
      {0, 0, 0},          {41, 0, 0},          {42, 0, 1},          {83, 0, 1},
      {84, 0, 2},         {5324, 0, 127},      {5325, 1, 0},        {21299, 3, 127},
      {21300, 4, 0},      {170393, 31, 127},   {170394, 32, 0},     {175718, 32, 127},
      {175719, 33, 0},    {181043, 33, 127},   {181044, 34, 0},     {186367, 34, 127},
      {186368, 35, 0},
      // Far beyond the song: the single-precision divisor (41.599998...) and an
      // unsigned ms give these; a double 41.6 would give rows 59 and 118, a
      // signed ms a negative position.
      {2147483648u, 403298, 60}, {4294967295u, 806596, 121},
  };
  std::vector<uint8_t> bytes = emptyPatternBytes();
  SongClock clock = clockOver(bytes);
  for (const auto& c : cases) {
    clock.advance(c.ms);
    EXPECT_EQ(clock.position(), c.position) << c.ms << " ms";
    EXPECT_EQ(clock.row(), c.row) << c.ms << " ms";
  }
}

TEST(SongClockAdvance, KeepsThePreviousRowAndPosition) {
  SongClock clock = clockOver(emptyPatternBytes());
  EXPECT_EQ(clock.previousRow, 0);
  EXPECT_EQ(clock.previousPosition, 0);
  clock.advance(msAtRow(2, 17));
  clock.advance(msAtRow(3, 4));
  EXPECT_EQ(clock.previousPosition, 2);
  EXPECT_EQ(clock.previousRow, 17);
  EXPECT_EQ(clock.position(), 3);
  EXPECT_EQ(clock.row(), 4);
}

TEST(SongClockTriggered, NothingRightAfterCreationOrWithoutMovement) {
  std::vector<uint8_t> bytes = emptyPatternBytes();
  setCell(bytes, 0, 0, 0, 1);   // note 0 at row 0
  setCell(bytes, 0, 4, 10, 9);  // note 8 at row 10
  SongClock clock = clockOver(bytes);
  EXPECT_FALSE(clock.triggered(0));
  clock.advance(msAtRow(0, 10));
  clock.advance(msAtRow(0, 10) + 20);  // same row again: empty window
  ASSERT_EQ(clock.row(), 10);
  EXPECT_FALSE(clock.triggered(0));
  EXPECT_FALSE(clock.triggered(8));
}

struct WindowCase {
  int32_t note;
  bool expected;
  const char* why;
};

TEST(SongClockTriggered, HalfOpenWindowWithinAPattern) {
  std::vector<uint8_t> bytes = emptyPatternBytes();
  setCell(bytes, 5, 0, 40, 11);   // note 10, row before the window
  setCell(bytes, 5, 3, 41, 21);   // note 20, the previous row: inside
  setCell(bytes, 5, 9, 43, 31);   // note 30, last row before the current one: inside
  setCell(bytes, 5, 2, 44, 41);   // note 40, the current row: outside
  setCell(bytes, 4, 3, 42, 51);   // note 50, same rows of the pattern before: outside
  setCell(bytes, 5, 7, 42, 255);  // note-off in the window
  setCell(bytes, 5, 8, 42, 1);    // note 0 in the window
  SongClock clock = clockOver(bytes);
  clock.advance(msAtRow(5, 41));
  clock.advance(msAtRow(5, 44));
  ASSERT_EQ(clock.position(), 5);
  ASSERT_EQ(clock.row(), 44);
  const WindowCase cases[] = {
      {10, false, "row before the previous row"}, {20, true, "previous row is included"},
      {30, true, "row before the current row"},   {40, false, "current row is excluded"},
      {50, false, "other pattern"},               {254, true, "note-off cell 255"},
      {0, true, "cell 1 is note 0"},              {1, false, "no such note"},
      {76, false, "head bytes are not cells"},
  };
  for (const auto& c : cases) EXPECT_EQ(clock.triggered(c.note), c.expected) << c.note << ": " << c.why;
  // Every caller in the frame sees the same answer.
  EXPECT_TRUE(clock.triggered(20));
  EXPECT_TRUE(clock.triggered(20));
  // The next frame's window starts at row 44.
  clock.advance(msAtRow(5, 45));
  EXPECT_TRUE(clock.triggered(40));
  EXPECT_FALSE(clock.triggered(20));
}

TEST(SongClockTriggered, EmptyCellsNeverMatch) {
  SongClock clock = clockOver(emptyPatternBytes());
  clock.advance(msAtRow(1, 100));
  for (int note = 0; note <= 254; ++note) ASSERT_FALSE(clock.triggered(note)) << note;
}

TEST(SongClockTriggered, CrossingAPatternBoundary) {
  // From position 0 row 125 to position 1 row 2: rows 125..127 of pattern 0
  // and rows 0 and 1 of pattern 1.
  std::vector<uint8_t> bytes = emptyPatternBytes();
  setCell(bytes, 0, 1, 124, 11);  // note 10: before the window
  setCell(bytes, 0, 2, 125, 21);  // note 20: first row of the tail
  setCell(bytes, 0, 9, 127, 31);  // note 30: last row of pattern 0
  setCell(bytes, 1, 0, 0, 41);    // note 40: first row of pattern 1
  setCell(bytes, 1, 5, 1, 51);    // note 50: last row of the head
  setCell(bytes, 1, 6, 2, 61);    // note 60: the current row
  setCell(bytes, 1, 3, 125, 71);  // note 70: tail rows of the wrong pattern
  setCell(bytes, 0, 3, 1, 81);    // note 80: head rows of the wrong pattern
  SongClock clock = clockOver(bytes);
  clock.advance(msAtRow(0, 125));
  clock.advance(msAtRow(1, 2));
  ASSERT_EQ(clock.previousPosition, 0);
  ASSERT_EQ(clock.previousRow, 125);
  const WindowCase cases[] = {
      {10, false, "before the window"}, {20, true, "tail start"},  {30, true, "tail end"},
      {40, true, "head start"},         {50, true, "head end"},    {60, false, "current row"},
      {70, false, "tail of pattern 1"}, {80, false, "head of pattern 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(clock.triggered(c.note), c.expected) << c.note << ": " << c.why;
}

TEST(SongClockTriggered, SkippedPatternsAreNotExamined) {
  std::vector<uint8_t> bytes = emptyPatternBytes();
  setCell(bytes, 0, 0, 126, 11);  // note 10 in the tail of pattern 0
  setCell(bytes, 1, 0, 60, 21);   // note 20 in the passed-over pattern 1
  setCell(bytes, 2, 0, 3, 31);    // note 30 in the head of pattern 2
  SongClock clock = clockOver(bytes);
  clock.advance(msAtRow(0, 120));
  clock.advance(msAtRow(2, 5));
  EXPECT_TRUE(clock.triggered(10));
  EXPECT_FALSE(clock.triggered(20));
  EXPECT_TRUE(clock.triggered(30));
}

TEST(SongClockTriggered, NothingBeyondTheLastPattern) {
  std::vector<uint8_t> bytes = emptyPatternBytes();
  setCell(bytes, 32, 9, 127, 200);  // the very last byte of the file: note 199
  SongClock clock = clockOver(bytes);
  clock.advance(msAtRow(32, 120));
  clock.advance(msAtRow(33, 3));
  // The tail of pattern 32 is still data; the head of position 33 is not.
  EXPECT_TRUE(clock.triggered(199));
  // From here on no window touches the data. Note -1 would match every empty
  // cell if any were read; beyond the data there is nothing to match.
  const uint32_t laterMs[] = {msAtRow(33, 90), msAtRow(34, 5), msAtRow(35, 0), msAtRow(200, 64),
                              4294967295u};
  for (uint32_t ms : laterMs) {
    clock.advance(ms);
    for (int note = -1; note <= 254; ++note) ASSERT_FALSE(clock.triggered(note)) << ms << " ms, note " << note;
  }
}

// The pattern data file: a missing or short file is bad data.
struct FileCase {
  int bytes;  // -1: no file
  bool loads;
};

TEST(PatternDataFile, ReadsWholeFilesOnly) {
  fixture::ScratchDir dir;
  const FileCase cases[] = {{-1, false}, {0, false}, {kPatternDataBytes - 1, false},
                            {kPatternDataBytes, true}, {kPatternDataBytes + 5, true}};
  for (const auto& c : cases) {
    std::remove(kPatternDataPath);
    if (c.bytes >= 0) {
      std::vector<uint8_t> bytes(static_cast<size_t>(c.bytes), 3);
      fixture::writeBytes(kPatternDataPath, bytes);
    }
    auto data = readPatternData(kPatternDataPath);
    EXPECT_EQ(data != nullptr, c.loads) << c.bytes << " bytes";
    if (data) {
      EXPECT_EQ(data[kPatternDataBytes - 1], 3);
    }
  }
}

// Creating the clock from a bad file prints the one line (sent to stderr here
// so the death test can see it) and exits with status 1.
void createClockWithStdoutOnStderr() {
  dup2(2, 1);
  SongClock::instance();
}

TEST(PatternDataFileDeathTest, MissingFileEndsTheProcess) {
  fixture::ScratchDir dir;
  std::remove(kPatternDataPath);
  EXPECT_EXIT(createClockWithStdoutOnStderr(), ::testing::ExitedWithCode(1),
              "^error loading data/patterndata.bin\n$");
}

TEST(PatternDataFileDeathTest, ShortFileEndsTheProcess) {
  fixture::ScratchDir dir;
  fixture::writeBytes(kPatternDataPath, std::vector<uint8_t>(kPatternDataBytes - 1, 0));
  EXPECT_EXIT(createClockWithStdoutOnStderr(), ::testing::ExitedWithCode(1),
              "^error loading data/patterndata.bin\n$");
}

}  // namespace
}  // namespace virl
