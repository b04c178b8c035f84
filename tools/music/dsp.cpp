// The sine table behind sineCycle; see dsp.h.
#include "music/dsp.h"

#include <array>

namespace gen {
namespace {

constexpr int kSineSteps = 4096;

// One extra entry so interpolation at the last step needs no wrap.
std::array<float, kSineSteps + 1> makeSineTable() {
  std::array<float, kSineSteps + 1> table{};
  for (int i = 0; i <= kSineSteps; ++i) {
    table[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / kSineSteps));
  }
  return table;
}

}  // namespace

float sineCycle(float cycles) {
  static const std::array<float, kSineSteps + 1> table = makeSineTable();
  const float position = (cycles - std::floor(cycles)) * kSineSteps;
  int index = static_cast<int>(position);  // truncation: position >= 0
  if (index >= kSineSteps) index = kSineSteps - 1;  // cycles just below a whole number can round up
  const float fraction = position - static_cast<float>(index);
  return table[index] + (table[index + 1] - table[index]) * fraction;
}

}  // namespace gen
