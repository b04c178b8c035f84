// The main loop: each turn runs one frame (when the 33 ms grid says one is
// due) and then drains the event queue. Escape released or the window closed
// quits, `p` pressed toggles the debug overlay; the loop ends after the turn
// in which the timeline set its quit bit or the user quit.
// A program that adds its own keys and timing (pausing, seeking, sleeping
// between frames) runs its own loop between startUp and shutDown instead; it
// reuses handleDemoEvent for the keys above.
#pragma once
#include <SDL.h>

namespace virl {

struct Production;
class FrameScheduler;

// The plain loop, until the show ends.
void runMainLoop(Production& production);

// The loop's own events. Returns true when the event asks to quit.
bool handleDemoEvent(const SDL_Event& event, FrameScheduler& scheduler);

}  // namespace virl
