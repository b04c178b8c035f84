// Frame scheduler: the SceneMask per position, the noise finale's brightness
// mask per position and row, the 33 ms frame grid on a clock the test sets,
// song time from the timing's start, the noise pixels and the debug overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "driver/frame_scheduler.h"
#include "base/random.h"
#include "base/ticks.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "support/font_sheet_fixture.h"
#include "support/scratch_dir.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

TEST(SceneMask, PerPosition) {
  // In playing order: four patterns each, the finale three, then quit.
  const int32_t expected[36] = {
      0x02,  0x02,  0x02,  0x02,  0x100, 0x100, 0x100, 0x100, 0x04,  0x04,  0x04,  0x04,
      0x40,  0x40,  0x40,  0x40,  0x10,  0x10,  0x10,  0x10,  0x02,  0x02,  0x02,  0x02,
      0x80,  0x80,  0x80,  0x80,  0x20,  0x20,  0x20,  0x20,  0x200, 0x200, 0x200, INT32_MIN,
  };
  for (int p = 0; p < 36; ++p) EXPECT_EQ(sceneMaskFor(p), expected[p]) << "position " << p;
  for (int p : {36, 40, 1000, 806596}) EXPECT_EQ(sceneMaskFor(p), INT32_MIN) << "position " << p;
  EXPECT_EQ(static_cast<uint32_t>(kMaskQuit), 0x80000000u);
}

struct BrightnessCase {
  int32_t position;
  int32_t row;
  int32_t expected;
};

TEST(NoiseBrightness, PerPositionAndRow) {
  const BrightnessCase cases[] = {
      {31, 127, 7},  // before the finale the previous value (7 here) stays
      {32, 0, 63},   {32, 127, 63},  {33, 0, 63},   {33, 3, 63},   {33, 4, 62},  {33, 60, 48},
      {33, 127, 32}, {34, 0, 32},    {34, 5, 31},   {34, 123, 2},  {34, 124, 1}, {34, 127, 1},
      {35, 0, 32},   {35, 127, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(noiseBrightnessFor(c.position, c.row, 7), c.expected) << c.position << "/" << c.row;
}

// The scheduler on a virtual clock, with empty scene slots and a song clock
// over empty pattern data.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto data = std::make_unique<uint8_t[]>(kPatternDataBytes);
    std::memset(data.get(), 0, kPatternDataBytes);
    SongClock::installInstance(std::move(data));
    screen = Screen::instance();
    useVirtualTicks(0);
  }
  void TearDown() override { useRealTicks(); }

  // The tick count at which the song stands at (position, row).
  static uint32_t songMsAt(int position, int row) {
    return static_cast<uint32_t>(std::ceil((position * 128 + row) * 41.599998474121094));
  }
  // Runs one frame at song time songMs (the grid is made due first).
  void frameAt(uint32_t songMs) {
    const uint32_t now = scheduler.timing.songStartTicks() + songMs;
    scheduler.timing.dueAtFrame(songMs / kFramePeriodMs);  // due at or before song time songMs
    setVirtualTicks(now);
    ASSERT_TRUE(scheduler.runFrame());
  }

  SceneSet scenes;
  FrameScheduler scheduler{scenes, nullptr};
  Screen* screen = nullptr;
};

TEST_F(SchedulerTest, NoFrameWhileTheGridPointEqualsNow) {
  scheduler.timing.startSongAt(968);
  scheduler.timing.dueAtFrame(1);  // song time 33 at tick 1001: the grid point is 1000
  ASSERT_EQ(scheduler.timing.nextDueTicks(), 1000u);
  setVirtualTicks(999);
  EXPECT_FALSE(scheduler.runFrame());
  setVirtualTicks(1000);
  EXPECT_FALSE(scheduler.runFrame());
  EXPECT_EQ(scheduler.timing.nextDueTicks(), 1000u);
  setVirtualTicks(1001);
  EXPECT_TRUE(scheduler.runFrame());
  EXPECT_EQ(scheduler.timing.nextDueTicks(), 1033u);
  EXPECT_EQ(scheduler.songMs, 33u);
  EXPECT_FALSE(scheduler.runFrame());  // the next one is due after 1033
  setVirtualTicks(1033);
  EXPECT_FALSE(scheduler.runFrame());
  setVirtualTicks(1034);
  EXPECT_TRUE(scheduler.runFrame());
}

TEST_F(SchedulerTest, LateFramesRunBackToBackWithoutSkipping) {
  // The grid starts at 0 while the clock is already at 100: frames at grid
  // points 0, 33, 66 and 99 run one per call, then the grid has caught up.
  setVirtualTicks(100);
  int frames = 0;
  while (scheduler.runFrame()) ++frames;
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(scheduler.timing.nextDueTicks(), 132u);
  // Falling behind by three periods at once: three calls, three frames.
  setVirtualTicks(132 + 99);
  frames = 0;
  while (scheduler.runFrame()) ++frames;
  EXPECT_EQ(frames, 3);
}

TEST_F(SchedulerTest, SongTimeComesFromTheClockNotTheGrid) {
  // A grid far behind still produces frames at the clock's song time.
  scheduler.timing.startSongAt(2000);
  setVirtualTicks(2000 + songMsAt(5, 12));
  ASSERT_TRUE(scheduler.runFrame());
  EXPECT_EQ(scheduler.songMs, songMsAt(5, 12));
  EXPECT_EQ(SongClock::instance()->position(), 5);
  EXPECT_EQ(SongClock::instance()->row(), 12);
  EXPECT_EQ(scheduler.sceneMask, kMaskTitle);
}

TEST_F(SchedulerTest, SceneMaskFollowsTheSongAndEndsWithTheQuitBit) {
  EXPECT_EQ(scheduler.sceneMask, 1);  // selects nothing
  const int positions[] = {0, 3, 4, 8, 12, 16, 20, 24, 28, 32, 34};
  for (int p : positions) {
    frameAt(songMsAt(p, 64));
    EXPECT_EQ(scheduler.sceneMask, sceneMaskFor(p)) << p;
    EXPECT_FALSE(screen->fullUpdate);  // present always clears it
  }
  frameAt(songMsAt(35, 0));
  EXPECT_EQ(scheduler.sceneMask, kMaskQuit);
}

// The noise finale's pixels: pairs of one grey, red and blue v/2, green v,
// with v = rand() & noiseBrightness.
std::set<int> noiseValues(const Screen& screen) {
  std::set<int> values;
  for (int i = 0; i < kScreenPixels; i += 2) {
    const Rgb565 c = screen.pixels[i];
    EXPECT_EQ(screen.pixels[i + 1], c) << "pair at " << i;
    const int v = (c >> 5) & 63;
    EXPECT_EQ(c, static_cast<Rgb565>(((v >> 1) << 11) | (v << 5) | (v >> 1))) << "pixel " << i;
    values.insert(v);
    if (::testing::Test::HasFailure()) break;
  }
  return values;
}

TEST_F(SchedulerTest, NoiseBrightnessIsABitMask) {
  struct Case {
    int position, row;
    std::set<int> values;
  };
  const Case cases[] = {
      {33, 60, {0, 16, 32, 48}},                // 48: only bits 4 and 5
      {33, 127, {0, 32}},                        // 32
      {34, 124, {0, 1}},                         // 1: black or colour 0x0020
  };
  for (const auto& c : cases) {
    frameAt(songMsAt(c.position, c.row));
    EXPECT_EQ(noiseValues(*screen), c.values) << c.position << "/" << c.row;
  }
  frameAt(songMsAt(33, 4));  // 62: every value even, all 32 of them appear
  const std::set<int> even = noiseValues(*screen);
  EXPECT_EQ(even.size(), 32u);
  for (int v : even) EXPECT_EQ(v % 2, 0);
  frameAt(songMsAt(32, 7));  // 63: all 64 values
  EXPECT_EQ(noiseValues(*screen).size(), 64u);
}

TEST_F(SchedulerTest, NoiseDrawsFromTheProgramsRandomSequence) {
  frameAt(songMsAt(32, 0));  // position the sequence anywhere
  demoSrand(12345);
  frameAt(songMsAt(32, 1));
  demoSrand(12345);
  for (int i = 0; i < kScreenPixels; i += 2) {
    const int v = demoRand() & 63;
    ASSERT_EQ(screen->pixels[i], static_cast<Rgb565>(((v >> 1) << 11) | (v << 5) | (v >> 1))) << i;
  }
  demoSrand(1);
}

TEST_F(SchedulerTest, DrawsNothingOutsideTheFinale) {
  // With empty scene slots nothing but the scenes would draw.
  std::fill(screen->pixels, screen->pixels + kScreenPixels, 0x5555);
  for (int p : {0, 5, 13, 31, 35}) frameAt(songMsAt(p, 1));
  EXPECT_TRUE(std::all_of(screen->pixels, screen->pixels + kScreenPixels, [](Rgb565 v) { return v == 0x5555; }));
}

TEST_F(SchedulerTest, OverlayShowsPositionRowAndFps) {
  fixture::ScratchDir dir;
  fixture::writeFontSheet("font.png");
  Font font("font.png", 8, 9, -1, 32, 102);
  FrameScheduler withFont(scenes, &font);
  withFont.debugOverlay = true;
  screen->dirtyTop = 48;
  screen->fpsStartTicks = 0;
  screen->fpsFrameCount = 0;
  screen->fpsLastCount = 0;
  std::fill(screen->pixels, screen->pixels + kScreenPixels, 0);
  setVirtualTicks(songMsAt(7, 9));
  ASSERT_TRUE(withFont.runFrame());
  std::vector<Rgb565> shown(screen->pixels, screen->pixels + kScreenPixels);

  std::fill(screen->pixels, screen->pixels + kScreenPixels, 0);
  font.drawText(80, 53, "POS 07 ROW 009");
  font.drawText(10, 53, "FPS   0");
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), screen->pixels));
  EXPECT_NE(shown[53 * kScreenWidth + 81], 0);  // something was drawn

  // Off again: the frame draws nothing.
  withFont.debugOverlay = false;
  std::fill(screen->pixels, screen->pixels + kScreenPixels, 0);
  ASSERT_TRUE(withFont.runFrame());
  EXPECT_TRUE(std::all_of(screen->pixels, screen->pixels + kScreenPixels, [](Rgb565 v) { return v == 0; }));
}

}  // namespace
}  // namespace virl
