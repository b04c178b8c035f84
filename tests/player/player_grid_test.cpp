// The player's frames stay on the song's 33 ms grid through pauses, resumes
// and seeks made at any tick between two grid points: every frame it plays
// afterwards is drawn at a song time that is a multiple of 33 ms and equals
// the offline render's frame there, also in the scenes that count frames
// (the opening's feedback zoom, the greets cubes). The player runs on the
// virtual clock, each frame on the first tick its grid point allows.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "player/player.h"
#include "base/ticks.h"
#include "render/offline_timeline.h"
#include "render/render_hashes.h"
#include "support/seek_test_support.h"

namespace virl {
namespace {

// The offline render's frames 0 to last: frame k at song time 33k.
std::vector<uint64_t> offlineHashes(uint32_t last) {
  std::vector<uint64_t> hashes;
  OfflineTimeline timeline;
  while (timeline.framesRendered() <= last) {
    timeline.renderNextFrame();
    hashes.push_back(frameHash(timeline.shownFrame()));
  }
  return hashes;
}

// The player over an offline start-up, driven tick by tick; counts the frames
// it plays that are off the grid or differ from the offline render.
class GridRig {
 public:
  explicit GridRig(const std::vector<uint64_t>& offline) : offline(offline) {}

  FrameScheduler& scheduler() { return *timeline.running().scheduler; }

  // One turn at tick t; checks the frame if the turn drew one.
  void turnAt(uint32_t t) {
    now = t;
    setVirtualTicks(now);
    const uint32_t due = scheduler().timing.nextDueTicks();
    playerTurn(timeline.running(), state);
    if (scheduler().timing.nextDueTicks() != due) check("played");
  }
  // Plays n frames, each on the first tick its grid point allows.
  void play(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t due = scheduler().timing.nextDueTicks() + 1;
      if (due < now && overdue++ < 5) ADD_FAILURE() << "a frame was overdue by " << now - due << " ms";
      turnAt(due < now ? now : due);
    }
  }
  // A turn now without checking its frame (one known to be off the grid).
  void turnUnchecked() { playerTurn(timeline.running(), state); }
  // A turn ms later (while paused it draws nothing).
  void idle(uint32_t ms) { turnAt(now + ms); }
  // An action at `offset` ms after the latest frame's tick (between grid points).
  void actAt(uint32_t offset, PlayerCommand command) {
    now += offset;
    setVirtualTicks(now);
    playerAct(timeline.running(), state, command);
    if (command.action == PlayerAction::SeekMs) check("landed");
  }

  // The sound clock moves the song's start by ms (positive: later).
  void shiftStart(int32_t ms) { moveSongStart(timeline.running(), scheduler().timing.songStartTicks() + static_cast<uint32_t>(ms)); }
  PlayerState& player() { return state; }
  Production& production() { return timeline.running(); }
  uint32_t songMs() { return scheduler().songMs; }
  bool compareFrames = true;  // off after a skip: the history differs from the offline render's
  int offGrid = 0;
  int overdue = 0;
  int wrong = 0;
  int checked = 0;

 private:
  void check(const char* what) {
    ++checked;
    const uint32_t ms = scheduler().songMs;
    const uint32_t frame = ms / kFramePeriodMs;
    if (ms % kFramePeriodMs != 0 && offGrid++ < 5) ADD_FAILURE() << what << " at song time " << ms << ", off the grid";
    if (frame >= offline.size() || !compareFrames) return;
    if (frameHash(timeline.shownFrame()) != offline[frame] && wrong++ < 5)
      ADD_FAILURE() << what << " frame " << frame << " (song time " << ms << ") differs from the offline render";
  }

  const std::vector<uint64_t>& offline;
  InDataParent inData;
  OfflineTimeline timeline;  // the program's start-up on the virtual clock at kOfflineStartTicks
  PlayerState state;
  uint32_t now = kOfflineStartTicks;
};

// Greets (positions 8 to 11) ends at frame 1936; the opening's feedback zoom
// counts frames from frame 0.
constexpr uint32_t kLastChecked = 2000;

TEST(PlayerGrid, PausesAndSeeksAtAnyTickKeepFramesOnTheSongGrid) {
  InDataParent inData;
  const std::vector<uint64_t> offline = offlineHashes(kLastChecked + 40);

  // A column of offsets from the latest frame's tick: just after it, the
  // middle of the period, just before the next grid point.
  struct Case {
    uint32_t offset;
    uint32_t pauseMs;    // how long the pause lasts (0: no pause)
    uint32_t seekToMs;   // where the seek goes (UINT32_MAX: no seek)
    bool seekPaused;     // the seek is made while paused
  };
  constexpr uint32_t kNoSeek = UINT32_MAX;
  const Case cases[] = {
      {1, 250, kNoSeek, false},  {16, 1001, kNoSeek, false}, {32, 40, kNoSeek, false},
      {1, 0, 1400 * 33 + 5, false}, {16, 0, 20 * 33 + 17, false}, {32, 0, 1700 * 33 + 32, false},
      {7, 300, 1500 * 33 + 11, true}, {25, 77, 100 * 33, true},
  };
  {
  GridRig rig(offline);
  rig.play(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " pause " << c.pauseMs << " seek " << c.seekToMs);
    if (c.pauseMs > 0 || c.seekPaused) {
      rig.actAt(c.offset, {PlayerAction::TogglePause, 0});
      if (c.seekPaused) rig.actAt(c.offset, {PlayerAction::SeekMs, c.seekToMs});
      rig.actAt(c.pauseMs, {PlayerAction::TogglePause, 0});
    } else if (c.seekToMs != kNoSeek) {
      rig.actAt(c.offset, {PlayerAction::SeekMs, c.seekToMs});
    }
    rig.play(12);
  }
  EXPECT_EQ(rig.offGrid, 0);
  EXPECT_EQ(rig.overdue, 0);
  EXPECT_EQ(rig.wrong, 0);
  }

  // Ten pauses and ten seeks at random ticks between grid points, mixed, in
  // the opening and in the greets; the frames between them are played.
  GridRig random(offline);
  std::mt19937 generator(20261216);
  auto pick = [&](uint32_t low, uint32_t high) { return std::uniform_int_distribution<uint32_t>(low, high)(generator); };
  random.play(3);
  int pauses = 0, seeks = 0;
  while (pauses < 10 || seeks < 10) {
    const bool seek = seeks < 10 && (pauses >= 10 || pick(0, 1) == 1);
    if (seek) {
      // The opening (frames 0-645) or the greets (1291-1936), any song time in them.
      const uint32_t target = pick(0, 1) == 0 ? pick(0, 645 * 33) : pick(1291 * 33, 1936 * 33 - 1);
      random.actAt(pick(1, 32), {PlayerAction::SeekMs, target});
      ++seeks;
    } else {
      random.actAt(pick(1, 32), {PlayerAction::TogglePause, 0});
      random.idle(pick(1, 900));  // a turn while paused draws nothing
      random.actAt(pick(1, 900), {PlayerAction::TogglePause, 0});
      ++pauses;
    }
    random.play(pick(2, 20));
    // The sound clock between frames: a slew of up to 2 ms either way, or the
    // sound found late (a stall), which holds the picture.
    const uint32_t move = pick(0, 3);
    if (move == 1) random.shiftStart(static_cast<int32_t>(pick(0, 4)) - 2);
    if (move == 2) random.shiftStart(static_cast<int32_t>(pick(34, 400)));
    random.play(pick(2, 20));
    ASSERT_LE(random.songMs(), kLastChecked * kFramePeriodMs);
  }
  EXPECT_GE(random.checked, 200);
  // The manual delay's steps stop at its limits.
  for (int i = 0; i < 101; ++i) playerAct(random.production(), random.player(), {PlayerAction::AudioDelayMore, 0});
  EXPECT_EQ(random.player().audioDelayMs, kAudioDelayLimitMs);
  for (int i = 0; i < 201; ++i) playerAct(random.production(), random.player(), {PlayerAction::AudioDelayLess, 0});
  EXPECT_EQ(random.player().audioDelayMs, -kAudioDelayLimitMs);
  EXPECT_EQ(random.offGrid, 0);
  EXPECT_EQ(random.overdue, 0);
  EXPECT_EQ(random.wrong, 0);
}

// The sound found ahead by more than a frame: the frame of the song time now
// is drawn at once, and from the next one the frames are on the grid again
// (no longer the offline render's: the frames skipped are missing from the
// scenes' history, which is what skipping means).
TEST(PlayerGrid, ASoundAheadByMoreThanAFrameSkipsToTheGrid) {
  InDataParent inData;
  const std::vector<uint64_t> offline = offlineHashes(100);
  GridRig rig(offline);
  rig.play(10);
  const uint32_t before = rig.songMs();
  rig.shiftStart(-500);  // song time 500 ms further
  rig.compareFrames = false;
  rig.turnUnchecked();
  EXPECT_EQ(rig.songMs(), before + 500);  // drawn at once, between grid points
  rig.play(20);
  EXPECT_EQ(rig.offGrid, 0);
  EXPECT_EQ(rig.overdue, 0);
}

}  // namespace
}  // namespace virl
