// Frame scheduler and timeline: a fixed 33 ms frame grid, the song clock
// advanced from real song time, the SceneMask chosen from the pattern position,
// the visible scenes' updates then renders in a fixed order, the noise finale,
// the debug overlay and the presentation of the frame.
#pragma once
#include <cstdint>

#include "driver/scene_set.h"

namespace virl {

class Font;

// SceneMask values: exactly one is in effect at a time.
constexpr int32_t kMaskFeedbackSpider = 0x02;  // positions 0-3 and 20-23
constexpr int32_t kMaskGreets = 0x04;          // 8-11
constexpr int32_t kMaskLogoOverlay = 0x10;     // 16-19
constexpr int32_t kMaskFlare = 0x20;           // 28-31
constexpr int32_t kMaskCredits = 0x40;         // 12-15
constexpr int32_t kMaskFlower = 0x80;          // 24-27
constexpr int32_t kMaskTitle = 0x100;          // 4-7
constexpr int32_t kMaskNoise = 0x200;          // 32-34, drawn by the scheduler itself
constexpr int32_t kMaskQuit = INT32_MIN;       // 0x80000000: 35 and later

constexpr uint32_t kFramePeriodMs = 33;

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

class FrameScheduler {
 public:
  FrameScheduler(SceneSet& scenes, const Font* font) : scenes(scenes), font(font) {}

  // Draws and presents one frame when the grid says one is due; returns
  // whether it did.
  bool runFrame();
  // The drawing part of a frame at song time songMs: the song clock, the
  // SceneMask, the scenes' updates and renders and the noise finale; no
  // overlay, nothing presented.
  void drawFrame(uint32_t songMs);
  // The debug overlay over the frame: position and row, frames per second
  // and, while paused, "PAUSED".
  // Milliseconds from now until a frame is due: 0 when runFrame would draw one.
  uint32_t msUntilDue(uint32_t now) const { return nextFrameTicks < now ? 0 : nextFrameTicks - now + 1; }

  uint32_t musicStartTicks = 0;  // tick count when the music started
  uint32_t nextFrameTicks = 0;   // the frame grid: next frame is due once the clock passes it
  uint32_t songMs = 0;           // song time of the latest frame
  int32_t sceneMask = 1;         // 1 selects nothing and differs from every timeline value
  int32_t noiseBrightness = 0;   // bit mask for the finale's random greys
  bool debugOverlay = false;     // toggled by the p key
  bool paused = false;           // the player paused the show: the overlay says so
  void drawOverlay();

 private:
  void drawNoise();

  SceneSet& scenes;
  const Font* font;
};

}  // namespace virl
