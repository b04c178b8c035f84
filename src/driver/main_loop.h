// The main loop as single turns. A turn draws and presents a frame when the
// 33 ms grid says one is due, then drains the event queue: Escape released or
// the window closed quits, `p` pressed toggles the debug overlay, Alt+Enter
// switches fullscreen. The desktop loop (runMainLoop) runs turns and sleeps
// between them until shortly before the next grid point; a browser calls one
// turn per animation frame instead.
#pragma once
#include <cstdint>

namespace virl {

struct Production;

// What the loop carries from one turn to the next.
struct LoopState {
  bool quit = false;        // set by the timeline's end or the user; the turn in progress finishes
  bool returnHeld = false;  // Return is down: Alt+Enter switches once per press, not per repeat
};

// One turn. Returns false once the show has ended or the user quit (after the
// turn's events have been drained).
bool mainLoopTurn(Production& production, LoopState& state);

// Milliseconds until the next frame is due on the grid: 0 when one is due now.
uint32_t msUntilNextFrame(const Production& production);

// The desktop's real-time loop: turns until the show ends, sleeping between
// them instead of polling. Returns after the last turn.
void runMainLoop(Production& production);

}  // namespace virl
