// Reading a file whole within a bound: sizes on both sides of the bound, at
// and across the reader's chunk size, and files that cannot be read at all,
// which leave nothing behind from an earlier read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/whole_file.h"
#include "support/scratch_dir.h"

namespace virl {
namespace {

std::vector<uint8_t> fileOf(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(WholeFile, ReadsUpToTheBoundAndRefusesPastIt) {
  const struct {
    size_t size;
    size_t maxBytes;
    bool reads;
  } cases[] = {
      {0, 0, true},           {0, 10, true},         {1, 0, false},
      {10, 10, true},         {11, 10, false},       {16384, 16384, true},
      {16384, 16383, false},  {16385, 16384, false}, {16385, 16385, true},
      {40000, 40000, true},   {40000, 39999, false}, {40000, 100, false},
  };
  fixture::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, at most " << c.maxBytes);
    const std::vector<uint8_t> written = fileOf(c.size);
    fixture::writeBytes("data/file", written);
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_EQ(readWholeFile("data/file", c.maxBytes, bytes), c.reads);
    EXPECT_EQ(bytes, c.reads ? written : std::vector<uint8_t>{});
  }
}

TEST(WholeFile, FilesThatCannotBeReadGiveNothing) {
  fixture::ScratchDir dir;
  for (const char* path : {"data/missing", "data", ""}) {
    SCOPED_TRACE(path);
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(readWholeFile(path, 1000, bytes));
    EXPECT_TRUE(bytes.empty());
  }
}

}  // namespace
}  // namespace virl
