// The offline timeline: the program's own start-up and frames on a virtual
// clock that the caller advances, so frame k is rendered at song time k * 33 ms
// exactly as the program would show it if every frame were on time. Runs on a
// hidden Screen and without a sound device. Used by the offline renderer and
// by the hash runs of both the desktop and the browser build.
#pragma once
#include <cstdint>

#include "driver/demo_main.h"
#include "gfx/screen.h"

namespace virl {

// Virtual tick count during start-up. Frame k runs at tick 1 + 33k: the frame
// grid (due once nextFrameTicks = 33k lies below the clock) releases exactly
// one frame, and song time is 1 + 33k - musicStartTicks = 33k.
constexpr uint32_t kOfflineStartTicks = 1;

class OfflineTimeline {
 public:
  // Runs the start-up (loading bar on the hidden surface, no sound).
  OfflineTimeline();
  // Runs the shutdown and returns the tick source to SDL's clock.
  ~OfflineTimeline();
  OfflineTimeline(const OfflineTimeline&) = delete;
  OfflineTimeline& operator=(const OfflineTimeline&) = delete;

  // Renders and presents the next frame of the timeline.
  void renderNextFrame();
  // Frames rendered so far; the latest is frame framesRendered() - 1.
  uint32_t framesRendered() const { return frames; }
  uint32_t songMs() const { return production.scheduler->songMs; }
  int32_t sceneMask() const { return production.scheduler->sceneMask; }
  // True once the latest frame has set the quit bit: the timeline is over.
  bool ended() const { return (production.scheduler->sceneMask & kMaskQuit) != 0; }
  // The latest frame as the window would show it.
  FrameView shownFrame() const { return Screen::instance()->shownFrame(); }
  // The production behind the timeline (for seeking in it).
  Production& running() { return production; }

 private:
  Production production;
  uint32_t frames = 0;
};

// The frame shown at a song time.
inline uint32_t frameAtSongMs(uint32_t songMs) { return songMs / kFramePeriodMs; }

// The hash run: reads the hash list at listPath, renders the timeline up to
// its last listed frame and writes the list to standard output with the hash
// of every listed frame. Returns the exit status: 1 with one line on standard
// error for a list that cannot be read, holds a line of another form or names
// a time past the end (standard output stays empty); a data file that fails
// to load ends the process with "error loading" as at every start-up.
int runHashList(const char* listPath);

}  // namespace virl
