// Whole-token floats: the same bits as strtof for every token, the short
// exact path included, and tokens that are not one number refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/parse_float.h"

namespace virl {
namespace {

uint32_t bitsOf(float f) {
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// strtof's reading of a whole token, the reference; false when the token
// is not all one number.
bool reference(const std::string& text, float& value) {
  char* end = nullptr;
  value = std::strtof(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

void expectAsStrtof(const std::string& text) {
  float expected = 0, got = 0;
  const bool expectedOk = reference(text, expected);
  ASSERT_EQ(parseFloat(text.c_str(), text.size(), got), expectedOk) << text;
  if (expectedOk) {
    ASSERT_EQ(bitsOf(got), bitsOf(expected)) << text << ": " << got << " against " << expected;
  }
}

TEST(ParseFloat, TokensReadAsStrtofReadsThem) {
  const char* cases[] = {
      "0", "-0", "+0", "0.0", "-0.000000", "1", "-1", "+2.5", "1.", ".5", "-.5", "+.5", "0.1", "0.3", "-123.456789",
      "16777216", "16777217", "-16777217", "1677721.6", "1.6777217", "0.0000000001", "0.00000000001", "9.9999999999",
      "3.1415926535", "12345678901234567890", "0.00000000000000000000000000000000000000000001", "1e5", "-2.5E-3", "inf",
      "-nan", "0x1p3", "340282346638528859811704183484516925440", "1e39", "", "-", "+", ".", "-.", "1.2.3", "1-", "--1",
      "1a", "a1", " 1", "1,5",
  };
  for (const char* text : cases) expectAsStrtof(text);
}

// Decimals as meshes hold them: every count of integer and fraction digits
// up to past the short path's limits, with random digits and signs.
TEST(ParseFloat, RandomDecimalsMatchStrtofBitForBit) {
  uint32_t seed = 12345;
  const auto next = [&seed]() { return seed = seed * 1103515245u + 12345u; };
  char text[64];
  for (int integerDigits = 0; integerDigits <= 9; ++integerDigits) {
    for (int fractionDigits = 0; fractionDigits <= 12; ++fractionDigits) {
      for (int n = 0; n < 4000; ++n) {
        size_t at = 0;
        if (next() & 0x10000) text[at++] = '-';
        for (int d = 0; d < integerDigits; ++d) text[at++] = static_cast<char>('0' + (next() >> 16) % 10);
        if (fractionDigits > 0 || integerDigits == 0) text[at++] = '.';
        for (int d = 0; d < fractionDigits; ++d) text[at++] = static_cast<char>('0' + (next() >> 16) % 10);
        text[at] = '\0';
        expectAsStrtof(text);
      }
    }
  }
}

}  // namespace
}  // namespace virl
