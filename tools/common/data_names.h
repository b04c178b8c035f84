// File names inside the data folder, taken from the paths the program opens
// ("data/<name>"), so the generator writes exactly the files the program reads.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gen {

// "title.png" for "data/title.png". A program path outside data/ is a fault in
// the generator's tables, not in any input.
inline std::string dataFileName(const char* programPath) {
  constexpr const char kPrefix[] = "data/";
  if (std::strncmp(programPath, kPrefix, sizeof kPrefix - 1) != 0) {
    std::fprintf(stderr, "virlgen: %s is not a data file\n", programPath);
    std::abort();
  }
  return programPath + (sizeof kPrefix - 1);
}

}  // namespace gen
