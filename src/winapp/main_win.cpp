// The Windows program's entry: WinMain splits the command line, sends
// standard output and error to stdout.txt and stderr.txt in the working
// folder (each deleted at exit when empty), finds the data folder (the
// working folder, then beside virl.exe), then does what the desktop
// program's main does (app/command_line.h): the options pick the window's
// enlargement or an offline render; without options the program plays in a
// 320x240 window through the shared player.
#include <windows.h>
#include <timeapi.h>

#include <cstring>

#include "app/command_line.h"
#include "driver/demo_main.h"
#include "gfx/screen.h"
#include "winapp/player_loop_win.h"
#include "winapp/std_files.h"
#include "winapp/win_args.h"

namespace {

// True when the command line asks for the video on standard output.
bool rendersToStandardOutput(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--render") == 0 && std::strcmp(argv[i + 1], "-") == 0) return true;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--render=-") == 0) return true;
  return false;
}

int run(int argc, char** argv) {
  using namespace virl;
  Options options;
  const int status = runCommandLine(argc, argv, options);
  if (status != kPlayInWindow) return status;
  Screen::configure(ScreenMode{.scale = options.scale, .fullscreen = options.fullscreen, .ownBuffer = true});
  Screen::instance();
  Production production;
  startUp(production, Sound::Play);
  runWindowsPlayerLoop(production, options.audioDelayMs);
  shutDown(production);
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  virl::CommandLine commandLine;
  virl::sendStandardFilesToFolder(rendersToStandardOutput(commandLine.argc(), commandLine.argv()));
  timeBeginPeriod(1);  // Sleep and the waveOut events wake within a millisecond
  const int status = run(commandLine.argc(), commandLine.argv());
  timeEndPeriod(1);
  virl::closeStandardFiles();
  return status;
}
