// demoMain: start-up with the loading bar, the main loop and the orderly
// shutdown. The start-up and shutdown are shared by every platform and by the
// offline renderer. Every start-up failure prints one line and exits with 1.
#include "driver/demo_main.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/loading_console.h"
#include "driver/main_loop.h"
#include "base/random.h"
#include "driver/tables.h"
#include "base/ticks.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr const char* kWindowTitle = "VIRL by quastel";
constexpr const char* kEmptyBar = "abbbbbbbbbbbbbbbbbbbbbbbbbbc";  // kLoadingSteps cells
static_assert(std::char_traits<char>::length(kEmptyBar) == kLoadingSteps);

void loadingStep() { LoadingConsole::instance()->step(); }

[[noreturn]] void failWith(const char* format) {
  std::printf(format, Music::error());
  std::exit(1);
}

}  // namespace

void startUp(Production& production, Sound sound) {
  loadProduction(production);
  startShow(production, sound);
}

void loadProduction(Production& production) {
  Screen* screen = Screen::instance();
  LoadingConsole* console = LoadingConsole::instance();
  SongClock::instance();

  production.font = std::make_unique<Font>(kProductionFont.path, kProductionFont.cellWidth, kProductionFont.cellHeight,
                                           kProductionFont.spacing, kProductionFont.firstChar, kProductionFont.lastChar);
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
}

void startShow(Production& production, Sound sound) {
  production.scheduler = std::make_unique<FrameScheduler>(production.scenes, production.font.get());
  FrameScheduler& scheduler = *production.scheduler;
  scheduler.timing.startSongAt(ticksNow());
  loadingStep();

  Music& music = production.music;
  if (sound == Sound::Play && !music.openDevice()) failWith("Error initializing SDL_mixer: %s\n");
  loadingStep();
  if (sound == Sound::Play && !music.load(kMusicPath)) failWith("Mix_LoadMUS: %s\n");
  scheduler.timing.startSongAt(ticksNow());  // song time starts right at playback
  if (sound == Sound::Play && !music.play()) failWith("Mix_PlayMusic: %s\n");
  loadingStep();  // the last: the bar is full
}

void shutDown(Production& production) {
  production.scenes.destroy();
  production.font.reset();
  production.music.close();  // halts and frees the music, then closes the device
  LoadingConsole::destroyInstance();
  Screen::destroyInstance();
  SongClock::destroyInstance();
}

int demoMain(int, char**) {
  Production production;
  startUp(production, Sound::Play);
  runMainLoop(production);
  shutDown(production);
  return 0;
}

}  // namespace virl
