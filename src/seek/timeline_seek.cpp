// Timeline seeking from saved pattern starts and the preparation that saves
// them between frames.
#include "seek/timeline_seek.h"

#include <algorithm>

#include "driver/demo_main.h"
#include "gfx/screen.h"

namespace virl {

TimelineSeek::TimelineSeek(Production& production)
    : production(production), frameCount(timelineFrameCount()) {
  const int32_t positions = positionAt((frameCount - 2) * kFramePeriodMs) + 1;  // up to lastFrame()
  patternStarts.resize(static_cast<size_t>(positions));
  patternStartFrame.assign(static_cast<size_t>(positions), 0);
  for (uint32_t k = frameCount - 1; k-- > 0;)  // downwards: the first frame of each position wins
    patternStartFrame[static_cast<size_t>(positionAt(k * kFramePeriodMs))] = k;
  shown.assign(Screen::instance()->pixels, Screen::instance()->pixels + kScreenPixels);
  frameAside.assign(kScreenPixels, 0);
  patternStarts[0].save(production, &shown);
  cursor.save(production, &shown);
}

uint32_t TimelineSeek::frameAt(uint32_t ms) const {
  const uint32_t frame = ms / kFramePeriodMs;
  return frame < lastFrame() ? frame : lastFrame();
}

void TimelineSeek::drawFrames(uint32_t from, uint32_t to) {
  FrameScheduler& scheduler = *production.scheduler;
  for (uint32_t k = from; k < to; ++k) {
    const size_t p = static_cast<size_t>(positionAt(k * kFramePeriodMs));
    if (p < patternStarts.size() && patternStartFrame[p] == k && patternStarts[p].empty())
      patternStarts[p].save(production, &shown);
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
}

void TimelineSeek::presentShown(bool withOverlay) {
  Screen* screen = Screen::instance();
  std::copy(screen->pixels, screen->pixels + kScreenPixels, frameAside.begin());
  std::copy(shown.begin(), shown.end(), screen->pixels);
  if (withOverlay) production.scheduler->drawOverlay();
  screen->fullUpdate = true;
  screen->present();
  std::copy(frameAside.begin(), frameAside.end(), screen->pixels);
}

void TimelineSeek::goToFrame(uint32_t target) {
  if (target > lastFrame()) target = lastFrame();
  // The nearest saved point at or before the target: a pattern start or the cursor.
  uint32_t from = 0;
  const TimelineState* start = &patternStarts[0];
  for (size_t p = 0; p < patternStarts.size(); ++p) {
    if (patternStartFrame[p] > target) break;
    if (!patternStarts[p].empty()) {
      from = patternStartFrame[p];
      start = &patternStarts[p];
    }
  }
  if (cursorFrame <= target && cursorFrame > from) {
    from = cursorFrame;
    start = &cursor;
  }
  start->restore(production, &shown);
  drawFrames(from, target + 1);
  // A seek past the prepared frames carries the preparation along with it.
  if (target + 1 > cursorFrame) {
    cursor.save(production, &shown);
    cursorFrame = target + 1;
  }
}

size_t TimelineSeek::savedBytes() const {
  size_t bytes = cursor.sizeBytes() + aside.sizeBytes();
  for (const TimelineState& point : patternStarts) bytes += point.sizeBytes();
  return bytes;
}

uint32_t TimelineSeek::prepareAhead(uint32_t liveFrame, uint32_t lead, uint32_t maxFrames) {
  if (cursorFrame >= frameCount - 1 || cursorFrame >= liveFrame + lead || maxFrames == 0) return 0;
  uint32_t to = cursorFrame + maxFrames;
  if (to > frameCount - 1) to = frameCount - 1;
  aside.save(production);  // the window's picture is the live one: not needed
  cursor.restore(production, &shown);
  drawFrames(cursorFrame, to);
  cursor.save(production, &shown);
  aside.restore(production);
  const uint32_t drawn = to - cursorFrame;
  cursorFrame = to;
  return drawn;
}

}  // namespace virl
