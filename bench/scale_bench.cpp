// Whole-pixel enlargement of the full 320x240 frame, as Screen::present does
// it for a window of 2x and 4x (goal: well under 1 ms at 4x).
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/screen.h"
#include "gfx/screen_scale.h"

namespace virl {
namespace {

void BM_EnlargeFrame(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  std::vector<Rgb565> frame(kScreenPixels);
  for (int i = 0; i < kScreenPixels; ++i) frame[i] = static_cast<Rgb565>(i * 2654435761u >> 16);
  const int32_t pitchBytes = kScreenWidth * scale * 2;
  std::vector<uint8_t> surface(static_cast<size_t>(pitchBytes) * kScreenHeight * scale);
  for (auto _ : state) {
    enlargeRows(frame.data(), 0, kScreenHeight, scale, surface.data(), pitchBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(surface.size()));
}
BENCHMARK(BM_EnlargeFrame)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace virl
