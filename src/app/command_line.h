// What both desktop programs (Linux's src/app/main.cpp, Windows's
// src/winapp/main_win.cpp) do with their command line before they play: the
// options (options.h) parsed, help and version printed, the data folder
// entered (data_folder.h; output and list files keep naming the files they
// named from the folder the program was started in) and an offline render
// run. Only playing in a window is left to each program.
#pragma once

#include "app/options.h"

namespace virl {

// runCommandLine's answer when the command line asks to play.
constexpr int kPlayInWindow = -1;

// The exit status when the command line is done without a window (2 for a
// wrong option, 0 after help or version, the render's status), or
// kPlayInWindow with `options` filled and the working folder where data/ is.
int runCommandLine(int argc, char** argv, Options& options);

}  // namespace virl
