// Keys in the main loop, with the key repeat that start-up turns on: `p`
// toggles the debug overlay on every press (a held key's repeats are further
// presses) and never on a release; Space pauses on a press, and its repeats
// and release change nothing. The player's seek keys move the shown frame.
// A page's actions for the overlay and the end do what `p` and a released
// Escape do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "player/player.h"
#include "driver/frame_scheduler.h"
#include "base/ticks.h"
#include "gfx/screen.h"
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
      EXPECT_EQ(playerPaused(production), step.pausedAfter) << "step " << index;
      ++index;
    }
  }
  std::filesystem::current_path(previous);
}

// The player's keys while paused, each pressed and released: Home, one frame
// forward and back (never before the first frame), a tenth of the show, k to
// go on playing (where ',' and '.' do nothing), and m muting and unmuting.
TEST(MainLoopKeys, PlayerKeysMoveTheShownFrame) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(VIRL_DATA_DIR).parent_path());
  {
    OfflineTimeline timeline;
    Production& production = timeline.running();
    PlayerState state;
    playerTurn(production, state);
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    pushKey(SDL_KEYUP, SDLK_SPACE);
    playerTurn(production, state);
    ASSERT_TRUE(playerPaused(production));
    const uint32_t showFrames = state.seek->lastFrame() + 1;
    const uint32_t tenth = showFrames * kFramePeriodMs / 10;  // song ms of 10 %
    struct Step {
      SDLKey key;
      bool pausedAfter;
      uint32_t frameAfter;  // kAny: checked apart
      bool mutedAfter;
    };
    constexpr uint32_t kAny = UINT32_MAX;
    const Step steps[] = {
        {SDLK_HOME, true, 0, false},
        {SDLK_PERIOD, true, 1, false},
        {SDLK_PERIOD, true, 2, false},
        {SDLK_COMMA, true, 1, false},
        {SDLK_COMMA, true, 0, false},
        {SDLK_COMMA, true, 0, false},     // the first frame has none before it
        {SDLK_1, true, kAny, false},      // 10 %: the grid frame at or before it
        {SDLK_m, true, kAny, true},
        {SDLK_k, false, kAny, true},      // playing again
        {SDLK_m, false, kAny, false},
    };
    int index = 0;
    for (const Step& step : steps) {
      pushKey(SDL_KEYDOWN, step.key);
      pushKey(SDL_KEYDOWN, step.key);  // a repeat: acts once
      pushKey(SDL_KEYUP, step.key);
      EXPECT_TRUE(playerTurn(production, state)) << "step " << index;
      EXPECT_EQ(playerPaused(production), step.pausedAfter) << "step " << index;
      EXPECT_EQ(production.music.muted(), step.mutedAfter) << "step " << index;
      if (step.frameAfter != kAny) {
        EXPECT_EQ(shownFrame(production), step.frameAfter) << "step " << index;
      }
      if (step.key == SDLK_1) {
        const uint32_t ms = shownFrame(production) * kFramePeriodMs;
        EXPECT_LE(ms, tenth);
        EXPECT_GT(ms + kFramePeriodMs, tenth);
      }
      ++index;
    }
    // While playing, a frame step is ignored: the picture is where play put it.
    const uint32_t before = production.scheduler->songMs;
    pushKey(SDL_KEYDOWN, SDLK_COMMA);
    pushKey(SDL_KEYUP, SDLK_COMMA);
    SongTiming& timing = production.scheduler->timing;
    timing.moveSongStart(timing.songStartTicks() + 1'000'000, ticksNow());  // no frame due in this turn
    playerTurn(production, state);
    EXPECT_EQ(production.scheduler->songMs, before);
  }
  std::filesystem::current_path(previous);
}

// The page's overlay action toggles it as `p` does, while paused redrawing
// the paused frame with it and without it again; its end action ends the
// show after the turn in progress.
TEST(MainLoopKeys, PageOverlayAndQuitActions) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(VIRL_DATA_DIR).parent_path());
  {
    OfflineTimeline timeline;
    Production& production = timeline.running();
    PlayerState state;
    playerTurn(production, state);
    playerAct(production, state, {PlayerAction::ToggleOverlay, 0});
    EXPECT_TRUE(production.scheduler->debugOverlay);
    playerAct(production, state, {PlayerAction::ToggleOverlay, 0});
    EXPECT_FALSE(production.scheduler->debugOverlay);

    playerAct(production, state, {PlayerAction::TogglePause, 0});
    ASSERT_TRUE(playerPaused(production));
    const Screen* screen = Screen::instance();
    const std::vector<Rgb565> plain(screen->pixels, screen->pixels + kScreenPixels);
    playerAct(production, state, {PlayerAction::ToggleOverlay, 0});
    EXPECT_TRUE(production.scheduler->debugOverlay);
    EXPECT_FALSE(std::equal(plain.begin(), plain.end(), screen->pixels)) << "the overlay is drawn over the paused frame";
    playerAct(production, state, {PlayerAction::ToggleOverlay, 0});
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), screen->pixels)) << "the paused frame comes back as it was";

    EXPECT_TRUE(playerTurn(production, state));
    playerAct(production, state, {PlayerAction::Quit, 0});
    EXPECT_FALSE(playerTurn(production, state));
  }
  std::filesystem::current_path(previous);
}

// seekTarget names the frame each seek action then lands on, paused and
// playing, and says false for what does not seek now (a browser walks to
// that frame before the seek, so a wrong target would draw the wrong way).
TEST(MainLoopKeys, SeekTargetIsWhereTheSeekLands) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(VIRL_DATA_DIR).parent_path());
  {
    OfflineTimeline timeline;
    Production& production = timeline.running();
    PlayerState state;
    playerTurn(production, state);
    struct Case {
      PlayerCommand command;
      bool paused;
      bool seeks;
    };
    const Case cases[] = {
        {{PlayerAction::SeekMs, 40'000}, false, true},
        {{PlayerAction::PatternForward, 0}, false, true},
        {{PlayerAction::PatternBack, 0}, false, true},
        {{PlayerAction::Tenth, 7}, false, true},
        {{PlayerAction::Tenth, 10}, false, false},
        {{PlayerAction::Last, 0}, false, true},
        {{PlayerAction::First, 0}, false, true},
        {{PlayerAction::FrameForward, 0}, false, false},  // a frame step only while paused
        {{PlayerAction::SeekMs, 12'345}, true, true},
        {{PlayerAction::FrameForward, 0}, true, true},
        {{PlayerAction::FrameBack, 0}, true, true},
        {{PlayerAction::First, 0}, true, true},
        {{PlayerAction::FrameBack, 0}, true, false},  // none before the first frame
        {{PlayerAction::ToggleMute, 0}, true, false},
        {{PlayerAction::TogglePause, 0}, true, false},
    };
    int index = 0;
    for (const Case& c : cases) {
      if (playerPaused(production) != c.paused) playerAct(production, state, {PlayerAction::TogglePause, 0});
      ASSERT_EQ(playerPaused(production), c.paused) << "case " << index;
      uint32_t frame = UINT32_MAX;
      const uint32_t shownBefore = shownFrame(production);
      EXPECT_EQ(seekTarget(production, state, c.command, frame), c.seeks) << "case " << index;
      playerAct(production, state, c.command);
      if (c.seeks) {
        EXPECT_EQ(shownFrame(production), frame) << "case " << index;
      } else if (c.command.action != PlayerAction::TogglePause) {
        EXPECT_EQ(shownFrame(production), shownBefore) << "case " << index;
      }
      ++index;
    }
  }
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace virl
