// The written soundtrack, decoded with vorbisfile: format, length, level, and
// that it plays what the pattern data says (big hits and glitches on their
// rows, standing out of the music where the pictures react to them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "music/song.h"
#include "music_test_util.h"

namespace {

using musictest::EnergyIndex;
using musictest::patternData;
using musictest::soundtrack;

constexpr int64_t kSampleRate = 22050;
// First sample of song row n: n * 41.6 ms = n * 917.28 samples, rounded.
int64_t rowSample(int64_t row) { return std::llround(static_cast<double>(row) * 917.28); }

TEST(MusicAudio, IsStereo22050HzAndLastsTheWholeSongPlusAShortTail) {
  const auto& audio = soundtrack();
  ASSERT_TRUE(audio.opened);
  EXPECT_EQ(audio.rate, 22050);
  EXPECT_EQ(audio.channels, 2);
  const int64_t song = rowSample(35 * 128);
  EXPECT_EQ(song, 4109414);
  EXPECT_EQ(audio.pcmTotal, static_cast<int64_t>(audio.left.size()));
  EXPECT_EQ(audio.pcmTotal, song + gen::kTailSamples);
  EXPECT_GE(audio.pcmTotal, static_cast<int64_t>(186.4 * kSampleRate));
  EXPECT_LE(gen::kTailSamples, kSampleRate / 2) << "the tail is meant to be short";
}

TEST(MusicAudio, NeverReachesFullScale) {
  const auto& audio = soundtrack();
  ASSERT_FALSE(audio.left.empty());
  float peak = 0.0f;
  for (size_t i = 0; i < audio.left.size(); ++i) {
    peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
  }
  // 32767/32768 is the largest 16-bit sample; at or above it the device clips.
  EXPECT_LT(peak, 32767.0f / 32768.0f);
  EXPECT_GT(peak, 0.5f) << "mastered far too quietly";
}

TEST(MusicAudio, EveryPatternBeforeTheFadeIsAudibleAndTheEndIsSilent) {
  const auto& audio = soundtrack();
  ASSERT_FALSE(audio.left.empty());
  const EnergyIndex energy(audio.left, audio.right, false);
  for (int p = 0; p < 33; ++p) {
    const double meanSquare = energy.mean(rowSample(p * 128), rowSample(p * 128 + 128)) / 4.0;  // L+R is twice a channel
    EXPECT_GT(10.0 * std::log10(meanSquare), -40.0) << "pattern " << p << " is nearly silent";
  }
  // Silence by 186.4 s: the fade has ended before the program's last frame.
  float tail = 0.0f;
  for (size_t i = static_cast<size_t>(186.4 * kSampleRate); i < audio.left.size(); ++i) {
    tail = std::max({tail, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
  }
  EXPECT_LT(tail, 0.001f);
}

// Onset: the energy of the 10 ms after some point within 42 ms of the row is
// at least 3 times (about 5 dB) the energy of the 10 ms before that point.
// Steady music between two beats stays well below that ratio.
double strongestOnset(const EnergyIndex& energy, int64_t at) {
  constexpr int64_t kWindow = 220;  // 10 ms
  constexpr int64_t kReach = 926;   // 42 ms
  double best = 0.0;
  for (int64_t s = at - kReach; s <= at + kReach; s += 11) {
    best = std::max(best, energy.mean(s, s + kWindow) / (energy.mean(s - kWindow, s) + 1e-12));
  }
  return best;
}

TEST(MusicAudio, EveryBigHitWhereThePicturesReactIsHeardOnItsRow) {
  const auto& audio = soundtrack();
  const auto& data = patternData();
  ASSERT_FALSE(audio.left.empty());
  ASSERT_EQ(data.bytes.size(), 42260u);
  const EnergyIndex energy(audio.left, audio.right, false);
  int hits = 0;
  for (int p : {4, 5, 6, 7, 20, 21, 22, 23, 24, 25, 26, 27}) {
    for (int c = 0; c < 10; ++c) {
      for (int r = 0; r < 128; ++r) {
        if (data.cell(p, c, r) != 2) continue;
        ++hits;
        EXPECT_GE(strongestOnset(energy, rowSample(p * 128 + r)), 3.0) << "pattern " << p << " row " << r;
      }
    }
  }
  EXPECT_GE(hits, 12);
}

TEST(MusicAudio, OnsetMeasureStaysQuietBetweenBeats) {
  // Row 37 of these patterns is in the middle of a beat: no hit there, so the
  // measure must not report one (else the test above would prove nothing).
  const auto& audio = soundtrack();
  ASSERT_FALSE(audio.left.empty());
  const EnergyIndex energy(audio.left, audio.right, false);
  for (int p : {5, 9, 13, 21}) EXPECT_LT(strongestOnset(energy, rowSample(p * 128 + 37)), 3.0) << "pattern " << p;
}

// A glitch is audible for its whole length: between note 11 and its note-off
// the high-frequency energy is at least 8 times (9 dB) that of the stretch of
// equal length just before, and no two rows (83 ms) of it fall below twice.
TEST(MusicAudio, EveryGlitchSoundsFromItsNoteToItsNoteOff) {
  const auto& audio = soundtrack();
  const auto& data = patternData();
  ASSERT_FALSE(audio.left.empty());
  ASSERT_EQ(data.bytes.size(), 42260u);
  const EnergyIndex crackle(audio.left, audio.right, true);
  int glitches = 0;
  for (int c = 0; c < 10; ++c) {
    for (int row = 0; row < 4 * 128; ++row) {
      if (data.at(c, row) != 12) continue;
      int off = row + 1;
      while (off < 4 * 128 && data.at(c, off) != 255) ++off;
      ASSERT_LT(off, 4 * 128);
      ++glitches;
      const int64_t start = rowSample(row);
      const int64_t end = rowSample(off);
      const double before = crackle.mean(2 * start - end, start);
      EXPECT_GE(crackle.mean(start, end), 8.0 * before) << "glitch at song row " << row;
      for (int r = row; r < off; r += 2) {
        EXPECT_GE(crackle.mean(rowSample(r), rowSample(std::min(r + 2, off))), 2.0 * before)
            << "glitch at song row " << row << " fades at row " << r;
      }
    }
  }
  EXPECT_GE(glitches, 3);
}

// Rise and level of the music at a row, on the mono mix: the rise is the
// energy of the 60 ms after the row over that of the 60 ms before it, the
// level the energy of the 60 ms after it (both in dB; the level's reference
// does not matter, only differences between levels are compared).
struct RowSound {
  double rise, level;
};
RowSound soundAt(const EnergyIndex& energy, int64_t at) {
  constexpr int64_t kWindow = 1323;  // 60 ms
  const double after = energy.mean(at, at + kWindow);
  return {10.0 * std::log10(after / (energy.mean(at - kWindow, at) + 1e-12)), 10.0 * std::log10(after + 1e-12)};
}

// Where the pictures react to note 1, each hit must be heard as one: it rises
// at least 8 dB out of what came before it, and the hits average at least
// 4 dB louder than the other beats of the same patterns.
struct HitSection {
  const char* name;
  int first, last;
};
void PrintTo(const HitSection& section, std::ostream* out) { *out << section.name; }
class MusicHitsStandOut : public ::testing::TestWithParam<HitSection> {};

TEST_P(MusicHitsStandOut, EveryHitRisesAndTheHitsAreLouderThanTheOtherBeats) {
  const auto& audio = soundtrack();
  const auto& data = patternData();
  ASSERT_FALSE(audio.left.empty());
  ASSERT_EQ(data.bytes.size(), 42260u);
  const EnergyIndex energy(audio.left, audio.right, false);
  std::vector<double> hitLevels, otherLevels;
  for (int row = GetParam().first * 128; row < (GetParam().last + 1) * 128; row += 8) {
    bool hit = false;
    for (int c = 0; c < 10; ++c) hit = hit || data.at(c, row) == 2;
    const RowSound sound = soundAt(energy, rowSample(row));
    if (hit) {
      EXPECT_GE(sound.rise, 8.0) << GetParam().name << ": hit at pattern " << row / 128 << " row " << row % 128;
      hitLevels.push_back(sound.level);
    } else {
      otherLevels.push_back(sound.level);
    }
  }
  ASSERT_GE(hitLevels.size(), 4u);
  ASSERT_GE(otherLevels.size(), 4u * hitLevels.size());
  auto mean = [](const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
  };
  EXPECT_GE(mean(hitLevels) - mean(otherLevels), 4.0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(TitleSpiderFlower, MusicHitsStandOut,
                         ::testing::Values(HitSection{"title", 4, 7}, HitSection{"spider", 20, 23},
                                           HitSection{"flower", 24, 27}),
                         [](const ::testing::TestParamInfo<HitSection>& info) { return std::string(info.param.name); });

// The glitches the logo jitters to rise at least 4 dB out of the intro's music.
TEST(MusicAudio, EveryGlitchRisesOutOfTheIntro) {
  const auto& audio = soundtrack();
  const auto& data = patternData();
  ASSERT_FALSE(audio.left.empty());
  ASSERT_EQ(data.bytes.size(), 42260u);
  const EnergyIndex energy(audio.left, audio.right, false);
  int glitches = 0;
  for (int c = 0; c < 10; ++c) {
    for (int row = 0; row < 4 * 128; ++row) {
      if (data.at(c, row) != 12) continue;
      ++glitches;
      EXPECT_GE(soundAt(energy, rowSample(row)).rise, 4.0) << "glitch at song row " << row;
    }
  }
  EXPECT_GE(glitches, 3);
}

}  // namespace
