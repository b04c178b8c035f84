// Decimal integer tokens: the magnitude is accumulated in 64 bits and never
// passes 2^63; a longer number is read to its end and reported as out of range.
#include "base/parse_integer.h"

#include <cstring>

namespace virl {

IntegerParse parseInteger(const char* text, size_t length, int64_t minValue, int64_t maxValue, int64_t& value) {
  constexpr uint64_t kLimit = uint64_t{1} << 63;  // |INT64_MIN|
  size_t i = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (length > 0 && (text[0] == '-' || text[0] == '+')) ++i;
  if (i == length) return IntegerParse::NotANumber;
  uint64_t magnitude = 0;
  bool tooLarge = false;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return IntegerParse::NotANumber;
    if (tooLarge) continue;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (magnitude > (kLimit - digit) / 10) tooLarge = true;  // the next value would pass 2^63
    else magnitude = magnitude * 10 + digit;                 // at most 2^63
  }
  if (tooLarge || (!negative && magnitude == kLimit)) return IntegerParse::OutOfRange;
  // Negating in unsigned arithmetic keeps INT64_MIN exact.
  const int64_t number = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  if (number < minValue || number > maxValue) return IntegerParse::OutOfRange;
  value = number;
  return IntegerParse::Ok;
}

IntegerParse parseInteger(const char* text, int64_t minValue, int64_t maxValue, int64_t& value) {
  return parseInteger(text, std::strlen(text), minValue, maxValue, value);
}

}  // namespace virl
