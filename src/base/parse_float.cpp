// The short path is Clinger's: a decimal whose digits, read as an integer m,
// fit in a float's 24-bit significand and whose point stands k <= 10 places
// from the end is m / 10^k, both exact floats, and one IEEE division rounds
// that quotient correctly, as strtof does. Everything else is strtof's.
#include "base/parse_float.h"

#include <cstdint>
#include <cstdlib>

namespace virl {
namespace {

constexpr uint32_t kMaxExactInteger = uint32_t{1} << 24;
constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr size_t kMaxFractionDigits = sizeof kPowersOfTen / sizeof kPowersOfTen[0] - 1;

// [+-]digits[.digits] with a digit somewhere and the digits' value within
// kMaxExactInteger; false for anything else (left to strtof).
bool shortDecimal(const char* text, size_t length, float& value) {
  size_t i = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (length > 0 && (text[0] == '-' || text[0] == '+')) ++i;
  uint32_t digits = 0;
  size_t digitCount = 0, fractionDigits = 0;
  bool point = false;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = digits * 10 + static_cast<uint32_t>(c - '0');
    if (digits > kMaxExactInteger) return false;
    ++digitCount;
    if (point) ++fractionDigits;
  }
  if (digitCount == 0 || fractionDigits > kMaxFractionDigits) return false;
  const float magnitude = static_cast<float>(digits) / kPowersOfTen[fractionDigits];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

bool parseFloat(const char* text, size_t length, float& value) {
  if (length == 0) return false;
  if (shortDecimal(text, length, value)) return true;
  char* end = nullptr;
  value = std::strtof(text, &end);
  return end == text + length;  // out-of-range values become ±inf and fail later
}

}  // namespace virl
