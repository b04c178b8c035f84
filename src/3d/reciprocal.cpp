// The reciprocal tables of the rasterizers, built at compile time.
#include "3d/reciprocal.h"

namespace virl {
namespace {

constexpr std::array<Fixed, kReciprocalCount> makeReciprocals() {
  std::array<Fixed, kReciprocalCount> table{};
  // Starts at 1 to avoid dividing by zero; entry 0 stays 0. Quotients truncate: n = 3 gives 21845.
  for (int32_t n = 1; n < kReciprocalCount; ++n) table[static_cast<std::size_t>(n)] = kFixedOne / n;
  return table;
}

constexpr std::array<uint64_t, kReciprocalCount> makeRowMagic() {
  std::array<uint64_t, kReciprocalCount> table{};
  // 41 = 16 + 25: columnsPerRow shifts right by 25, which leaves the factor 65536 of a 16.16
  // slope.
  constexpr uint64_t kTwoTo41 = uint64_t{1} << 41;
  // Rounding down would lose exact quotients: 3 columns over 3 rows would give 65535 instead of
  // 65536.
  for (uint64_t n = 1; n < static_cast<uint64_t>(kReciprocalCount); ++n)
    table[static_cast<std::size_t>(n)] = (kTwoTo41 + n - 1) / n;  // rounded up
  return table;
}

}  // namespace

// The header's extern declarations give these constexpr tables external linkage; without them they
// would be local to this file.
constexpr std::array<Fixed, kReciprocalCount> kReciprocal16 = makeReciprocals();
constexpr std::array<uint64_t, kReciprocalCount> kRowMagic = makeRowMagic();

}  // namespace virl
