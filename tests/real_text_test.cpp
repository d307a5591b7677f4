/*
 * Checks the conversion between reals and decimal text in both directions, and the rounding to ten
 * decimals. The typed tests run once for double and once for Real48, with inputs written as text
 * so that each type does its own conversion. Exact bit-level results are expected only of double,
 * in the last test.
 */
#include "engine/real_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spw {
namespace {

template <class R>
class RealText : public ::testing::Test {};
using BothReals = ::testing::Types<double, Real48>;
TYPED_TEST_SUITE(RealText, BothReals);

// Thirteen characters are a sign column, one digit, the point and ten decimals. A second digit
// uses up the blank, and larger numbers grow: "-10.0000000000" has fourteen. A negative value that
// rounds to zero loses its sign.
TYPED_TEST(RealText, FormatsTenDecimalsInThirteenCharacters) {
  using R = TypeParam;
  const struct {
    const char* value;
    const char* text;
  } cases[] = {
      {"2.3", " 2.3000000000"},
      {"-0.9", "-0.9000000000"},
      {"-0.1163", "-0.1163000000"},
      {"0.741", " 0.7410000000"},
      {"0", " 0.0000000000"},
      {"99.5", "99.5000000000"},
      {"100", "100.0000000000"},
      {"-10", "-10.0000000000"},
      {"-9.25", "-9.2500000000"},
      {"1e-11", " 0.0000000000"},
      {"-1e-11", " 0.0000000000"},
      {"0.00000000005000001", " 0.0000000001"},
      {"1.23456789016", " 1.2345678902"},
  };
  for (const auto& c : cases) {
    R value = realConstant<R>(c.value);
    EXPECT_EQ(formatReal(value), c.text) << c.value;
  }
}

TYPED_TEST(RealText, RoundRealKeepsTenDecimals) {
  using R = TypeParam;
  // Far enough from the half-way points for both precisions.
  EXPECT_TRUE(roundReal(realConstant<R>("0.123456789049")) == realConstant<R>("0.1234567890"));
  EXPECT_TRUE(roundReal(realConstant<R>("0.123456789051")) == realConstant<R>("0.1234567891"));
  EXPECT_TRUE(roundReal(realConstant<R>("-1.2")) == realConstant<R>("-1.2"));
  EXPECT_TRUE(roundReal(realConstant<R>("-0.74912345678")) == realConstant<R>("-0.7491234568"));
  // A rounded value is its own rounding.
  R third = realConstant<R>("1") / realConstant<R>("3");
  R once = roundReal(third);
  EXPECT_TRUE(roundReal(once) == once);
  EXPECT_EQ(formatReal(once), " 0.3333333333");
}

TYPED_TEST(RealText, ParsingRejectsWhatIsNotADecimalNumber) {
  using R = TypeParam;
  // Stricter than the field editor, which takes "1,5" and leading blanks.
  for (const char* bad :
       {"", "-", ".", "1,5", "0x10", "inf", "nan", " 1", "1 ", "1e", "1e+", "--1", "1.2.3"}) {
    R value{};
    EXPECT_FALSE(realFromText(bad, value)) << "'" << bad << "'";
  }
  for (const char* good : {"1", "-1", "+1", ".5", "5.", "1e3", "-2.5E-2"}) {
    R value{};
    EXPECT_TRUE(realFromText(good, value)) << good;
  }
}

TEST(RealTextDouble, ParsedTextsAreCorrectlyRounded) {
  double value = 0;
  ASSERT_TRUE(parseRealText("0.1", value));
  EXPECT_EQ(value, 0.1);
  ASSERT_TRUE(parseRealText("-1.85", value));
  EXPECT_EQ(value, -1.85);
  // Beyond the range of double, about 1.8e308, the parser reports failure instead of giving
  // infinity.
  EXPECT_FALSE(parseRealText("1e400", value));
  EXPECT_EQ(roundReal(123.45678901239), 123.4567890124);
  // glibc prints the exact binary value: 1/2048 = 0.00048828125 is a tie at
  // ten decimals and goes to the even neighbour.
  EXPECT_EQ(formatReal(1.0 / 2048), " 0.0004882812");
}

}  // namespace
}  // namespace spw
