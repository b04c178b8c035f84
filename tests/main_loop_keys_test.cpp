// Keys in the main loop, with the key repeat that start-up turns on: `p`
// toggles the debug overlay on every press (a held key's repeats are further
// presses) and never on a release; Space pauses on a press, and its repeats
// and release change nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/player.h"
#include "render/render_session.h"

namespace virl {
namespace {

struct KeyStep {
  Uint8 type;  // SDL_KEYDOWN or SDL_KEYUP
  SDLKey key;
  bool overlayAfter;
  bool pausedAfter;
};

void pushKey(Uint8 type, SDLKey key) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  ASSERT_EQ(SDL_PushEvent(&event), 0);
}

TEST(MainLoopKeys, PressesActAndReleasesDoNot) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(VIRL_DATA_DIR).parent_path());
  {
    OfflineTimeline timeline;  // the program's start-up, key repeat included
    int delay = 0, interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 200);
    EXPECT_EQ(interval, 30);

    Production& production = timeline.running();
    PlayerState state;
    const KeyStep steps[] = {
        {SDL_KEYDOWN, SDLK_p, true, false},       // press: on
        {SDL_KEYUP, SDLK_p, true, false},         // release: stays on
        {SDL_KEYDOWN, SDLK_p, false, false},      // press: off
        {SDL_KEYDOWN, SDLK_p, true, false},       // held: a repeat toggles again
        {SDL_KEYDOWN, SDLK_p, false, false},      // and again
        {SDL_KEYUP, SDLK_p, false, false},        // release: stays off
        {SDL_KEYDOWN, SDLK_SPACE, false, true},   // press: paused
        {SDL_KEYDOWN, SDLK_SPACE, false, true},   // repeat: still paused
        {SDL_KEYDOWN, SDLK_p, true, true},        // the overlay still toggles while paused
        {SDL_KEYUP, SDLK_SPACE, true, true},      // release: still paused
        {SDL_KEYDOWN, SDLK_SPACE, true, false},   // next press: playing
        {SDL_KEYUP, SDLK_p, true, false},
    };
    int index = 0;
    for (const KeyStep& step : steps) {
      pushKey(step.type, step.key);
      EXPECT_TRUE(playerTurn(production, state)) << "step " << index;
      EXPECT_EQ(production.scheduler->debugOverlay, step.overlayAfter) << "step " << index;
      EXPECT_EQ(state.paused, step.pausedAfter) << "step " << index;
      ++index;
    }
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace virl
