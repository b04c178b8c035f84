// Whole-token decimal integers read from data files, with overflow checks.
// A token is an optional sign followed by one or more digits and nothing
// else; its value must lie in the caller's range. Never wraps, never reads
// past the end given, no locale.
#pragma once
#include <cstddef>
#include <cstdint>

namespace virl {

enum class IntegerParse {
  Ok,          // value holds the number
  NotANumber,  // not a sign and digits only
  OutOfRange,  // digits only, but outside [minValue, maxValue] (however many digits)
};

// Parses the characters [text, text + length).
IntegerParse parseInteger(const char* text, size_t length, int64_t minValue, int64_t maxValue, int64_t& value);
// Parses a null-terminated token.
IntegerParse parseInteger(const char* text, int64_t minValue, int64_t maxValue, int64_t& value);

}  // namespace virl
