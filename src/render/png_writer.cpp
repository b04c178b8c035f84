// PNG writing with libpng; one enlarged RGB row is built at a time and handed
// to libpng scale times.
#include "render/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "render/render_color.h"

namespace virl {
namespace {

// libpng reports errors by longjmp; no C++ object with a destructor may live
// between setjmp and the call that fails, so the rows are prepared before it.
bool writeRows(std::FILE* file, const FrameView& frame, int32_t scale, std::vector<uint8_t>& rowBytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const auto outWidth = static_cast<png_uint_32>(kScreenWidth * scale);
  const auto outHeight = static_cast<png_uint_32>(kScreenHeight * scale);
  png_init_io(png, file);
  png_set_IHDR(png, info, outWidth, outHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  uint8_t* out = rowBytes.data();
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const Rgb565* row = frame.row(y);
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const Rgb8 c = widenRgb565(row[x]);
      for (int32_t i = 0; i < scale; ++i) {
        uint8_t* dst = out + 3 * (x * scale + i);
        dst[0] = static_cast<uint8_t>(c.r);
        dst[1] = static_cast<uint8_t>(c.g);
        dst[2] = static_cast<uint8_t>(c.b);
      }
    }
    for (int32_t i = 0; i < scale; ++i) png_write_row(png, out);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writeFramePng(const char* path, const FrameView& frame, int32_t scale) {
  std::vector<uint8_t> rowBytes(static_cast<size_t>(kScreenWidth) * scale * 3);
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = writeRows(file, frame, scale, rowBytes);
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace virl
