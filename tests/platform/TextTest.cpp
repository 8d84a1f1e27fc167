// The digit check and the C library's integer conversion that the forms use.

#include <gtest/gtest.h>

#include "platform/Text.h"

namespace {

// isDigits accepts only ASCII digits, the empty string included, while cInteger follows the C
// conversion: leading space and a sign are taken, it stops at the first non-digit, gives 0 when
// none comes first, and the last two cases show out-of-range values clamped to the int limits.
TEST(TextNumbers, DigitsAndTheCIntegerConversion) {
  const struct {
    const char* text;
    bool digits;
    int value;
  } cases[] = {
      {"", true, 0},
      {"007", true, 7},
      {"12a", false, 12},
      {" 42", false, 42},
      {"-5", false, -5},
      {"+9", false, 9},
      {"abc", false, 0},
      {"1 2", false, 1},
      {"99999999999", true, 2147483647},
      {"-99999999999", false, -2147483648},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::isDigits(QString::fromUtf8(c.text)), c.digits) << c.text;
    EXPECT_EQ(text::cInteger(QString::fromUtf8(c.text)), c.value) << c.text;
  }
  EXPECT_FALSE(text::isDigits(QStringLiteral("١٢"))) << "only ASCII digits count";
}

}  // namespace
