// The sine table behind sineCycle; see dsp.h.
#include "music/dsp.h"

namespace gen {
namespace {

std::array<float, kSineSteps + 1> makeSineTable() {
  std::array<float, kSineSteps + 1> table{};
  for (int i = 0; i <= kSineSteps; ++i) {
    table[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineSteps));
  }
  return table;
}

}  // namespace

const std::array<float, kSineSteps + 1> kSineTable = makeSineTable();

}  // namespace gen
