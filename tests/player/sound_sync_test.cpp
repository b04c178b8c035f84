// Steering the song's start toward the sound's readings: the first reading
// after a restart is taken at once, later differences that would take song
// time back by up to a frame are slewed at most 2 ms per frame period (so the
// picture never goes back), larger ones followed 10 ms a frame (so the
// picture never stands), song time behind
// the sound by more than 4 ms is put ahead at once, one stray reading among seven does not move the
// start, the manual delay shifts the target within its range, and song time
// never passes what the mixer handed out. Ticks wrap like SDL's.
#include <gtest/gtest.h>

#include <vector>

#include "player/sound_sync.h"

namespace virl {
namespace {

struct SteerCase {
  const char* what;
  std::vector<double> readings;  // after a restart; a single one stands for a steady sound (fills the window)
  bool settleFirst;              // one steer at the current start before the readings (not the first any more)
  uint32_t start;                // musicStartTicks before
  int32_t delayMs;
  uint32_t earliest;
  uint32_t expected;
};

TEST(SoundSync, SteersTowardTheReadings) {
  constexpr uint32_t kNow = 50000;
  constexpr uint32_t kFar = 0;  // no limit from the handed-out sound: a start far before
  const SteerCase cases[] = {
      {"no reading: stays", {}, false, 1000, 0, kFar, 1000},
      {"first reading back: at once", {1040.2}, false, 1000, 0, kFar, 1040},
      {"first reading forward: at once", {990.4}, false, 1000, 0, kFar, 990},
      {"small difference later: slewed 2 ms", {1020}, true, 1000, 0, kFar, 1002},
      {"song time a little behind: slewed 2 ms", {997}, true, 1000, 0, kFar, 998},
      {"song time 4 ms behind: still slewed", {996}, true, 1000, 0, kFar, 998},
      {"song time 5 ms behind: ahead at once", {995}, true, 1000, 0, kFar, 995},
      {"song time 20 ms behind: ahead at once", {980}, true, 1000, 0, kFar, 980},
      {"within a millisecond: left alone", {1001}, true, 1000, 0, kFar, 1000},
      {"a frame or less: still slewed", {1033}, true, 1000, 0, kFar, 1002},
      {"more than a frame later (a slower device): followed 10 ms", {1034}, true, 1000, 0, kFar, 1010},
      {"far later: still followed 10 ms", {1400}, true, 1000, 0, kFar, 1010},
      {"more than a frame earlier: at once", {900}, true, 1000, 0, kFar, 900},
      {"one stray reading among seven", {1000, 1046, 1000.2, 999.8, 1000, 1000.4, 999.6}, true, 1000, 0, kFar, 1000},
      {"of two readings the later counts", {1000, 1010}, false, 1000, 0, kFar, 1010},
      {"delay: the picture waits", {1000}, false, 1000, 120, kFar, 1120},
      {"negative delay: the picture earlier", {1000}, false, 1000, -200, kFar, 800},
      {"delay clamped to 1000", {1000}, false, 1000, 5000, kFar, 2000},
      {"delay clamped to -1000", {3000}, false, 3000, -5000, kFar, 2000},
      {"never past the handed-out sound", {1000}, false, 1000, 0, 1500, 1500},
      {"the limit holds without readings", {}, false, 1000, 0, 1200, 1200},
      {"across the wrap of the tick count", {4294967290.0}, false, 20, 0, kFar, 4294967290u},
  };
  for (const SteerCase& c : cases) {
    SCOPED_TRACE(c.what);
    SoundSync sync;
    sync.restart();
    if (c.settleFirst) {
      sync.observe(c.start);
      EXPECT_EQ(sync.steer(c.start, 0, c.start - 100000, kNow - 100), c.start);
    }
    const int repeat = c.readings.size() == 1 ? SoundSync::kReadings : 1;
    for (double r : c.readings)
      for (int k = 0; k < repeat; ++k) sync.observe(r);
    const uint32_t earliest = c.earliest == kFar ? c.start - 100000 : c.earliest;
    EXPECT_EQ(sync.steer(c.start, c.delayMs, earliest, kNow), c.expected);
  }
}

// A slew moves at most 2 ms per frame period of ticks, however often it is
// asked; a restart makes the next reading count at once again.
TEST(SoundSync, SlewsAtMostTwoMillisecondsPerFrameAndRestartsAfresh) {
  SoundSync sync;
  sync.observe(1000);
  constexpr uint32_t kNoLimit = 1000 - 100000;
  uint32_t start = sync.steer(1000, 0, kNoLimit, 10000);
  ASSERT_EQ(start, 1000u);
  sync.observe(1030);
  uint32_t now = 10033;
  std::vector<uint32_t> starts;
  for (int turn = 0; turn < 40; ++turn, now += 11) {  // three turns per frame period
    start = sync.steer(start, 0, kNoLimit, now);
    starts.push_back(start);
  }
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_LE(starts[i] - starts[i - 1], 2u) << "turn " << i;
  for (size_t i = 3; i < starts.size(); ++i) EXPECT_LE(starts[i] - starts[i - 3], 2u) << "turn " << i;
  EXPECT_GE(starts.back(), 1020u);
  EXPECT_LE(starts.back(), 1030u);
  sync.restart();
  EXPECT_FALSE(sync.settled());
  EXPECT_EQ(sync.steer(start, 0, kNoLimit, now), start);  // nothing read yet: stays
  sync.observe(1500);
  EXPECT_TRUE(sync.settled());
  EXPECT_EQ(sync.steer(start, 0, kNoLimit, now), 1500u);
}

}  // namespace
}  // namespace virl
