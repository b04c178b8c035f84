// Two generations write the same bytes, and the build's data/ holds exactly
// what the generator writes now.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "meshes/meshes.h"
#include "pictures/pictures.h"
#include "pictures/requirements.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unaltered. A file that cannot be opened gives an empty string, so
// two missing files would compare equal; the caller must rule out empty content first.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Joins the picture names with the mesh names, taking only the name from each mesh entry, so the
// loop below follows the generator's own lists.
std::vector<std::string> generatedNames() {
  std::vector<std::string> names = gen::pictureFileNames();
  for (const auto& [name, counts] : gen::meshFileCounts()) names.push_back(name);
  return names;
}

TEST(PictureGeneration, TwoRunsWriteIdenticalBytes) {
  // The process id keeps test processes running at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("virl-pictures-" + std::to_string(::getpid()));
  const fs::path a = root / "a", b = root / "b";
  fs::create_directories(a);
  fs::create_directories(b);
  ASSERT_TRUE(gen::writePictures(a.string()));
  ASSERT_TRUE(gen::writePictures(b.string()));
  for (const std::string& name : generatedNames()) {
    SCOPED_TRACE(name);
    const std::string first = readFile(a / name);
    ASSERT_FALSE(first.empty());
    // Comparing inside EXPECT_TRUE keeps raw file bytes out of the failure message, which
    // EXPECT_EQ would print.
    EXPECT_TRUE(first == readFile(b / name));
    EXPECT_TRUE(first == readFile(fs::path(VIRL_DATA_DIR) / name)) << "data/ is stale or differs";
  }
  // Exactly the 25 files, nothing else.
  EXPECT_EQ(std::distance(fs::directory_iterator(a), fs::directory_iterator()), 25);
  fs::remove_all(root);
}

}  // namespace
