// demoMain: start-up with the loading bar (28 steps), the main loop and the
// orderly shutdown. Every start-up failure prints one line and exits with 1.
#include "driver/demo_main.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "driver/frame_scheduler.h"
#include "driver/loading_console.h"
#include "driver/random.h"
#include "driver/scene_set.h"
#include "driver/tables.h"
#include "driver/ticks.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kWindowTitle = "VIRL by quastel";
constexpr const char* kMusicPath = "data/tirrowave.ogg";
constexpr const char* kEmptyBar = "abbbbbbbbbbbbbbbbbbbbbbbbbbc";  // 28 cells

void loadingStep() { LoadingConsole::instance()->step(); }

[[noreturn]] void failWith(const char* format) {
  std::printf(format, SDL_GetError());
  std::exit(1);
}

}  // namespace

int demoMain(int, char**) {
  Screen* screen = Screen::instance();
  LoadingConsole* console = LoadingConsole::instance();
  SongClock::instance();
  bool quit = false;

  auto font = std::make_unique<Font>("data/font.png", 8, 9, -1, 32, 102);
  console->setFont(font.get());
  SDL_WM_SetCaption(kWindowTitle, nullptr);
  SDL_EnableKeyRepeat(200, 30);
  console->setCursor(5, 11);
  console->print(kEmptyBar);
  console->setCursor(5, 11);
  console->render(true);

  for (int i = 0; i < 65535; ++i) demoRand();  // advances the sequence the scenes draw from

  buildTables(loadingStep);  // 17 steps

  SceneSet scenes;
  scenes.construct(loadingStep);  // 7 steps between the eight scenes
  screen->clearDepth(100);
  loadingStep();

  FrameScheduler scheduler(scenes, font.get());
  scheduler.musicStartTicks = ticksNow();
  loadingStep();

  if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0) failWith("Error initializing SDL_mixer: %s\n");
  loadingStep();
  Mix_Music* music = Mix_LoadMUS(kMusicPath);
  if (!music) failWith("Mix_LoadMUS: %s\n");
  scheduler.musicStartTicks = ticksNow();  // song time starts right at playback
  if (Mix_PlayMusic(music, -1) == -1) failWith("Mix_PlayMusic: %s\n");
  Mix_Volume(-1, 128);
  Mix_VolumeMusic(128);
  loadingStep();  // the 28th: the bar is full

  while (!quit) {
    scheduler.runFrame();
    if (scheduler.sceneMask & kMaskQuit) quit = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) quit = true;
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p)
        scheduler.debugOverlay = !scheduler.debugOverlay;
      if (event.type == SDL_QUIT) quit = true;
    }
  }

  scenes.destroy();
  font.reset();
  Mix_HaltMusic();
  Mix_FreeMusic(music);
  Mix_CloseAudio();
  LoadingConsole::destroyInstance();
  Screen::destroyInstance();
  SongClock::destroyInstance();
  return 0;
}

}  // namespace virl
