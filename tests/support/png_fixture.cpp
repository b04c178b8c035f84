// The PNG fixture writer: libpng, one row at a time, default compression.
#include "support/png_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace virl::fixture {

// Encodes test pictures as 8-bit PNG files. writePngRgb565 widens its pixels and passes them to
// writePng, which packs and writes them row by row. A file that fails to open or close gives
// false, while a libpng error aborts the process.
bool writePng(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels,
              bool withAlpha) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports its errors by longjmp; with sizes and rows built here
  // only a failing write can get there.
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
      // Rows are packed without padding, so pixels needs at least width * height entries.
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      png_byte* out = &row[static_cast<size_t>(x) * channels];
      if (withAlpha) {
        // Red sits in the top byte: 0x11223344 is stored as 11 22 33 44.
        out[0] = static_cast<png_byte>(p >> 24);
        out[1] = static_cast<png_byte>(p >> 16);
        out[2] = static_cast<png_byte>(p >> 8);
        out[3] = static_cast<png_byte>(p);
      } else {
        // Without alpha the top byte is ignored and red starts at bit 16.
        out[0] = static_cast<png_byte>(p >> 16);
        out[1] = static_cast<png_byte>(p >> 8);
        out[2] = static_cast<png_byte>(p);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered bytes, so a write failure may first show here.
  return std::fclose(file) == 0;
}

bool writePngRgb565(const std::string& path, int width, int height, const std::vector<Rgb565>& pixels) {
  std::vector<uint32_t> rgb(pixels.size());
  // Example: 0xF81F becomes 0xF800F8, since each 5-bit 31 shifts up to 248 and the low bits stay
  // zero.
  for (size_t i = 0; i < pixels.size(); ++i) rgb[i] = colourFor565(pixels[i]);
  return writePng(path, width, height, rgb);
}

}  // namespace virl::fixture
