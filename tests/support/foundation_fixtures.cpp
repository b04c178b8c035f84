// Fixture writers for the foundation tests.
#include "support/foundation_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace virl::fixture {

// Writes the picture and raw files that tests load, and gives a test a working folder for its
// lifetime. writeFontSheet takes its pixels from fontSheetPixel, widens them with colourFor565 and
// hands them to writePng, which encodes one row at a time. Paths are opened as given, so a
// relative one lands in the scratch folder while a ScratchDir is alive. A file that cannot be
// opened aborts the process.
void writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
              bool withAlpha) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, so the target must be set before the writing calls
  // below.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = withAlpha ? 4 : 3;
  std::vector<png_byte> row(static_cast<size_t>(width) * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The index is unchecked: pixels must hold at least width * height entries.
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      png_byte* out = &row[static_cast<size_t>(x) * channels];
      if (withAlpha) {
        out[0] = static_cast<png_byte>(p >> 24);
        out[1] = static_cast<png_byte>(p >> 16);
        out[2] = static_cast<png_byte>(p >> 8);
        out[3] = static_cast<png_byte>(p);
      } else {
        out[0] = static_cast<png_byte>(p >> 16);
        out[1] = static_cast<png_byte>(p >> 8);
        out[2] = static_cast<png_byte>(p);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

Rgb565 fontSheetPixel(int x, int y) {
  if (x == 18 && y == 21) return 0xF81F;
  if (x == 21 && y == 24) return 0xF81E;
  // Example: (16, 18) gives 0x2000 | 0x900 | 0x10 = 0x2910. The mask keeps x out of the row bits,
  // so column 128 repeats column 0; rows stay distinct up to 63.
  return static_cast<Rgb565>(0x2000 | (y << 7) | (x & 127));
}

void writeFontSheet(const std::string& path, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = colourFor565(fontSheetPixel(x, y));
  writePng(path, width, height, pixels);
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  // An empty vector may have a null data(); skipping the write still leaves an empty file.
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
  // An existing folder is no error, which a death test's child relies on.
  std::filesystem::create_directories(dirPath + "/data");
  if (chdir(dirPath.c_str()) != 0) std::abort();
}

ScratchDir::~ScratchDir() {
  // Leaves the folder before deleting it.
  if (chdir(previousDir.c_str()) != 0) std::abort();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dirPath, ignored);
}

}  // namespace virl::fixture
