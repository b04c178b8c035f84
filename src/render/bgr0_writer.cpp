// Rgb565 rows to enlarged bgr0 rows: each source row is converted once into
// an output row and written scale times.
#include "render/bgr0_writer.h"

#include "render/render_color.h"

namespace virl {

Bgr0Writer::Bgr0Writer(std::FILE* output, int32_t frameScale)
    : out(output), scale(frameScale), row(static_cast<size_t>(kScreenWidth) * frameScale * 4) {}

bool Bgr0Writer::writeFrame(const FrameView& frame) {
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    const Rgb565* src = frame.row(y);
    uint8_t* dst = row.data();
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const Rgb8 c = widenRgb565(src[x]);
      for (int32_t i = 0; i < scale; ++i, dst += 4) {
        dst[0] = static_cast<uint8_t>(c.b);
        dst[1] = static_cast<uint8_t>(c.g);
        dst[2] = static_cast<uint8_t>(c.r);
        dst[3] = 0;
      }
    }
    for (int32_t i = 0; i < scale; ++i)
      if (std::fwrite(row.data(), 1, row.size(), out) != row.size()) return false;
  }
  return true;
}

}  // namespace virl
