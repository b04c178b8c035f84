// The desktop program's entry: the command line (options.h) picks the
// window's enlargement or an offline render; without options the program
// plays in a 320x240 window: demoMain's start-up, the player's loop (pause,
// seek, sleeping between frames) and the orderly shutdown. The data folder is
// looked for as data_folder.h describes.
#include <cstdio>
#include <string>

#include "app/data_folder.h"
#include "app/display_loss.h"
#include "app/options.h"
#include "app/player_loop.h"
#include "driver/demo_main.h"
#include "gfx/screen.h"
#include "render/render_session.h"

namespace {

int runOffline(const virl::Options& options) {
  using namespace virl;
  const RenderRequest request = renderRequestFor(options);
  if (request.kind == RenderKind::Screenshot && request.screenshotMs >= endOfShowMs()) {
    std::fprintf(stderr, "virl: --screenshot needs a song time below %u ms (the last frame); %s\n", endOfShowMs(),
                 usageLine());
    return 2;
  }
  return renderMain(request);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace virl;
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "virl: %s; %s\n", error.c_str(), usageLine());
    return 2;
  }
  if (options.mode == RunMode::Help) {
    std::printf("%s", helpText());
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
  if (options.mode != RunMode::Play) return runOffline(options);

  // The window draws into the Screen's own packed buffer so that Alt+Enter can
  // replace the window surface; what the window shows is the same.
  Screen::configure(ScreenMode{.scale = options.scale, .fullscreen = options.fullscreen, .ownBuffer = true});
  Screen::instance();  // opens the window, which demoMain's start-up then uses
  endOnDisplayLoss();  // from here a lost display ends the process at once
  // demoMain's sequence with the player's loop in place of the plain one.
  Production production;
  startUp(production, Sound::Play);
  runPlayerLoop(production, PlayerLoopSettings{.audioDelayMs = options.audioDelayMs});
  shutDown(production);
  return 0;
}
