// demoMain: start-up with the loading bar (28 steps), the main loop and the
// orderly shutdown. Every start-up failure prints one line and exits with 1.
// Options (see options.h) pick the window's enlargement or an offline render;
// without any the program plays in a 320x240 window.
#include "driver/demo_main.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/display_loss.h"
#include "driver/loading_console.h"
#include "driver/options.h"
#include "driver/random.h"
#include "render/render_session.h"
#include "driver/tables.h"
#include "driver/ticks.h"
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

// Keyboard and window events of one turn. Alt+Enter switches fullscreen once
// per press: key repeat sends further presses without releases, which the
// held flag ignores.
struct EventState {
  bool quit = false;
  bool returnHeld = false;
};

void handleEvent(const SDL_Event& event, EventState& state, FrameScheduler& scheduler) {
  if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) state.quit = true;
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_p)
    scheduler.debugOverlay = !scheduler.debugOverlay;
  if (event.type == SDL_QUIT) state.quit = true;
  if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_RETURN) {
    const bool pressed = event.type == SDL_KEYDOWN;
    if (pressed && !state.returnHeld && (event.key.keysym.mod & KMOD_ALT))
      Screen::instance()->toggleFullscreen();
    state.returnHeld = pressed;
  }
}

}  // namespace

void startUp(Production& production, Sound sound) {
  Screen* screen = Screen::instance();
  endOnDisplayLoss();  // the window is open: from here a lost display ends the process at once
  LoadingConsole* console = LoadingConsole::instance();
  SongClock::instance();

  production.font = std::make_unique<Font>("data/font.png", 8, 9, -1, 32, 102);
  console->setFont(production.font.get());
  SDL_WM_SetCaption(kWindowTitle, nullptr);
  SDL_EnableKeyRepeat(200, 30);
  console->setCursor(5, 11);
  console->print(kEmptyBar);
  console->setCursor(5, 11);
  console->render(true);

  for (int i = 0; i < 65535; ++i) demoRand();  // advances the sequence the scenes draw from

  buildTables(loadingStep);  // 17 steps

  production.scenes.construct(loadingStep);  // 7 steps between the eight scenes
  screen->clearDepth(100);
  loadingStep();

  production.scheduler = std::make_unique<FrameScheduler>(production.scenes, production.font.get());
  FrameScheduler& scheduler = *production.scheduler;
  scheduler.musicStartTicks = ticksNow();
  loadingStep();

  if (sound == Sound::Play && Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) < 0)
    failWith("Error initializing SDL_mixer: %s\n");
  loadingStep();
  if (sound == Sound::Play) {
    production.music = Mix_LoadMUS(kMusicPath);
    if (!production.music) failWith("Mix_LoadMUS: %s\n");
  }
  scheduler.musicStartTicks = ticksNow();  // song time starts right at playback
  if (sound == Sound::Play) {
    if (Mix_PlayMusic(production.music, -1) == -1) failWith("Mix_PlayMusic: %s\n");
    Mix_Volume(-1, 128);
    Mix_VolumeMusic(128);
  }
  loadingStep();  // the 28th: the bar is full
}

void runMainLoop(Production& production) {
  FrameScheduler& scheduler = *production.scheduler;
  EventState events;
  while (!events.quit) {
    scheduler.runFrame();
    if (scheduler.sceneMask & kMaskQuit) events.quit = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event, events, scheduler);
  }
}

void shutDown(Production& production) {
  production.scenes.destroy();
  production.font.reset();
  if (production.music) {
    Mix_HaltMusic();
    Mix_FreeMusic(production.music);
    Mix_CloseAudio();
    production.music = nullptr;
  }
  LoadingConsole::destroyInstance();
  Screen::destroyInstance();
  SongClock::destroyInstance();
}

int demoMain(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "virl: %s; %s\n", error.c_str(), usageLine());
    return 2;
  }
  if (options.mode == RunMode::Help) {
    std::printf("%s\n%s", usageLine(), helpText());
    return 0;
  }
  if (options.mode != RunMode::Play) return renderMain(options);

  // The window draws into the Screen's own packed buffer so that Alt+Enter can
  // replace the window surface; what the window shows is the same.
  Screen::configure(ScreenMode{.scale = options.scale, .fullscreen = options.fullscreen, .ownBuffer = true});
  Production production;
  startUp(production, Sound::Play);
  runMainLoop(production);
  shutDown(production);
  return 0;
}

}  // namespace virl
