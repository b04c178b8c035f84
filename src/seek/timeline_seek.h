// Seeking in the timeline. The picture after a seek is exactly the frame the
// offline render shows at the target song time: frame k of that render runs at
// song time 33k after frames 0..k-1, and scenes carry state from frame to
// frame and draw from the shared random sequence, so the target is reached by
// drawing the frames before it (without presenting them) from a saved point.
// Points are saved at the first frame of every half pattern (rows 0 and 64 of
// every position). Saving them all by replaying from the start would take
// seconds, so the player prepares them ahead of play in the idle time between
// frames (prepareAhead): it puts the live state aside, advances a replay
// cursor by a few frames, and puts the live state back. A seek then draws at
// most about half a pattern of frames (81).
// The window shows each row as the latest present that copied it, so the
// replay also keeps that picture (`shown`) and saves it with every point.
// Invariant: points[i], when saved, holds the state just before the first
// frame k whose song time 33k lies in half pattern i (position i / 2, rows
// from 64 * (i % 2)); cursor holds the state just before frame cursorFrame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "seek/timeline_state.h"
#include "sync/pattern_layout.h"

namespace virl {

struct Production;

// The length of one pattern in whole milliseconds, rounded: 128 rows of 41.6 ms.
constexpr uint32_t kPatternMs = (kRowsPerPattern * kRowMicros + 500) / 1000;
static_assert(kPatternMs == 5325);

// A clock for the time budgets of prepareAhead and walk: ms on any steady scale.
using BudgetClock = double (*)();

class TimelineSeek {
 public:
  // Saves the start of the timeline: call right after start-up, before the first frame.
  explicit TimelineSeek(Production& production);

  // The last frame a seek goes to: the one before the frame that ends the show.
  uint32_t lastFrame() const { return frameCount - 2; }
  // The frame the offline render shows at song time ms (the latest frame at or
  // before it), at most lastFrame().
  uint32_t frameAt(uint32_t ms) const;

  // Replaces the production's state by the timeline just after frame target
  // was drawn; the frame is in the screen's pixels, not yet presented.
  void goToFrame(uint32_t target);
  // goToFrame in steps, for a long way drawn between a browser's turns (a
  // link start): startWalk puts the production at the saved point nearest
  // before target; each walk draws up to maxFrames more frames towards it and
  // returns true once the target is drawn, the production then standing as
  // goToFrame leaves it. Between the steps the production's state is the
  // walk's: nothing else may draw, seek or prepare.
  // With a clock, a step also ends once the clock reads untilMs or later
  // (checked after each frame, so a step is one frame at least).
  void startWalk(uint32_t target);
  bool walk(uint32_t maxFrames, BudgetClock clock = nullptr, double untilMs = 0);
  // Shows the picture the window would show after that frame (rows outside
  // the frame's dirty band are those of earlier frames), with the debug
  // overlay over it when asked; the screen's pixels stay as they are.
  void presentShown(bool withOverlay);

  // Uses idle time: while the cursor is less than `lead` frames ahead of
  // frame `liveFrame`, draws up to maxFrames more timeline frames on the
  // cursor, saving pattern starts as it passes them. The production's live
  // state is the same afterwards. Returns the frames drawn. With a clock the
  // drawing also ends once it reads untilMs (after a frame at least).
  uint32_t prepareAhead(uint32_t liveFrame, uint32_t lead, uint32_t maxFrames, BudgetClock clock = nullptr,
                        double untilMs = 0);

  // Frames already covered by saved points (for tests and the benchmark).
  uint32_t preparedFrames() const { return cursorFrame; }
  // Bytes held by the saved points (half-pattern starts and the cursor).
  size_t savedBytes() const;

 private:
  // Draws frames from..to-1 on the production's current state, saving any
  // half-pattern start not yet saved; with a clock it stops early once the
  // clock reads untilMs. Returns the frame after the last one drawn.
  uint32_t drawFrames(uint32_t from, uint32_t to, BudgetClock clock = nullptr, double untilMs = 0);
  // Restores the saved point nearest at or before target (a half-pattern
  // start or the cursor) into the production; returns its frame.
  uint32_t restoreNearest(uint32_t target);
  // After frame target was drawn: a seek past the prepared frames carries
  // the preparation along with it.
  void carryCursor(uint32_t target);

  Production& production;
  uint32_t frameCount;                      // frames of the whole timeline
  std::vector<TimelineState> points;        // one slot per half pattern
  std::vector<uint32_t> pointFrame;         // first frame of each half pattern
  TimelineState cursor;                     // the prepared state just before cursorFrame
  uint32_t cursorFrame = 0;
  uint32_t walkFrame = 0, walkTarget = 0;   // a walk's next frame to draw and its target
  TimelineState aside;                      // the live state while prepareAhead runs
  std::vector<Rgb565> shown;                // the window's picture along the replay
  std::vector<Rgb565> frameAside;           // the screen's pixels while presentShown runs
};

}  // namespace virl
