// Dense seeks. In every pattern position: its first frame, the frames just
// before and after it and its middle; also frame 0 and the last frame of the
// show. Each is reached three times: in an ascending pass from the previous
// target (play stands a little before it), in a scrambled pass from a target
// about a third of the show away, before or after it (the stride wraps), and
// from the opening frames. The landing frame and the 30
// frames played after it must hash like the offline render's. A saved point
// that misses a piece of state shows here: after the restore, that piece
// keeps whatever value play had at the origin. Between the frames played
// after a landing, the preparation of later seeks runs as in the player.
// Under the mutation check (seek_test_support.h) it stops at the first wrong frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "gfx/screen.h"
#include "render/offline_timeline.h"
#include "render/render_hashes.h"
#include "seek/timeline_seek.h"
#include "seek_test_support.h"

namespace virl {
namespace {

constexpr uint32_t kPlayedAfter = 30;
constexpr uint32_t kPrepareLead = 2 * kPatternMs / kFramePeriodMs;  // the player's lead

// The targets: frame 0, the last frame and four frames of every position.
std::vector<uint32_t> denseTargets(uint32_t last) {
  std::vector<uint32_t> targets = {0, last};
  for (int32_t p = 1; p <= positionAt(last * kFramePeriodMs); ++p) {
    uint32_t start = 0;  // the position's first frame
    while (positionAt(start * kFramePeriodMs) < p) ++start;
    uint32_t next = start;
    while (next <= last && positionAt(next * kFramePeriodMs) == p) ++next;
    for (uint32_t t : {start - 1, start, start + 1, (start + next) / 2})
      if (t <= last) targets.push_back(t);
  }
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  return targets;
}

struct SeekCase {
  const char* pass;
  uint32_t origin;  // the frame play stood at
  uint32_t target;
};

TEST(TimelineSeekDense, EveryLandingAndThe30FramesAfterItMatchTheOfflineRender) {
  InDataParent inData;
  LeaveOutFromEnvironment mutation;

  OfflineTimeline timeline;
  TimelineSeek seek(timeline.running());  // saved before the first frame, as the player does
  const uint32_t last = seek.lastFrame();
  std::vector<uint64_t> offline;  // the offline render's hash of every frame
  while (timeline.framesRendered() <= last) {
    timeline.renderNextFrame();
    offline.push_back(frameHash(timeline.shownFrame()));
  }

  const std::vector<uint32_t> targets = denseTargets(last);
  ASSERT_GE(targets.size(), 4u * 33u);
  std::vector<uint32_t> order;
  for (uint32_t t : targets) order.push_back(t);                                     // ascending
  const size_t n = targets.size();
  // Scrambled: strides of about a third of the show, forward, then back across the end.
  size_t stride = n / 3 + 1;
  while (std::gcd(stride, n) != 1) ++stride;  // so the pass meets every target once
  for (size_t i = 0, k = n - 1; i < n; ++i, k = (k + stride) % n) order.push_back(targets[k]);
  ASSERT_EQ(order.size(), 2 * n);
  ASSERT_TRUE(std::is_permutation(order.begin() + n, order.end(), targets.begin()));
  // From the start: play stands at the opening frames (whose scene leaves
  // the most behind it: the letterboxed band) and jumps straight to each target.
  for (uint32_t t : targets) {
    order.push_back(0);
    order.push_back(t);
  }

  Production& production = timeline.running();
  uint32_t playing = last;  // the offline render ended there
  int wrong = 0;
  for (size_t i = 0; i < order.size() && (wrong == 0 || !mutation.active); ++i) {
    const SeekCase c{i < n ? "ascending" : i < 2 * n ? "scrambled" : "from the start", playing, order[i]};
    seek.goToFrame(c.target);
    seek.presentShown(false);
    uint32_t frame = c.target;
    for (uint32_t played = 0;; ++played) {
      if (frameHash(timeline.shownFrame()) != offline[frame]) {
        ++wrong;
        ADD_FAILURE() << c.pass << " seek from frame " << c.origin << " to " << c.target << ": frame " << frame
                      << " (" << played << " played after landing) differs";
        break;
      }
      if (played == kPlayedAfter || frame == last) break;
      // Between frames the player prepares seeks ahead of play; that puts the
      // live state aside and back, which must leave play as it was.
      if (played == 0) seek.prepareAhead(frame, kPrepareLead, 1);
      ++frame;
      production.scheduler->drawFrame(frame * kFramePeriodMs);  // as a turn of the player draws it
      Screen::instance()->present();
    }
    playing = frame;
  }
}

}  // namespace
}  // namespace virl
