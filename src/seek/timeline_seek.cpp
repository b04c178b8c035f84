// Timeline seeking from saved pattern starts and the preparation that saves
// them between frames.
#include "seek/timeline_seek.h"

#include <algorithm>

#include "driver/demo_main.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

// The half pattern of song time ms: position * 2, plus 1 from row 64 on.
size_t halfPatternAt(uint32_t ms) {
  SongClock probe(nullptr);  // the clock's own arithmetic; no pattern data needed
  probe.advance(ms);
  return static_cast<size_t>(probe.position()) * 2 + (probe.row() >= kRowsPerPattern / 2 ? 1 : 0);
}

}  // namespace

TimelineSeek::TimelineSeek(Production& production)
    : production(production), frameCount(timelineFrameCount()) {
  // Index of the half pattern holding lastFrame(), plus one. The unsigned subtraction needs a
  // timeline of at least two frames.
  const size_t halves = halfPatternAt((frameCount - 2) * kFramePeriodMs) + 1;  // up to lastFrame()
  points.resize(halves);
  pointFrame.assign(halves, 0);
  // The test runs before the decrement, so the body sees frameCount - 2 first and 0 last.
  for (uint32_t k = frameCount - 1; k-- > 0;)  // downwards: the first frame of each half pattern wins
    pointFrame[halfPatternAt(k * kFramePeriodMs)] = k;
  shown.assign(Screen::instance()->pixels, Screen::instance()->pixels + kScreenPixels);
  frameAside.assign(kScreenPixels, 0);
  // Slot 0 is filled before anything is drawn, so restoreNearest has a point to fall back on for
  // every target.
  points[0].save(production, &shown);
  cursor.save(production, &shown);
}

uint32_t TimelineSeek::frameAt(uint32_t ms) const {
  // Rounds down: with 33 ms frames, 100 ms gives frame 3, which runs at 99 ms.
  const uint32_t frame = ms / kFramePeriodMs;
  return frame < lastFrame() ? frame : lastFrame();
}

uint32_t TimelineSeek::drawFrames(uint32_t from, uint32_t to, BudgetClock clock, double untilMs) {
  FrameScheduler& scheduler = *production.scheduler;
  for (uint32_t k = from; k < to; ++k) {
    // The k > from test lets one frame through even when the time is already up, so repeated calls
    // make progress.
    if (clock && k > from && clock() >= untilMs) return k;
    const size_t i = halfPatternAt(k * kFramePeriodMs);
    // Must come before drawFrame: a point holds the state its frame starts from.
    if (i < points.size() && pointFrame[i] == k && points[i].empty()) points[i].save(production, &shown);
    scheduler.drawFrame(k * kFramePeriodMs);
    // What presenting the frame would do: copy its rows, then clear fullUpdate.
    Screen* screen = Screen::instance();
    int32_t top = 0, rows = 0;
    screen->rowsToPresent(top, rows);
    if (rows > 0)
      std::copy(screen->pixels + top * kScreenWidth, screen->pixels + (top + rows) * kScreenWidth,
                shown.begin() + top * kScreenWidth);
    screen->fullUpdate = false;
  }
  return to;
}

void TimelineSeek::presentShown(bool withOverlay) {
  Screen* screen = Screen::instance();
  // The pixels go back afterwards because scenes leave some rows undrawn, so later frames build on
  // what is there.
  std::copy(screen->pixels, screen->pixels + kScreenPixels, frameAside.begin());
  std::copy(shown.begin(), shown.end(), screen->pixels);
  if (withOverlay) production.scheduler->drawOverlay();
  screen->fullUpdate = true;
  screen->present();
  std::copy(frameAside.begin(), frameAside.end(), screen->pixels);
}

uint32_t TimelineSeek::restoreNearest(uint32_t target) {
  uint32_t from = 0;
  const TimelineState* start = &points[0];
  for (size_t i = 0; i < points.size(); ++i) {
    // pointFrame rises with i, so no later slot can qualify. Slots not yet saved are skipped,
    // which leaves the latest filled one.
    if (pointFrame[i] > target) break;
    if (!points[i].empty()) {
      from = pointFrame[i];
      start = &points[i];
    }
  }
  // A cursor at target itself still serves, since that frame is yet to be drawn; one beyond it
  // cannot be run backwards.
  if (cursorFrame <= target && cursorFrame > from) {
    from = cursorFrame;
    start = &cursor;
  }
  start->restore(production, &shown);
  return from;
}

void TimelineSeek::carryCursor(uint32_t target) {
  // The cursor only moves forward; a seek to an earlier frame leaves it alone.
  if (target + 1 > cursorFrame) {
    cursor.save(production, &shown);
    cursorFrame = target + 1;
  }
}

void TimelineSeek::goToFrame(uint32_t target) {
  if (target > lastFrame()) target = lastFrame();
  // The restore runs first, as an argument, and returns a frame no later than target, so target
  // itself is always drawn.
  drawFrames(restoreNearest(target), target + 1);
  carryCursor(target);
}

void TimelineSeek::startWalk(uint32_t target) {
  walkTarget = target > lastFrame() ? lastFrame() : target;
  walkFrame = restoreNearest(walkTarget);
}

bool TimelineSeek::walk(uint32_t maxFrames, BudgetClock clock, double untilMs) {
  // Compares the frames left: from frame 81 to target 100 with maxFrames 8, the steps end before
  // 89, 97 and 101.
  const uint32_t to = walkTarget + 1 - walkFrame > maxFrames ? walkFrame + maxFrames : walkTarget + 1;
  walkFrame = drawFrames(walkFrame, to, clock, untilMs);
  if (walkFrame <= walkTarget) return false;
  carryCursor(walkTarget);
  return true;
}

size_t TimelineSeek::savedBytes() const {
  size_t bytes = cursor.sizeBytes() + aside.sizeBytes();
  for (const TimelineState& point : points) bytes += point.sizeBytes();
  return bytes;
}

uint32_t TimelineSeek::prepareAhead(uint32_t liveFrame, uint32_t lead, uint32_t maxFrames, BudgetClock clock,
                                    double untilMs) {
  if (cursorFrame >= frameCount - 1 || cursorFrame >= liveFrame + lead || maxFrames == 0) return 0;
  uint32_t to = cursorFrame + maxFrames;
  if (to > frameCount - 1) to = frameCount - 1;
  // Saved without shown, so it must be restored without it too. shown is left holding the cursor's
  // picture, so presentShown belongs after a seek and before the next call here.
  aside.save(production);  // the window's picture is the live one: not needed
  cursor.restore(production, &shown);
  // May return less than asked when the clock runs out; the cursor is then saved at the frame
  // actually reached.
  to = drawFrames(cursorFrame, to, clock, untilMs);
  cursor.save(production, &shown);
  aside.restore(production);
  const uint32_t drawn = to - cursorFrame;
  cursorFrame = to;
  return drawn;
}

}  // namespace virl
