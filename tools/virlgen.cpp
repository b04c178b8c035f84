// virlgen: writes the production's data files.
//   virlgen pictures DIR   pictures (PNG) and meshes (ASE)
//   virlgen music DIR      pattern data and the OGG soundtrack
//   virlgen icon FILE      the 64x64 desktop icon (PNG)
// Every file is deterministic: the same bytes on every run.
#include <cstdio>
#include <cstring>
#include <string>

#include "pictures/icon.h"
#include "pictures/pictures.h"
#include "music/music.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: virlgen pictures|music DIR | icon FILE\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::string dir = argv[2];
  if (what == "pictures") return gen::writePictures(dir) ? 0 : 1;
  if (what == "music") return gen::writeMusic(dir) ? 0 : 1;
  if (what == "icon") return gen::writePng(dir, gen::makeIcon(64)) ? 0 : 1;
  std::fprintf(stderr, "usage: virlgen pictures|music DIR | icon FILE\n");
  return 2;
}
