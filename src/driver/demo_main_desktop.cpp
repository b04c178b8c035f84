// demoMain, the desktop program: options (see options.h) pick the window's
// enlargement or an offline render; without any the program plays in a
// 320x240 window: start-up, the main loop, the orderly shutdown. The data
// folder is looked for as data_folder.h describes.
#include <cstdio>
#include <string>

#include "driver/data_folder.h"
#include "driver/demo_main.h"
#include "driver/main_loop.h"
#include "driver/options.h"
#include "gfx/screen.h"
#include "render/render_session.h"

namespace virl {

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
