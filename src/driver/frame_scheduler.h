// Frame scheduler and timeline: a fixed 33 ms frame grid, the song clock
// advanced from real song time, the SceneMask chosen from the pattern position,
// the visible scenes' updates then renders in a fixed order, the noise finale,
// the debug overlay and the presentation of the frame.
#pragma once
#include <cstdint>

#include "base/moving_state.h"
#include "driver/scene_set.h"
#include "driver/song_timing.h"

namespace virl {

class Font;

// The SceneMask for a pattern position.
int32_t sceneMaskFor(int32_t position);
// The song clock's pattern position at song time ms.
int32_t positionAt(uint32_t ms);
// Number of frames on a timeline whose frame k has song time 33k, from song
// time 0 to the frame that sets the quit bit, inclusive.
uint32_t timelineFrameCount();
// The noise finale's brightness mask after a frame at (position, row); before
// position 32 it keeps its previous value.
int32_t noiseBrightnessFor(int32_t position, int32_t row, int32_t previous);

// The scheduler's moving fields: what the timeline's frames change (see
// base/moving_state.h). A saved point copies them whole.
struct FrameSchedulerState {
  uint32_t songMs = 0;          // song time of the latest frame
  int32_t sceneMask = 1;        // 1 selects nothing and differs from every timeline value
  int32_t noiseBrightness = 0;  // bit mask for the finale's random greys
  int32_t reserved = 0;         // no padding bytes
};
static_assert(kMovingBase<FrameSchedulerState>);

// The player's switches over the picture: they belong to the player, not to
// a point of the timeline, and a saved point leaves them alone.
struct FrameSwitches {
  bool debugOverlay = false;  // toggled by the p key
  uint8_t reserved[7] = {};   // no padding bytes
  char overlayNote[32] = {};  // a line the player adds to the overlay (empty: none)
};
static_assert(kMovingBase<FrameSwitches>);

class FrameScheduler : public FrameSchedulerState, public FrameSwitches {
 public:
  FrameScheduler(SceneSet& scenes, const Font* font) : scenes(scenes), font(font) {}

  // Song time and the frame grid (song_timing.h): the only place they change.
  SongTiming timing;

  // Draws and presents one frame when the grid says one is due; returns
  // whether it did.
  bool runFrame();
  // The drawing part of a frame at song time songMs: the song clock, the
  // SceneMask, the scenes' updates and renders and the noise finale; no
  // overlay, nothing presented.
  void drawFrame(uint32_t songMs);

  // What a saved point copies: the state, not the timing.
  template <class Visitor>
  void visitMoving(Visitor& visitor) {
    visitor.whole(static_cast<FrameSchedulerState&>(*this), "FrameSchedulerState");
  }

  // The debug overlay over the frame: position and row, frames per second,
  // the player's note (overlayNote) and, while the timing is paused, "PAUSED".
  void drawOverlay();

 private:
  void drawNoise();

  SceneSet& scenes;
  const Font* font;
};

// Tripwire: a FrameScheduler is its state, its switches, its timing, the
// scenes and the font. A new member changes the size: a field that frames
// change goes in FrameSchedulerState, the player's switches in FrameSwitches,
// song time and the grid in SongTiming.
static_assert(sizeof(SongTiming) % alignof(void*) == 0);
static_assert(sizeof(FrameScheduler) ==
              sizeof(FrameSchedulerState) + sizeof(FrameSwitches) + sizeof(SongTiming) + 2 * sizeof(void*));

}  // namespace virl
