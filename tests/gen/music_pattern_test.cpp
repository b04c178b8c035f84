// The written pattern data: its size, its head, and the reserved notes the
// pictures react to (note 1 the big hit, note 11 the glitch that a note-off ends).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "music_test_util.h"

namespace {

using musictest::patternData;

constexpr int kPatterns = 33;
constexpr int kChannels = 10;
constexpr int kRows = 128;
constexpr int kAccentChannel = 9;
constexpr uint8_t kHitCell = 2;      // note 1
constexpr uint8_t kGlitchCell = 12;  // note 11
constexpr uint8_t kNoteOffCell = 255;

TEST(MusicPatternData, HoldsExactly33PatternsAfterA20ByteHead) {
  const auto& data = patternData();
  ASSERT_EQ(data.bytes.size(), 42260u);
  EXPECT_EQ(std::memcmp(data.bytes.data(), "VIRLSONG", 8), 0);
  EXPECT_EQ(data.bytes[8] | data.bytes[9] << 8, 33);
  EXPECT_EQ(data.bytes[10] | data.bytes[11] << 8, 10);
  EXPECT_EQ(data.bytes[12] | data.bytes[13] << 8, 128);
}

TEST(MusicPatternData, PitchedNotesStayFarAboveTheReservedValues) {
  const auto& data = patternData();
  ASSERT_EQ(data.bytes.size(), 42260u);
  int notes = 0;
  for (int p = 0; p < kPatterns; ++p) {
    for (int c = 0; c < kChannels; ++c) {
      for (int r = 0; r < kRows; ++r) {
        const uint8_t cell = data.cell(p, c, r);
        if (cell == 0 || cell == kNoteOffCell) continue;
        ++notes;
        if (cell == kHitCell || cell == kGlitchCell) {
          EXPECT_EQ(c, kAccentChannel) << "reserved note on channel " << c << " pattern " << p << " row " << r;
        } else {
          EXPECT_GE(cell - 1, 24) << "pattern " << p << " channel " << c << " row " << r;
        }
      }
    }
  }
  EXPECT_GT(notes, 3000);  // a composed piece, not a few test notes
}

// Positions 0-3: each note 11 is followed on its channel by a note-off one to
// four beats later, and no other note-off exists (any note-off ends the jitter).
TEST(MusicPatternData, IntroGlitchesLastOneToFourBeatsAndOnlyTheyUseNoteOffs) {
  const auto& data = patternData();
  ASSERT_EQ(data.bytes.size(), 42260u);
  constexpr int kIntroRows = 4 * kRows;
  int glitches = 0;
  for (int c = 0; c < kChannels; ++c) {
    for (int row = 0; row < kIntroRows; ++row) {
      const uint8_t cell = data.at(c, row);
      if (cell == kGlitchCell) {
        ++glitches;
        int next = row + 1;
        while (next < kIntroRows && data.at(c, next) == 0) ++next;
        ASSERT_LT(next, kIntroRows) << "glitch at row " << row << " not ended in the intro";
        EXPECT_EQ(data.at(c, next), kNoteOffCell) << "glitch at row " << row;
        EXPECT_GE(next - row, 8) << "glitch at row " << row << " shorter than a beat";
        EXPECT_LE(next - row, 32) << "glitch at row " << row << " longer than four beats";
      } else if (cell == kNoteOffCell) {
        int previous = row - 1;
        while (previous >= 0 && data.at(c, previous) == 0) --previous;
        EXPECT_TRUE(previous >= 0 && data.at(c, previous) == kGlitchCell)
            << "note-off at channel " << c << " row " << row << " ends no glitch";
      }
    }
  }
  EXPECT_GE(glitches, 3);
  EXPECT_LE(glitches, 6);
}

// Where the pictures react to note 1, it opens bars, one to four bars apart,
// and is an accent: far fewer hits than kicks.
struct HitRange {
  int first, last;
};
class MusicBigHits : public ::testing::TestWithParam<HitRange> {};

TEST_P(MusicBigHits, OpenBarsOneToFourBarsApart) {
  const auto& data = patternData();
  ASSERT_EQ(data.bytes.size(), 42260u);
  const int begin = GetParam().first * kRows;
  const int end = (GetParam().last + 1) * kRows;
  std::vector<int> hits;
  int kicks = 0;
  for (int row = begin; row < end; ++row) {
    for (int c = 0; c < kChannels; ++c) {
      if (data.at(c, row) == kHitCell) hits.push_back(row);
    }
    if (data.at(0, row) != 0 && data.at(0, row) != kNoteOffCell) ++kicks;
  }
  ASSERT_GE(hits.size(), 4u);
  EXPECT_LE(hits.size() * 3, static_cast<size_t>(kicks)) << "hits are not accents";
  int previous = begin - 32;
  for (int row : hits) {
    EXPECT_EQ(row % 32, 0) << "hit at song row " << row << " does not open a bar";
    EXPECT_GE(row - previous, 32) << "two hits in one bar at song row " << row;
    EXPECT_LE(row - previous, 128) << "more than four bars without a hit before song row " << row;
    previous = row;
  }
  EXPECT_LE(end - previous, 128);
}

INSTANTIATE_TEST_SUITE_P(TitleSpiderFlower, MusicBigHits,
                         ::testing::Values(HitRange{4, 7}, HitRange{20, 23}, HitRange{24, 27}));

}  // namespace
