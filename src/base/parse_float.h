// Whole-token single-precision numbers read from data files, as strtof reads
// them (correctly rounded, no locale); the token must be the number and
// nothing else. Plain decimals of few digits ("-12.3456") take a short exact
// path; any other form (exponents, more digits, inf, hex) goes to strtof.
#pragma once
#include <cstddef>

namespace virl {

// Parses the null-terminated token text[0..length); false unless all of it is one number.
bool parseFloat(const char* text, size_t length, float& value);

}  // namespace virl
