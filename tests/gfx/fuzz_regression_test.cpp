// Inputs that broke a loader under the fuzzers of fuzz/ (or that stand for
// the same fault in its simplest form), kept in tests/fuzz_regressions/ by
// harness: each must now be answered like any other bad or good file.
#include <gtest/gtest.h>

#include <string>

#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {
namespace {

std::string regressionFile(const char* harness, const char* name) {
  return std::string(VIRL_FUZZ_REGRESSIONS_DIR) + "/" + harness + "/" + name;
}

TEST(FuzzRegressions, Pictures) {
  Screen::instance();
  const struct {
    const char* name;
    bool loads;
    const char* why;
  } cases[] = {
      // Found by the picture fuzzer: a cHRM chunk whose length (134 MB) runs
      // past the end of the file. SDL_image's read callback does not report
      // short reads, so libpng skipped through nothing chunk after chunk and
      // loading hung.
      {"chrm-length-past-the-end.png", false, "a chunk runs past the end of the file"},
      {"no-iend.png", false, "the file ends before its IEND chunk"},
      {"too-wide.png", false, "4097 pixels wide"},
      {"whole.png", true, "the same picture, whole"},
  };
  for (const auto& c : cases) {
    Image picture;
    EXPECT_EQ(picture.load(regressionFile("picture", c.name).c_str()), c.loads) << c.name << ": " << c.why;
  }
}

}  // namespace
}  // namespace virl
