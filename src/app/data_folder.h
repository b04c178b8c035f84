// Where the program finds its data/ folder. Every file is opened by a path
// starting with "data/", relative to the working folder; when the working
// folder holds no data/, the program moves into the first folder that does:
// the one holding the program itself, then the installation's share/virl (the
// program being in bin/ beside share/). Failure messages keep naming
// "data/<file>", as the paths are unchanged.
#pragma once
#include <string>

namespace virl {

// Makes the working folder one that holds data/ when the current one does
// not and one of the others does; returns the folder moved into, or an empty
// string when the working folder stays (it holds data/, or nothing was found,
// in which case the first file to load reports the missing data).
std::string enterDataFolder();

// A path given relative to the folder the program was started in, made
// absolute so that it still names the same file after enterDataFolder.
std::string absoluteFromStart(const std::string& path);

}  // namespace virl
