// The player: the main loop as single turns with a player's keys on top of
// the production's own. A turn draws and presents a frame when the 33 ms grid
// says one is due, then drains the event queue: the production's own events
// (driver/main_loop.h: Escape, `p`, closing the window), Alt+Enter switches
// fullscreen; Space pauses and resumes picture and music, Left and Right jump
// one pattern back or forward and Home goes back to the first frame (each
// once per press, not per key repeat). The desktop loop (runPlayerLoop) runs
// turns and sleeps between them until shortly before the next grid point,
// preparing seeks in the spare time; a browser's timer calls the turns
// instead, waking at each grid point.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/color.h"
#include "seek/timeline_seek.h"

namespace virl {

struct Production;

// What the loop carries from one turn to the next.
struct PlayerState {
  bool quit = false;        // set by the timeline's end or the user; the turn in progress finishes
  bool returnHeld = false;  // Return is down: Alt+Enter switches once per press, not per repeat
  uint32_t heldKeys = 0;    // Space, Left, Right, Home down (bits): one action per press
  bool paused = false;
  uint32_t pausedAtTicks = 0;          // when the pause (or the latest seek during it) began
  std::vector<Rgb565> pausedFrame;     // the frame shown when paused, without "PAUSED"
  std::unique_ptr<TimelineSeek> seek;  // created on the first turn, before the first frame
};

// One turn. Returns false once the show has ended or the user quit (after the
// turn's events have been drained).
bool playerTurn(Production& production, PlayerState& state);

// Milliseconds until the next turn has something to do: 0 when a frame is due
// now; while paused, one frame period (only events can come).
uint32_t msUntilNextFrame(const Production& production, const PlayerState& state);

// Spare time between frames: prepares seeking a little further ahead of play.
// Call when at least kPrepareGapMs remain before the next frame.
void useSpareTime(Production& production, PlayerState& state);
constexpr uint32_t kPrepareGapMs = 16;

// The desktop's real-time loop: turns until the show ends, sleeping between
// them instead of polling. Returns after the last turn. demoMain runs it once
// installed (installMainLoop).
void runPlayerLoop(Production& production);

}  // namespace virl
