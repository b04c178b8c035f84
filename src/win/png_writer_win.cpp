// PNG writing on Windows through the project's zlib encoder (png_encode.h):
// the enlarged RGB picture is built whole, then encoded.
#include <vector>

#include "render/png_writer.h"
#include "render/render_color.h"
#include "win/png_encode.h"

namespace virl {

// Enlarges the frame by writing each source pixel scale times along one output row, copies that
// row for the rest of its block, and hands the finished RGB buffer to encodePng.
bool writeFramePng(const char* path, const FrameView& frame, int32_t scale) {
  const int32_t outWidth = kScreenWidth * scale, outHeight = kScreenHeight * scale;
  std::vector<uint8_t> picture(static_cast<size_t>(outWidth) * outHeight * 3);
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const Rgb565* row = frame.row(y);
    // With scale 2 an output row takes 640 * 3 = 1920 bytes, so source row 3 starts at 3 * 2 *
    // 1920 = 11520.
    uint8_t* out = picture.data() + static_cast<size_t>(y) * scale * outWidth * 3;
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const Rgb8 c = widenRgb565(row[x]);
      for (int32_t i = 0; i < scale; ++i) {
        uint8_t* dst = out + 3 * (x * scale + i);
        dst[0] = static_cast<uint8_t>(c.r);
        dst[1] = static_cast<uint8_t>(c.g);
        dst[2] = static_cast<uint8_t>(c.b);
      }
    }
    for (int32_t i = 1; i < scale; ++i)
      std::copy(out, out + static_cast<size_t>(outWidth) * 3, out + static_cast<size_t>(i) * outWidth * 3);
  }
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = encodePng(file, outWidth, outHeight, 3, picture.data());
  // Buffered bytes may reach the disk only here, so a failed close also fails the write.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace virl
