// The desktop program's entry: the command line (options.h) picks the
// window's enlargement or an offline render (command_line.h); without
// options the program plays in a 320x240 window: demoMain's start-up, the
// player's loop (pause, seek, sleeping between frames) and the orderly
// shutdown.
#include "app/command_line.h"
#include "app/display_loss.h"
#include "app/player_loop.h"
#include "driver/demo_main.h"
#include "gfx/screen.h"

int main(int argc, char** argv) {
  using namespace virl;
  Options options;
  const int status = runCommandLine(argc, argv, options);
  if (status != kPlayInWindow) return status;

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
