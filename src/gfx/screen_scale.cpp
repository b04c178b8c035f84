// Nearest-neighbour enlargement: each source row is widened once into its
// first destination row, the other scale - 1 rows are copies of it.
#include "gfx/screen_scale.h"

#include <cstring>

#include "gfx/screen.h"  // kScreenWidth

namespace virl {
namespace {

// One source row of 320 pixels into 320 * Scale destination pixels.
template <int Scale>
void widenRow(const Rgb565* src, Rgb565* dst) {
  for (int x = 0; x < kScreenWidth; ++x) {
    const Rgb565 v = src[x];
    for (int i = 0; i < Scale; ++i) dst[x * Scale + i] = v;
  }
}

using WidenFn = void (*)(const Rgb565*, Rgb565*);
constexpr WidenFn kWiden[kMaxScreenScale + 1] = {nullptr,      widenRow<1>, widenRow<2>,
                                                 widenRow<3>, widenRow<4>, widenRow<5>,
                                                 widenRow<6>, widenRow<7>, widenRow<8>};

}  // namespace

void enlargeRows(const Rgb565* frame, int32_t top, int32_t rows, int32_t scale, uint8_t* dst,
                 int32_t dstPitchBytes) {
  const WidenFn widen = kWiden[scale];
  const size_t rowBytes = static_cast<size_t>(kScreenWidth) * static_cast<size_t>(scale) * 2;
  for (int32_t y = top; y < top + rows; ++y) {
    uint8_t* first = dst + static_cast<ptrdiff_t>(y) * scale * dstPitchBytes;
    widen(frame + y * kScreenWidth, reinterpret_cast<Rgb565*>(first));
    for (int32_t i = 1; i < scale; ++i) std::memcpy(first + i * dstPitchBytes, first, rowBytes);
  }
}

}  // namespace virl
