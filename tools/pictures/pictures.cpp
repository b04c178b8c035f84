// The generator's recipe for pictures and meshes: make each group, check every
// file against what the program needs, write it, and report the time taken.
#include "pictures/pictures.h"

#include <chrono>
#include <cstdio>
#include <set>

#include "common/file_out.h"
#include "meshes/meshes.h"
#include "pictures/groups.h"
#include "pictures/requirements.h"

namespace gen {

// Stops at the first failure; files written before it stay in dir.
bool writePictures(const std::string& dir) {
  const auto start = std::chrono::steady_clock::now();
  using Maker = PictureList (*)();
  const Maker makers[] = {makeFontPictures,    makeFlarePictures,   makeEnvPictures, makeLogoPictures,
                          makeTitlePictures,   makeGreetsPictures,  makeCreditsPictures,
                          makeOverlayPictures, makeFlowerPictures,  makeBorgPictures};
  // Holds bare names without dir, the form pictureFileNames() returns; a name made twice counts
  // once in the total.
  std::set<std::string> written;
  for (Maker make : makers) {
    for (const NamedPicture& p : make()) {
      const std::string path = dir + "/" + p.name;
      // An empty string means the picture passed. A name without an entry in rules() also fails
      // here, so a new picture needs a rule before it can be written.
      const std::string why = checkPicture(p.name, p.picture);
      if (!why.empty()) {
        std::fprintf(stderr, "virlgen: %s: %s\n", path.c_str(), why.c_str());
        return false;
      }
      if (!writePng(path, p.picture)) return false;
      written.insert(p.name);
    }
  }
  // The loop above only sees pictures that were made; this catches a required name that no maker
  // returned.
  for (const std::string& name : pictureFileNames())
    if (!written.count(name)) {
      std::fprintf(stderr, "virlgen: %s/%s: no picture was made\n", dir.c_str(), name.c_str());
      return false;
    }

  std::vector<MeshFile> meshes;
  // If this fails, the loop below writes no mesh, though the pictures are already in dir.
  if (!makeMeshFiles(meshes)) return false;
  for (const MeshFile& m : meshes)
    if (!writeFileBytes(dir + "/" + m.name, m.text)) return false;

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("virlgen: %zu pictures and %zu meshes written to %s in %.2f s\n", written.size(),
              meshes.size(), dir.c_str(), seconds);
  return true;
}

}  // namespace gen
