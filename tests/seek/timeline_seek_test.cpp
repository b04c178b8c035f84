// Seeking: the picture after a seek is the offline render's frame at the
// target song time, whether the seek starts from the timeline's start, from a
// pattern start saved by an earlier seek, or from points prepared in the
// spare time between frames, and preparing leaves the live state untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "base/random.h"
#include "render/render_hashes.h"
#include "render/render_session.h"
#include "seek/timeline_seek.h"
#include "support/seek_test_support.h"

namespace virl {
namespace {

// The picture a seek shows: the target frame presented whole.
uint64_t shownAfterSeek(OfflineTimeline& timeline, TimelineSeek& seek, uint32_t frame) {
  seek.goToFrame(frame);
  seek.presentShown(false);
  return frameHash(timeline.shownFrame());
}

TEST(TimelineSeek, ShowsTheOfflineFrameAtTheTargetFromAnyStartingPoint) {
  InDataParent inData;
  LeaveOutFromEnvironment mutation;
  OfflineTimeline timeline;
  TimelineSeek seek(timeline.running());  // saved before the first frame, as the player does
  const uint32_t last = seek.lastFrame();
  // Frames across the timeline: first frame, mid-pattern, the first frame of
  // a pattern, each scene (title 700, greets 1400 and 1800, credits 2500,
  // logo overlay 3000, spider 3300, flower 4000, flare 4700), the noise
  // finale and the last frame before the end.
  const uint32_t targets[] = {0, 1, 161, 200, 700, 1400, 1800, 2500, 3000, 3300, 4000, 4700, 5200, 5500, last};
  std::map<uint32_t, uint64_t> straight;
  while (timeline.framesRendered() <= last) {
    timeline.renderNextFrame();
    const uint32_t frame = timeline.framesRendered() - 1;
    for (uint32_t t : targets)
      if (t == frame) straight[t] = frameHash(timeline.shownFrame());
  }
  ASSERT_EQ(straight.size(), std::size(targets));

  // The far end first: drawn from the start, saving every pattern start on the way.
  EXPECT_EQ(shownAfterSeek(timeline, seek, last), straight[last]);
  // Then backwards and forwards from the saved pattern starts.
  for (uint32_t t : {1400u, 0u, 5500u, 161u, 3300u, 1u, 2500u, 200u, 4700u, 3000u, 700u, 5200u, 1800u, 4000u})
    EXPECT_EQ(shownAfterSeek(timeline, seek, t), straight[t]) << "frame " << t;
}

TEST(TimelineSeek, PreparingAheadLeavesPlayAsItWasAndServesLaterSeeks) {
  InDataParent inData;
  LeaveOutFromEnvironment mutation;
  std::vector<uint64_t> alone;  // the timeline drawn without preparation
  {
    OfflineTimeline timeline;
    for (uint32_t frame = 0; frame <= 1100; ++frame) {
      timeline.renderNextFrame();
      alone.push_back(frameHash(timeline.shownFrame()));
    }
  }
  OfflineTimeline timeline;
  TimelineSeek seek(timeline.running());
  for (uint32_t frame = 0; frame <= 700; ++frame) {
    seek.prepareAhead(frame, 400, 12);  // between frames, as the player does
    timeline.renderNextFrame();
    ASSERT_EQ(frameHash(timeline.shownFrame()), alone[frame]) << "frame " << frame;
  }
  EXPECT_GE(seek.preparedFrames(), 1000u);
  // Seeks served by the prepared points, the cursor's own (1100) among them.
  for (uint32_t t : {1100u, 1050u, 900u, 705u})
    EXPECT_EQ(shownAfterSeek(timeline, seek, t), alone[t]) << "frame " << t;
}

// A clock for the budgets: one ms per reading.
double fakeNow = 0;
double tickingClock() { return fakeNow += 1; }

// A walk in steps of any size ends where the seek in one go does: the same
// picture, the same random sequence, and later seeks served by the points it
// saved (a walk from the start, one from a point, and one that is only the
// target frame itself); a step with a time budget ends when the clock says
// so, one frame at least, and the walk still ends on the frame.
TEST(TimelineSeek, AWalkInStepsEndsWhereTheSeekInOneGoDoes) {
  InDataParent inData;
  LeaveOutFromEnvironment mutation;
  std::vector<uint64_t> alone;
  uint32_t randAt900 = 0;
  {
    OfflineTimeline timeline;
    for (uint32_t frame = 0; frame <= 1300; ++frame) {
      timeline.renderNextFrame();
      alone.push_back(frameHash(timeline.shownFrame()));
      if (frame == 900) randAt900 = demoRandState();
    }
  }
  OfflineTimeline timeline;
  TimelineSeek seek(timeline.running());
  struct Case {
    uint32_t target, step;
    double budgetMs;  // 0: no clock; else readings allowed per step (one per frame after the first)
    uint32_t steps;   // the steps the walk takes (0: not checked)
  };
  // The first three go forward from the cursor (the frame after the last
  // walk's), so their steps are known: 901 frames one by one; 60 frames, one
  // a step under the smallest budget; 140 frames, ten a step.
  for (const Case c : {Case{900, 1, 0, 901}, Case{960, 1000, 0.5, 60}, Case{1100, 1000, 9.5, 14}, Case{900, 37, 0, 0},
                       Case{1300, 1000, 0, 1}, Case{1250, 7, 0, 0}, Case{1251, 1, 0, 0}}) {
    seek.startWalk(c.target);
    uint32_t steps = 1;
    for (;;) {
      const bool done = c.budgetMs > 0 ? seek.walk(c.step, tickingClock, fakeNow + c.budgetMs) : seek.walk(c.step);
      if (done) break;
      ++steps;
    }
    if (c.steps > 0) {
      EXPECT_EQ(steps, c.steps) << "target " << c.target << " step " << c.step << " budget " << c.budgetMs;
    }
    if (c.target == 900) {
      EXPECT_EQ(demoRandState(), randAt900) << "step " << c.step;
    }
    seek.presentShown(false);
    EXPECT_EQ(frameHash(timeline.shownFrame()), alone[c.target]) << "target " << c.target << " step " << c.step;
  }
  EXPECT_EQ(seek.preparedFrames(), 1301u);  // the cursor carried along to the farthest walk
  EXPECT_EQ(shownAfterSeek(timeline, seek, 1100), alone[1100]);
}

}  // namespace
}  // namespace virl
