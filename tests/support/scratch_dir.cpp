// The per-test scratch folder and raw file writing.
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace virl::fixture {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

ScratchDir::ScratchDir() {
  // Named after the running test, so a death test's re-executed child works
  // in the same folder as its parent and the parent's clean-up covers both.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  previousDir = std::filesystem::current_path().string();
  dirPath = previousDir + "/scratch-" + test->test_suite_name() + "-" + test->name();
  std::replace(dirPath.begin() + static_cast<long>(previousDir.size()), dirPath.end(), '/', '_');
  std::filesystem::create_directories(dirPath + "/data");
  if (chdir(dirPath.c_str()) != 0) std::abort();
}

ScratchDir::~ScratchDir() {
  if (chdir(previousDir.c_str()) != 0) std::abort();
  std::error_code ignored;
  std::filesystem::remove_all(dirPath, ignored);
}

}  // namespace virl::fixture
