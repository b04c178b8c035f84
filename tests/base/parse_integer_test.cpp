// Whole-token integers: sign and digits only, any length read without
// overflow, values outside the caller's range refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/parse_integer.h"

namespace virl {
namespace {

// Checks both ways of calling parseInteger: with a whole text, and with a pointer and a length.
// Either way the caller gives inclusive bounds, gets an IntegerParse back and receives the number
// through the last argument. The first test runs a table over the whole-text form, and the second
// cuts tokens of different lengths from one string.
TEST(ParseInteger, WholeTokensInRange) {
  const struct {
    const char* text;
    int64_t minValue, maxValue;
    IntegerParse expected;
    int64_t value;
  } cases[] = {
      {"0", 0, 10, IntegerParse::Ok, 0},
      {"-0", 0, 10, IntegerParse::Ok, 0},
      {"+7", 0, 10, IntegerParse::Ok, 7},
      {"0010", 0, 10, IntegerParse::Ok, 10},
      {"11", 0, 10, IntegerParse::OutOfRange, 0},
      {"-1", 0, 10, IntegerParse::OutOfRange, 0},
      {"2147483647", INT32_MIN, INT32_MAX, IntegerParse::Ok, INT32_MAX},
      {"-2147483648", INT32_MIN, INT32_MAX, IntegerParse::Ok, INT32_MIN},
      {"2147483648", INT32_MIN, INT32_MAX, IntegerParse::OutOfRange, 0},
      // What %d turns into 0 and -1 by wrapping.
      {"4294967296", INT32_MIN, INT32_MAX, IntegerParse::OutOfRange, 0},
      {"18446744073709551617", INT32_MIN, INT32_MAX, IntegerParse::OutOfRange, 0},
      {"9223372036854775807", INT64_MIN, INT64_MAX, IntegerParse::Ok, INT64_MAX},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, IntegerParse::Ok, INT64_MIN},
      {"9223372036854775808", INT64_MIN, INT64_MAX, IntegerParse::OutOfRange, 0},
      {"-9223372036854775809", INT64_MIN, INT64_MAX, IntegerParse::OutOfRange, 0},
      {"99999999999999999999999999999999999999", INT64_MIN, INT64_MAX, IntegerParse::OutOfRange, 0},
      {"", 0, 10, IntegerParse::NotANumber, 0},
      {"-", 0, 10, IntegerParse::NotANumber, 0},
      {"+-1", 0, 10, IntegerParse::NotANumber, 0},
      {"1a", 0, 10, IntegerParse::NotANumber, 0},
      {" 1", 0, 10, IntegerParse::NotANumber, 0},
      {"0x1", 0, 10, IntegerParse::NotANumber, 0},
      {"1.0", 0, 10, IntegerParse::NotANumber, 0},
      // A number too long for 64 bits that is not a number after all.
      {"99999999999999999999999x", INT64_MIN, INT64_MAX, IntegerParse::NotANumber, 0},
  };
  for (const auto& c : cases) {
    // A marker that no Ok row expects. The check below wants it unchanged after a refusal, so
    // parseInteger may write its result only on Ok; the 0 in the refused rows is never compared.
    int64_t value = -12345;
    EXPECT_EQ(parseInteger(c.text, c.minValue, c.maxValue, value), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(value, c.expected == IntegerParse::Ok ? c.value : -12345) << '"' << c.text << '"';
  }
}

TEST(ParseInteger, ReadsOnlyTheLengthGiven) {
  const std::string text = "12:34";
  int64_t value = 0;
  // Length 2 ends just before the colon and gives 12. Length 3 takes the colon in and is refused,
  // and length 0 is an empty token, refused like "" in the table.
  EXPECT_EQ(parseInteger(text.data(), 2, 0, 100, value), IntegerParse::Ok);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(parseInteger(text.data(), 3, 0, 100, value), IntegerParse::NotANumber);
  EXPECT_EQ(parseInteger(text.data(), 0, 0, 100, value), IntegerParse::NotANumber);
}

}  // namespace
}  // namespace virl
