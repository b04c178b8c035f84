// demoMain: start-up with the loading bar (28 steps), the main loop and the
// orderly shutdown. Every start-up failure prints one line and exits with 1.
// Options (see options.h) pick the window's enlargement or an offline render;
// without any the program plays in a 320x240 window. The data folder is
// looked for as data_folder.h describes.
#include "driver/demo_main.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/data_folder.h"
#include "driver/loading_console.h"
#include "driver/main_loop.h"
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
  std::printf(format, Music::error());
  std::exit(1);
}

}  // namespace

void startUp(Production& production, Sound sound) {
  Screen* screen = Screen::instance();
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

  Music& music = production.music;
  if (sound == Sound::Play && !music.openDevice()) failWith("Error initializing SDL_mixer: %s\n");
  loadingStep();
  if (sound == Sound::Play && !music.load(kMusicPath)) failWith("Mix_LoadMUS: %s\n");
  scheduler.musicStartTicks = ticksNow();  // song time starts right at playback
  if (sound == Sound::Play && !music.play()) failWith("Mix_PlayMusic: %s\n");
  loadingStep();  // the 28th: the bar is full
}

void shutDown(Production& production) {
  production.scenes.destroy();
  production.font.reset();
  production.music.close();  // halts and frees the music, then closes the device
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
  if (options.mode == RunMode::Version) {
    std::printf("%s\n", versionLine());
    return 0;
  }
  // Output and list files are named relative to the folder the program was
  // started in; when it moves to find data/, they keep naming the same files.
  const std::string pathFromStart = absoluteFromStart(options.path);
  if (!enterDataFolder().empty()) options.path = pathFromStart;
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
