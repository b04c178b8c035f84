// SongTiming: song time from its start, the frame grid, pausing and moving
// the start. Each case is a short script of calls at given ticks, checked
// against what a listener of the song and a viewer of the grid would see:
// song time standing while paused, frames due on the song's grid after a
// seek or a resume, a later start holding the next frame, an earlier one by
// more than a frame putting the frame of song time now due at once, and the
// tick count wrapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "driver/song_timing.h"

namespace virl {
namespace {

enum class Call { StartAt, SeekTo, Move, Pause, Resume, DueAtFrame };

struct Step {
  Call call;
  uint32_t now;
  uint32_t arg = 0;   // start tick, song ms or frame, by call
  uint32_t arg2 = 0;  // SeekTo: the next frame; Resume: the shown frame
};

struct Expect {
  uint32_t now;
  uint32_t songMs;
  uint32_t dueTick;   // the first tick from `now` at which a frame is due
  uint32_t thenDue;   // the tick the frame after it is due, once that one is taken
  bool paused;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  Expect expect;
};

// The first tick at or after `from` at which takeDueFrame returns true,
// found by trying tick after tick (as a clock would), and takes that frame;
// UINT32_MAX for none within 100 s.
uint32_t takeFirstDue(SongTiming& timing, uint32_t from) {
  for (uint32_t t = from; t - from < 100'000; ++t) {
    SongTiming probe = timing;
    if (probe.takeDueFrame(t)) {
      timing = probe;
      return t;
    }
  }
  return UINT32_MAX;
}

TEST(SongTiming, CallsMoveSongTimeAndTheGridAsAViewerExpects) {
  constexpr uint32_t kWrap = 0xFFFF'FF00u;  // 256 ticks before the tick count wraps
  const Case cases[] = {
      {"start: song time counts from the start tick", {{Call::StartAt, 0, 1000}, {Call::DueAtFrame, 1000, 0}},
       {1500, 500, 1500, 1500, false}},
      {"seek: the next frame is due when song time reaches its grid point",
       {{Call::StartAt, 0, 1000}, {Call::SeekTo, 2000, 330, 11}}, {2000, 330, 2033, 2066, false}},
      {"pause: song time stands, no frame is due",
       {{Call::StartAt, 0, 1000}, {Call::DueAtFrame, 1000, 0}, {Call::Pause, 1500}}, {9000, 500, UINT32_MAX, UINT32_MAX, true}},
      {"resume: song time goes on from where it stood, the next grid frame after the shown one",
       {{Call::StartAt, 0, 1000}, {Call::Pause, 1500}, {Call::Resume, 4000, 0, 15}}, {4000, 500, 4028, 4061, false}},
      {"a seek while paused: the new place stands until the resume",
       {{Call::StartAt, 0, 1000}, {Call::Pause, 1500}, {Call::SeekTo, 3000, 3300, 101}, {Call::Resume, 5000, 0, 100}},
       {5000, 3300, 5033, 5066, false}},
      {"a later start holds the next frame by as much",
       {{Call::StartAt, 0, 1000}, {Call::DueAtFrame, 1000, 10}, {Call::Move, 1320, 1010}}, {1320, 310, 1340, 1373, false}},
      {"a slightly earlier start brings the next frame nearer",
       {{Call::StartAt, 0, 1000}, {Call::DueAtFrame, 1000, 10}, {Call::Move, 1320, 990}}, {1320, 330, 1320, 1353, false}},
      {"an earlier start by more than a frame: the frame of song time now is due at once",
       {{Call::StartAt, 0, 1000}, {Call::DueAtFrame, 1000, 10}, {Call::Move, 1320, 900}}, {1320, 420, 1320, 1329, false}},
      {"the tick count wraps: song time counts across it",
       {{Call::StartAt, 0, kWrap}, {Call::DueAtFrame, kWrap, 9}}, {kWrap + 297u, 297, kWrap + 297u, kWrap + 330u, false}},
      {"a song start before tick 0 (a seek ahead early in a run)", {{Call::SeekTo, 100, 66000, 2001}},
       {100, 66000, 133, 166, false}},
  };
  for (const Case& c : cases) {
    SongTiming timing;
    for (const Step& step : c.steps) {
      switch (step.call) {
        case Call::StartAt: timing.startSongAt(step.arg); break;
        case Call::SeekTo: timing.seekTo(step.arg, step.now, step.arg2); break;
        case Call::Move: timing.moveSongStart(step.arg, step.now); break;
        case Call::Pause: timing.pause(step.now); break;
        case Call::Resume: timing.resume(step.now, step.arg2); break;
        case Call::DueAtFrame: timing.dueAtFrame(step.arg); break;
      }
    }
    const bool paused = timing.paused();
    // While paused song time is what the pause left; otherwise the clock's.
    EXPECT_EQ(paused ? timing.songMsAt(c.steps.back().now) : timing.songMsAt(c.expect.now), c.expect.songMs) << c.name;
    EXPECT_EQ(paused, c.expect.paused) << c.name;
    const uint32_t first = takeFirstDue(timing, c.expect.now);
    EXPECT_EQ(first, c.expect.dueTick) << c.name;
    EXPECT_EQ(first == UINT32_MAX ? UINT32_MAX : takeFirstDue(timing, first), c.expect.thenDue) << c.name;
  }
}

// Taking frames: one per grid point, never reset to the clock, so frames
// that fell behind come back to back; msUntilDue says when the next is due.
TEST(SongTiming, LateFramesComeBackToBackAndNoneIsSkipped) {
  SongTiming timing;
  timing.startSongAt(0);
  timing.dueAtFrame(0);
  EXPECT_EQ(timing.msUntilDue(0), 1u);  // a grid point equal to the clock is not yet passed
  EXPECT_EQ(timing.msUntilDue(1), 0u);
  int frames = 0;
  while (timing.takeDueFrame(100)) ++frames;  // grid points 0 (frame 0 clamps there), 33, 66, 99
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(timing.msUntilDue(100), 33u);  // the next is due once the clock passes 132
  timing.pause(100);
  EXPECT_EQ(timing.msUntilDue(200), kFramePeriodMs);  // paused: only events can come
  EXPECT_FALSE(timing.takeDueFrame(10'000));
}

}  // namespace
}  // namespace virl
