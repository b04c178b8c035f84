// Pictures and meshes of the production: every PNG and ASE file the program reads.
#pragma once
#include <string>

namespace gen {
// Writes all pictures and meshes into dir. Checks each file against what the
// program requires before writing it; prints a message naming the file and
// returns false when one fails.
bool writePictures(const std::string& dir);
}  // namespace gen
