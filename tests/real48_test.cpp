// The 48-bit real against GNU MPFR at 40 bits, round to nearest, with the
// exponent range of the format. Where MPFR's result is a normal number ours
// must have the same bits; MPFR's underflow flag means ours is 0, its
// overflow flag that ours is +-largest.
#include "engine/real48.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace spw {
namespace {

// A 40-bit significand is stored without its leading one, so 39 fraction bits remain; this mask
// strips that bit or caps a fraction at all ones.
constexpr uint64_t kFraction39 = (uint64_t{1} << 39) - 1;
// Exponent byte 255 with all fraction bits set: (2 - 2^-39) * 2^126, the same number as (1 -
// 2^-40) * 2^127. A double holds it exactly.
const double kLargest = std::ldexp(1.0 - std::ldexp(1.0, -40), 127);
const double kSmallest = std::ldexp(1.0, -128);

// Bytes 1 to 5 take the fraction from the lowest byte up, and the top bit of byte 5 is the sign.
// The mask on byte 5 drops bit 39 of the fraction, so a stray leading one cannot turn into a sign.
// The value is (1 + fraction * 2^-39) * 2^(exponentByte - 129); an exponent byte of 0 would decode
// as zero whatever the fraction.
Real48 make(bool negative, int exponentByte, uint64_t fraction) {
  Real48::Bytes b{};
  b[0] = static_cast<uint8_t>(exponentByte);
  for (int i = 0; i < 5; ++i) b[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  b[5] = static_cast<uint8_t>((b[5] & 0x7f) | (negative ? 0x80 : 0));
  return Real48::fromBytes(b);
}

// An exactly representable double as a Real48, built from its bits rather
// than through any conversion under test.
Real48 fromExactDouble(double d) {
  // Also catches -0.0, which has no counterpart in the format.
  if (d == 0.0) return Real48();
  int e = 0;
  const double m = std::frexp(std::fabs(d), &e);  // m in [0.5, 1)
  const double scaled = std::ldexp(m, 40);
  // A value outside exponent bytes 1 to 255, or one with more than 40 significant bits, marks the
  // test as failed but does not stop it; the number built below is then not the one asked for.
  if (e + 128 < 1 || e + 128 > 255 || scaled != std::floor(scaled))
    ADD_FAILURE() << "not a 48-bit value: " << d;
  // For -2.5, frexp gives 0.625 and e = 2, so the byte is 130 (0x82). Scaled is 2^39 + 2^37, the
  // mask leaves 2^37, and with the sign the top byte is 0xa0.
  return make(d < 0, e + 128, static_cast<uint64_t>(scaled) & kFraction39);
}

// Prints the exponent byte first and then the sign and fraction from the top byte down, so the
// digits read in order of weight rather than in storage order.
std::string hex(Real48 x) {
  char buffer[64];
  const Real48::Bytes b = x.bytes();
  std::snprintf(buffer, sizeof buffer, "%02x %02x%02x%02x%02x%02x (%a)", b[0], b[5], b[4], b[3], b[2], b[1],
                x.toDouble());
  return buffer;
}

std::string hexDouble(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64 " (%a)", std::bit_cast<uint64_t>(d), d);
  return buffer;
}

// Sets MPFR to the format's exponent range for the test's lifetime. MPFR
// numbers have a mantissa in [0.5, 1): 2^-128 is 0.5 * 2^-127 and the
// largest value (1 - 2^-40) * 2^127.
class MpfrRange {
 public:
  // The exponent range is global state of MPFR, not part of a number, so the old limits are saved
  // here and put back by the destructor. Any MPFR operation run while this object lives is held to
  // the narrow range.
  MpfrRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-127);
    mpfr_set_emax(127);
  }
  ~MpfrRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }

 private:
  mpfr_exp_t emin_, emax_;
};

// A 40-bit MPFR number.
class M40 {
 public:
  M40() { mpfr_init2(v_, 40); }
  ~M40() { mpfr_clear(v_); }
  // An mpfr_t holds a pointer to its digits; a copy would share them and the two destructors would
  // free them twice.
  M40(const M40&) = delete;
  M40& operator=(const M40&) = delete;
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// The value the 48-bit result must have, from MPFR's result and flags just
// after the operation.
double expectedFrom(mpfr_ptr r) {
  // The flag decides, not the number. For 0.75 * 2^-128 MPFR rounds to nearest and returns 2^-128
  // with the flag set, yet the format flushes to 0. A result that reaches 2^-128 by rounding its
  // 40 bits up raises no flag and is kept.
  if (mpfr_underflow_p()) return 0.0;
  // On overflow MPFR returns an infinity when rounding to nearest; only its sign is used.
  if (mpfr_overflow_p()) return mpfr_signbit(r) ? -kLargest : kLargest;
  const double d = mpfr_get_d(r, MPFR_RNDN);  // exact: 40 bits in range
  return d == 0.0 ? 0.0 : d;                  // zero has no sign
}

enum class Op { Add, Sub, Mul, Div, Sqrt };

const char* opName(Op op) {
  switch (op) {
    case Op::Add:
      return "+";
    case Op::Sub:
      return "-";
    case Op::Mul:
      return "*";
    case Op::Div:
      return "/";
    case Op::Sqrt:
      return "sqrt";
  }
  return "?";
}

// Works out one expected result. Operands pass through double, which holds any 48-bit value
// exactly, so the one rounding is that of the MPFR operation itself. Division by zero and roots of
// negative numbers must not come here: MPFR answers them with an infinity or a NaN without an
// overflow flag, which expectedFrom does not translate.
class Reference {
 public:
  double compute(Op op, Real48 a, Real48 b) {
    mpfr_set_d(x_.get(), a.toDouble(), MPFR_RNDN);
    mpfr_set_d(y_.get(), b.toDouble(), MPFR_RNDN);
    // MPFR's flags are sticky, so one left from an earlier operation would be read as belonging to
    // this one. Clearing comes after the operands are loaded, so that only the operation below can
    // set them.
    mpfr_clear_flags();
    switch (op) {
      case Op::Add:
        mpfr_add(r_.get(), x_.get(), y_.get(), MPFR_RNDN);
        break;
      case Op::Sub:
        mpfr_sub(r_.get(), x_.get(), y_.get(), MPFR_RNDN);
        break;
      case Op::Mul:
        mpfr_mul(r_.get(), x_.get(), y_.get(), MPFR_RNDN);
        break;
      case Op::Div:
        mpfr_div(r_.get(), x_.get(), y_.get(), MPFR_RNDN);
        break;
      case Op::Sqrt:
        mpfr_sqrt(r_.get(), x_.get(), MPFR_RNDN);
        break;
    }
    return expectedFrom(r_.get());
  }

 private:
  // Declared first so that the narrow range is in force before the numbers are created and is
  // restored after they are cleared.
  MpfrRange range_;
  M40 x_, y_, r_;
};

Real48 apply(Op op, Real48 a, Real48 b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Sub:
      return a - b;
    case Op::Mul:
      return a * b;
    case Op::Div:
      return a / b;
    case Op::Sqrt:
      return sqrt(a);
  }
  return Real48();
}

// Runs operand pairs through one operation and MPFR; reports the first few
// mismatches with the bytes of operands and results.
class OpChecker {
 public:
  explicit OpChecker(Op op) : op_(op) {}
  // The verdict falls when the checker goes out of scope, so a test need not ask for it. The total
  // counts mismatches beyond the ten that are printed.
  ~OpChecker() {
    EXPECT_EQ(failures_, 0) << failures_ << " of " << count_ << " results of " << opName(op_) << " differ";
  }
  void check(Real48 a, Real48 b, const char* kind) {
    ++count_;
    const Real48 got = apply(op_, a, b);
    const double want = reference_.compute(op_, a, b);
    // Comparing bit patterns rather than values makes a negative zero count as a mismatch, since
    // -0.0 == 0.0 would hold.
    if (std::bit_cast<uint64_t>(got.toDouble()) == std::bit_cast<uint64_t>(want)) return;
    if (++failures_ <= 10)
      ADD_FAILURE() << kind << ": " << hex(a) << " " << opName(op_) << " " << hex(b) << "\n  got  "
                    << hex(got) << "\n  want " << hexDouble(want);
  }
  long count() const { return count_; }

 private:
  Op op_;
  Reference reference_;
  long count_ = 0;
  long failures_ = 0;
};

// Random operands: the fraction is often structured (runs of ones or
// zeros, few bits) so that carries and exact midpoints come up.
class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}
  // Takes the top n bits, for n up to 64. Zero needs its own case because shifting a 64-bit value
  // by 64 is undefined.
  uint64_t bits(int n) { return n == 0 ? 0 : rng_() >> (64 - n); }
  // Both ends are included.
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool coin() { return rng_() & 1; }
  // Three draws in eight are plain random bits; the other five give the structured patterns.
  uint64_t fraction() {
    switch (between(0, 7)) {
      case 0:
        return kFraction39;
      case 1:
        // The shifts bind tighter than the &, so this is a run of ones moved up and cut to 39
        // bits. Shifts of 36 and 4 give 7 << 4, or 0x70.
        return kFraction39 >> between(0, 38) << between(0, 38) & kFraction39;
      case 2:
        return uint64_t{1} << between(0, 38);
      case 3:
        return bits(between(1, 12));
      case 4:
        // All ones except for some of the lowest twelve bits, so that a small addition carries a
        // long way.
        return kFraction39 ^ bits(between(1, 12));
      default:
        return bits(39);
    }
  }
  Real48 real(int expLo, int expHi) { return make(coin(), between(expLo, expHi), fraction()); }
  Real48 positive(int expLo, int expHi) { return make(false, between(expLo, expHi), fraction()); }
  // a's magnitude moved by up to a thousand units in the last place.
  Real48 near(Real48 a, bool negative) {
    int64_t f = static_cast<int64_t>(a.fraction39()) + between(-1000, 1000);
    // A step past either end of the fraction would need another exponent, so a's own fraction is
    // used and the magnitudes come out equal.
    if (f < 0 || f > static_cast<int64_t>(kFraction39)) f = static_cast<int64_t>(a.fraction39());
    return make(negative, a.exponentByte(), static_cast<uint64_t>(f));
  }

 private:
  std::mt19937_64 rng_;
};

// Powers of two, all-ones mantissas and their neighbours at the ends and in
// the middle of the exponent range.
std::vector<Real48> edgeValues() {
  std::vector<Real48> values;
  for (int e : {1, 2, 3, 64, 127, 128, 129, 130, 191, 253, 254, 255})
    for (uint64_t f : {uint64_t{0}, uint64_t{1}, uint64_t{2}, kFraction39, kFraction39 - 1, uint64_t{1} << 38,
                       (uint64_t{1} << 38) - 1, (uint64_t{1} << 38) + 1})
      for (bool negative : {false, true}) values.push_back(make(negative, e, f));
  // Zero has to stay the last element: the division test removes it with pop_back. With it there
  // are 12 * 8 * 2 + 1 = 193 values, or 37249 pairs.
  values.push_back(Real48());
  return values;
}

// Rounds a double towards zero to 40 bits: a nearby 48-bit value for
// building operands.
double truncate40(double d) {
  // A double has 52 fraction bits and the format 39, so the low 13 are cleared. The sign is a
  // separate bit, which makes this a cut towards zero for negative numbers too. The exponent is
  // not checked.
  return std::bit_cast<double>(std::bit_cast<uint64_t>(d) & ~uint64_t{0x1fff});
}
// The 13 bits below the 40-bit precision hold exactly their top bit, which is half a unit in the
// last place.
bool onMidpoint(double d) {
  return (std::bit_cast<uint64_t>(d) & 0x1fff) == 0x1000;
}

// Expected bytes are worked out by hand, as for 10 = 1.25 * 2^3: exponent byte 129 + 3 = 0x84 and
// fraction 0.25, which in the top seven bits is 0.25 * 128 = 0x20.
TEST(Real48Layout, MatchesHandBuiltBytes) {
  const struct {
    const char* name;
    Real48 value;
    Real48::Bytes bytes;
  } cases[] = {
      {"1", Real48::fromInt(1), {0x81, 0, 0, 0, 0, 0}},
      {"-1", Real48::fromInt(-1), {0x81, 0, 0, 0, 0, 0x80}},
      {"2", Real48::fromInt(2), {0x82, 0, 0, 0, 0, 0}},
      {"-2.5", Real48::fromInt(-5) / Real48::fromInt(2), {0x82, 0, 0, 0, 0, 0xa0}},
      {"0.5", Real48::fromInt(1) / Real48::fromInt(2), {0x80, 0, 0, 0, 0, 0}},
      {"3", Real48::fromInt(3), {0x82, 0, 0, 0, 0, 0x40}},
      {"10", Real48::fromInt(10), {0x84, 0, 0, 0, 0, 0x20}},
      {"1 + 2^-39",
       Real48::fromInt(1) + Real48::fromInt(1) / Real48::fromInt(int64_t{1} << 39),
       {0x81, 0x01, 0, 0, 0, 0}},
      {"2^40 - 1", Real48::fromInt((int64_t{1} << 40) - 1), {0xa8, 0xff, 0xff, 0xff, 0xff, 0x7f}},
      {"0", Real48(), {0, 0, 0, 0, 0, 0}},
      {"largest", Real48::largest(), {0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}},
      {"-largest", -Real48::largest(), {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
      {"smallest", Real48::smallestNormal(), {0x01, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.bytes(), c.bytes) << c.name << ": " << hex(c.value);
    EXPECT_EQ(Real48::fromBytes(c.bytes).bytes(), c.bytes) << c.name;
  }
  EXPECT_EQ(Real48::largest().toDouble(), kLargest);
  EXPECT_EQ(Real48::smallestNormal().toDouble(), kSmallest);
  // 5 = 1.25 * 2^2 gives 129 + 2 = 131, and the fraction 0.25 * 2^39 = 2^37.
  EXPECT_EQ(Real48::fromInt(-5).exponentByte(), 131);
  EXPECT_EQ(Real48::fromInt(-5).fraction39(), uint64_t{1} << 37);
  EXPECT_TRUE(Real48::fromInt(-5).isNegative());
}

TEST(Real48Layout, BytesRoundTripAndGiveExactDoubles) {
  Operands gen(1);
  for (int i = 0; i < 100000; ++i) {
    Real48::Bytes b;
    for (auto& x : b) x = static_cast<uint8_t>(gen.bits(8));
    // With an exponent byte of 0 the value decodes as zero and the other bytes are not kept, so
    // the round trip below would not hold.
    if (b[0] == 0) b[0] = 1;
    const Real48 r = Real48::fromBytes(b);
    ASSERT_EQ(r.bytes(), b) << hex(r);
    const uint64_t fraction = (uint64_t{b[5] & 0x7fu} << 32) | (uint64_t{b[4]} << 24) |
                              (uint64_t{b[3]} << 16) | (uint64_t{b[2]} << 8) | b[1];
    const double magnitude = std::ldexp(1.0 + std::ldexp(static_cast<double>(fraction), -39), b[0] - 129);
    ASSERT_EQ(r.toDouble(), (b[5] & 0x80) ? -magnitude : magnitude) << hex(r);
    ASSERT_EQ(r.exponentByte(), b[0]);
    ASSERT_EQ(r.fraction39(), fraction);
    ASSERT_EQ(r.isNegative(), (b[5] & 0x80) != 0);
    ASSERT_FALSE(r.isZero());
  }
}

// A zero with leftover bytes must become the one all-zero form, or bytes(), equality and the sign
// would tell two zeros apart.
TEST(Real48Layout, ExponentZeroIsZeroWhateverTheOtherBytes) {
  for (const Real48::Bytes& b : {Real48::Bytes{0, 0, 0, 0, 0, 0x80}, Real48::Bytes{0, 1, 2, 3, 4, 5},
                                 Real48::Bytes{0, 0xff, 0xff, 0xff, 0xff, 0xff}}) {
    const Real48 r = Real48::fromBytes(b);
    EXPECT_TRUE(r.isZero());
    EXPECT_FALSE(r.isNegative());
    EXPECT_EQ(r.bytes(), (Real48::Bytes{}));
    EXPECT_EQ(std::bit_cast<uint64_t>(r.toDouble()), 0u);
    EXPECT_TRUE(r == Real48());
  }
  EXPECT_EQ(Real48().exponentByte(), 0);
  EXPECT_EQ(sizeof(Real48), sizeof(double));
}

TEST(Real48Compare, OrdersLikeTheValues) {
  // The list must be strictly ascending without repeats, because the comparisons below take the
  // order of the indices as the truth.
  const std::vector<Real48> ascending = {
      -Real48::largest(),
      Real48::fromInt(-3),
      Real48::fromInt(-1) - Real48::fromInt(1) / Real48::fromInt(int64_t{1} << 39),
      Real48::fromInt(-1),
      -Real48::smallestNormal(),
      Real48(),
      Real48::smallestNormal(),
      make(false, 1, 1),  // one unit above the smallest
      Real48::fromInt(1),
      Real48::fromInt(1) + Real48::fromInt(1) / Real48::fromInt(int64_t{1} << 39),
      Real48::fromInt(3),
      Real48::largest(),
  };
  for (size_t i = 0; i < ascending.size(); ++i)
    for (size_t j = 0; j < ascending.size(); ++j) {
      const Real48 a = ascending[i], b = ascending[j];
      EXPECT_EQ(a < b, i < j) << i << " " << j;
      EXPECT_EQ(a <= b, i <= j) << i << " " << j;
      EXPECT_EQ(a > b, i > j) << i << " " << j;
      EXPECT_EQ(a >= b, i >= j) << i << " " << j;
      EXPECT_EQ(a == b, i == j) << i << " " << j;
      EXPECT_EQ(a != b, i != j) << i << " " << j;
    }
  // Negating zero must not set a sign bit.
  EXPECT_TRUE(-Real48() == Real48());
  EXPECT_FALSE((-Real48()).isNegative());
  EXPECT_EQ((-Real48()).bytes(), (Real48::Bytes{}));
}

TEST(Real48Conversion, FromDoubleRoundsLikeMpfr) {
  MpfrRange range;
  M40 r;
  Operands gen(2);
  // The pairs at the ends fall on either side of a decision. Just below 2^-128 the 40-bit step is
  // 2^-168, so 2^-128 - 2^-169 is a tie that goes up to the smallest value, while 2^-128 - 2^-168
  // is already a 40-bit number below the range and becomes 0. Near 1, adding 2^-40 is a tie that
  // goes down to 1 and adding 3 * 2^-40 one that goes up.
  std::vector<double> inputs = {0.0,
                                -0.0,
                                1.0,
                                kLargest,
                                std::nextafter(kLargest, 0.0),
                                std::nextafter(kLargest, 1e300),
                                kLargest + std::ldexp(1.0, 86),  // the midpoint above the largest
                                std::ldexp(1.0, 127),
                                1e300,
                                kSmallest,
                                std::nextafter(kSmallest, 0.0),
                                kSmallest - std::ldexp(1.0, -169),  // rounds up to the smallest
                                kSmallest - std::ldexp(1.0, -168),
                                std::ldexp(1.0, -129),
                                std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                1.0 + std::ldexp(1.0, -40),
                                1.0 + std::ldexp(3.0, -40),
                                1.0 + std::ldexp(1.0, -40) + std::ldexp(1.0, -52),
                                1.0 + std::ldexp(1.0, -40) - std::ldexp(1.0, -52)};
  for (int i = 0; i < 200000; ++i) {
    // Random bit patterns over the whole range and near it.
    const uint64_t exponent = static_cast<uint64_t>(gen.between(1023 - 131, 1023 + 129));
    // One draw in four has exactly 0x1000 in its low 13 bits and is a tie, which purely random
    // bits would hit once in 8192.
    const uint64_t low =
        gen.coin() ? gen.bits(52) : (gen.bits(39) << 13) | (gen.coin() ? 0x1000 : gen.bits(13));
    inputs.push_back(std::bit_cast<double>((uint64_t{gen.coin()} << 63) | (exponent << 52) | low));
  }
  long failures = 0;
  for (double d : inputs) {
    for (double v : {d, -d}) {
      mpfr_clear_flags();
      mpfr_set_d(r.get(), v, MPFR_RNDN);
      const double want = expectedFrom(r.get());
      const Real48 got = Real48::fromDouble(v);
      // The counter moves only on a mismatch, because && skips it otherwise; it keeps counting
      // after the ten printed ones.
      if (std::bit_cast<uint64_t>(got.toDouble()) != std::bit_cast<uint64_t>(want) && ++failures <= 10)
        ADD_FAILURE() << "fromDouble(" << hexDouble(v) << ") got " << hex(got) << " want " << hexDouble(want);
    }
  }
  EXPECT_EQ(failures, 0);
  // NaN and the infinities are checked by hand because MPFR takes them over without raising the
  // flags that expectedFrom reads.
  EXPECT_TRUE(Real48::fromDouble(std::nan("")).isZero());
  EXPECT_EQ(Real48::fromDouble(INFINITY).toDouble(), kLargest);
  EXPECT_EQ(Real48::fromDouble(-INFINITY).toDouble(), -kLargest);
}

TEST(Real48Conversion, FromIntRoundsLikeMpfr) {
  MpfrRange range;
  M40 r;
  Operands gen(3);
  // For 2^54 + 2^14 + 1 the 40-bit unit is 2^15, so the value lies just above a tie and rounds up.
  // A double has steps of 4 there and loses the final 1; the tie left behind would go to even,
  // down to 2^54.
  std::vector<int64_t> inputs = {
      0, 1, -1, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(),
      (int64_t{1} << 40) - 1, int64_t{1} << 40, (int64_t{1} << 40) + 1,  // a tie: to even
      (int64_t{1} << 40) + 3,                                            // a tie: to even, upwards
      // Rounding through a 53-bit double first would give the wrong side here.
      (int64_t{1} << 54) + (int64_t{1} << 14) + 1, -((int64_t{1} << 54) + (int64_t{1} << 14) + 1),
      (int64_t{1} << 62) + (int64_t{1} << 22) + 1};
  for (int i = 0; i < 100000; ++i) {
    const int width = gen.between(1, 63);
    // Setting the top bit fixes the bit length, so short and long integers come up equally often.
    // With at most 63 bits the value stays positive and its negation cannot overflow.
    const auto v = static_cast<int64_t>(gen.bits(width) | (uint64_t{1} << (width - 1)));
    inputs.push_back(gen.coin() ? v : -v);
  }
  long failures = 0;
  for (int64_t v : inputs) {
    mpfr_clear_flags();
    // Takes the integer directly and rounds once, with no double in between.
    mpfr_set_sj(r.get(), v, MPFR_RNDN);
    const double want = expectedFrom(r.get());
    const Real48 got = Real48::fromInt(v);
    if (got.toDouble() != want && ++failures <= 10)
      ADD_FAILURE() << "fromInt(" << v << ") got " << hex(got) << " want " << hexDouble(want);
  }
  EXPECT_EQ(failures, 0);
}

TEST(Real48Arithmetic, AddAndSubtractRoundLikeMpfr) {
  Operands gen(4);
  for (Op op : {Op::Add, Op::Sub}) {
    // Created inside the loop, so each operation gets its own count and its own verdict at the end
    // of the pass.
    OpChecker check(op);
    const std::vector<Real48> edges = edgeValues();
    for (Real48 a : edges)
      for (Real48 b : edges) check.check(a, b, "edge");
    for (int i = 0; i < 200000; ++i) {
      // Exponents a little apart: the usual case, with many exact midpoints.
      const Real48 a = gen.real(2, 254);
      // With b a power of two, a gap of 40 makes it exactly half a unit of a, which is a tie.
      // Larger gaps leave b as a remainder that can only tip the rounding.
      const int gap = gen.between(0, 56);
      const int e = a.exponentByte() - gap;
      // The exponent stops at 1, because 0 would turn the operand into zero.
      const Real48 b = make(gen.coin(), e < 1 ? 1 : e, gen.fraction());
      check.check(a, b, "gap");
      // Swapping the operands covers the case where the smaller one comes first.
      check.check(b, a, "gap");
    }
    for (int i = 0; i < 60000; ++i) {
      // Near cancellation and equal magnitudes: b's sign such that a op b
      // subtracts magnitudes.
      const Real48 a = gen.real(1, 255);
      // Magnitudes are subtracted when the signs are equal for a subtraction and when they differ
      // for an addition.
      const bool cancelSign = (op == Op::Sub) ? a.isNegative() : !a.isNegative();
      check.check(a, gen.near(a, cancelSign), "cancel");
      // The operand is a or -a, whichever has the cancelling sign, so the exact result is zero:
      // for a = 3 under Add it is 3 + -3. The next line takes the other one and doubles a, which
      // saturates at exponent byte 255.
      check.check(a, cancelSign == a.isNegative() ? a : -a, "equal");
      check.check(a, cancelSign == a.isNegative() ? -a : a, "double");
      const int e = a.exponentByte() + (gen.coin() ? 1 : -1);
      if (e >= 1 && e <= 255) check.check(a, make(cancelSign, e, gen.fraction()), "cancel across binade");
    }
    for (int i = 0; i < 40000; ++i) {
      // Near the ends of the range.
      check.check(gen.real(240, 255), gen.real(240, 255), "top");
      // Opposite signs down here leave differences under 2^-128, which have to flush to zero.
      check.check(gen.real(1, 12), gen.real(1, 12), "bottom");
    }
    for (int i = 0; i < 50000; ++i) {
      // The exact sum is a hair off a 40-bit midpoint, so close that the
      // double sum lands on it: half a unit of a, plus or minus a few
      // units of the far smaller second operand.
      const Real48 a = gen.real(45, 250);
      // Half a unit of a has exponent byte a - 40. With a starting at 45 that is at least 5, so b
      // remains a normal number even when the offset takes it one binade lower.
      const double half = std::ldexp(1.0, a.exponentByte() - 129 - 40);
      // The offset is at most 4000 * 2^-40, about 2^-28 of b, and b is about 2^-40 of a. Their
      // product, near 2^-68, is far below the 2^-52 a double can resolve next to a.
      const double offset = std::ldexp(static_cast<double>(gen.between(1, 4000)), -(39 + gen.between(1, 10)));
      const double magnitude = half * (gen.coin() ? 1.0 + offset : 1.0 - offset);
      // The cut makes it a valid operand. Above half a unit, an offset under 2^-39 is cut away and
      // leaves an exact tie; below it, the cut moves further down, so b stays under half a unit.
      const double bValue = truncate40(magnitude);
      const bool awayFromZero = gen.coin();
      // Equal signs push the result away from zero and opposite signs pull it towards zero, so
      // ties are approached from both sides.
      const Real48 b = fromExactDouble(a.isNegative() == awayFromZero ? -bValue : bValue);
      // a + b or a - (-b): a moved by b either way.
      check.check(a, op == Op::Add ? b : -b, "midpoint");
      check.check(a, op == Op::Add ? fromExactDouble(half) : fromExactDouble(-half), "exact midpoint");
    }
    // Guards against a loop that quietly runs too few cases.
    EXPECT_GT(check.count(), 300000);
  }
}

TEST(Real48Arithmetic, MultiplyRoundsLikeMpfr) {
  Operands gen(5);
  OpChecker check(Op::Mul);
  const std::vector<Real48> edges = edgeValues();
  for (Real48 a : edges)
    for (Real48 b : edges) check.check(a, b, "edge");
  for (int i = 0; i < 400000; ++i) {
    const Real48 a = gen.real(1, 255);
    // Mostly results in range, some beyond either end.
    const int target = gen.between(-10, 265);
    // The product's exponent byte is the sum of both bytes less 129, or one more. For a byte of
    // 200 and a target of 100 this gives 29, and 200 + 29 - 129 = 100. Clamping keeps the operand
    // a nonzero value of the format.
    const int e = std::clamp(target - a.exponentByte() + 129, 1, 255);
    check.check(a, make(gen.coin(), e, gen.fraction()), "random");
  }
  for (int i = 0; i < 50000; ++i) {
    // Exact midpoints: a small odd factor times a mantissa whose product
    // has exactly 41 bits.
    const uint64_t small = static_cast<uint64_t>(2 * gen.between(1, 1000) + 1);
    const int smallBits = std::bit_width(small);
    // Sets both the lowest and the highest bit, so big is odd and exactly 41 - smallBits bits
    // long. The product is then odd with 40 or 41 bits.
    const uint64_t big = (gen.bits(41 - smallBits) | 1) | (uint64_t{1} << (40 - smallBits));
    const double x = std::ldexp(static_cast<double>(small), gen.between(-60, 60));
    const double y = std::ldexp(static_cast<double>(big), gen.between(-80, 40));
    // Keeps only products of 41 bits. Being odd, such a product ends in a one just below the
    // 40-bit precision, which is an exact tie.
    if ((small * big) >> 40 != 1) continue;
    check.check(fromExactDouble(gen.coin() ? x : -x), fromExactDouble(y), "exact midpoint");
  }
  int landed = 0;
  // The search stops at 1500 hits or at the attempt limit, so it ends even if hits are rare.
  for (long attempt = 0; attempt < 6000000 && landed < 1500; ++attempt) {
    // Products that round, as doubles, onto a 40-bit midpoint.
    const double a =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(gen.bits(39)), -39), gen.between(-60, 60));
    // An odd number over 2^40 makes m a midpoint: its last bit is worth half a unit.
    const double m =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(gen.bits(39) * 2 + 1), -40), gen.between(-60, 60));
    // Dividing the midpoint by a gives a factor whose product lies near m. The loop tries this
    // value and its neighbours about one 40-bit step to either side.
    const double b = truncate40(m / a);
    for (double bb : {b, std::nextafter(b, 0.0), b + std::ldexp(b, -39)}) {
      const double bt = truncate40(bb);
      // The double product has already been rounded once. The exact product can lie on either side
      // of the midpoint, and that side decides the right answer.
      if (!onMidpoint(a * bt)) continue;
      ++landed;
      check.check(fromExactDouble(a), fromExactDouble(gen.coin() ? bt : -bt), "double on midpoint");
    }
  }
  // Fails if the search found too few hits to mean anything.
  EXPECT_GT(landed, 300);
}

TEST(Real48Arithmetic, DivideRoundsLikeMpfr) {
  Operands gen(6);
  OpChecker check(Op::Div);
  std::vector<Real48> edges = edgeValues();
  // Relies on edgeValues putting zero last.
  edges.pop_back();  // no zero divisor here
  for (Real48 a : edges)
    for (Real48 b : edges) check.check(a, b, "edge");
  for (int i = 0; i < 400000; ++i) {
    const Real48 a = gen.real(1, 255);
    const int target = gen.between(-10, 265);
    // The quotient's exponent byte is a's byte less b's plus 129, or one less. For 200 and a
    // target of 100 this gives 229, and 200 - 229 + 129 = 100.
    const int e = std::clamp(a.exponentByte() - target + 129, 1, 255);
    check.check(a, make(gen.coin(), e, gen.fraction()), "random");
  }
  int landed = 0;
  for (long attempt = 0; attempt < 6000000 && landed < 1500; ++attempt) {
    const double b =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(gen.bits(39)), -39), gen.between(-60, 60));
    const double m =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(gen.bits(39) * 2 + 1), -40), gen.between(-60, 60));
    const double a = truncate40(m * b);
    for (double aa : {a, std::nextafter(a, 0.0), a + std::ldexp(a, -39)}) {
      const double at = truncate40(aa);
      // An exact quotient of two 40-bit values cannot be a midpoint: multiplying an odd 41-bit
      // number back by the divisor needs more than 40 bits. The double was therefore rounded onto
      // it, and the true side has to come from the remainder.
      if (!onMidpoint(at / b)) continue;
      ++landed;
      check.check(fromExactDouble(gen.coin() ? at : -at), fromExactDouble(b), "double on midpoint");
    }
  }
  EXPECT_GT(landed, 300);
}

TEST(Real48Arithmetic, SquareRootRoundsLikeMpfr) {
  Operands gen(7);
  OpChecker check(Op::Sqrt);
  // Negative values are left out because MPFR gives a NaN for their roots. The second operand is a
  // filler that the root ignores.
  for (Real48 a : edgeValues())
    if (!a.isNegative()) check.check(a, Real48(), "edge");
  for (int i = 0; i < 300000; ++i) check.check(gen.positive(1, 255), Real48(), "random");
  int landed = 0;
  for (long attempt = 0; attempt < 6000000 && landed < 1500; ++attempt) {
    const double m =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(gen.bits(39) * 2 + 1), -40), gen.between(-60, 60));
    const double a = truncate40(m * m);
    // Cutting m * m goes downwards, so only that value and the next one up are tried.
    for (double aa : {a, a + std::ldexp(a, -39)}) {
      const double at = truncate40(aa);
      // As with division, a root on the midpoint is a rounded one, since the square of an odd
      // 41-bit number does not fit in 40 bits.
      if (!onMidpoint(std::sqrt(at))) continue;
      ++landed;
      check.check(fromExactDouble(at), Real48(), "double on midpoint");
    }
  }
  EXPECT_GT(landed, 300);
}

TEST(Real48Arithmetic, SaturatesAndFlushes) {
  const Real48 big = Real48::largest(), tiny = Real48::smallestNormal();
  const Real48 one = Real48::fromInt(1), two = Real48::fromInt(2), half = one / two;
  const Real48 justBelowOne = make(false, 128, kFraction39);  // 1 - 2^-40
  const Real48 aboveTiny = make(false, 1, 1);                 // 2^-128 (1 + 2^-39)
  const Real48 belowBig = make(false, 255, kFraction39 - 1);  // one unit under the largest
  const Real48 unitAtTop = make(false, 216, 0);               // 2^87: the last unit of big
  // The wanted values follow from rounding first and testing the range afterwards. (1 + 2^-39)(1 -
  // 2^-40) is 1 + 2^-40 - 2^-79, just under a tie, so it rounds to 1 and the product is the
  // smallest value. The smallest value times 1 - 2^-40 needs no rounding, lies below the range and
  // becomes 0.
  const struct {
    const char* name;
    Real48 got;
    double want;
  } cases[] = {
      {"big + big", big + big, kLargest},
      {"-big - big", -big - big, -kLargest},
      {"big * 2", big * two, kLargest},
      {"-big * 2", -big * two, -kLargest},
      {"big / tiny", big / tiny, kLargest},
      {"big / -tiny", big / -tiny, -kLargest},
      {"big + half a unit", big + unitAtTop * half, kLargest},                        // a tie, to even: 2^127
      {"below big + half a unit", belowBig + unitAtTop * half, belowBig.toDouble()},  // a tie, to even
      {"big + a unit", big + unitAtTop, kLargest},
      {"big - a unit", big - unitAtTop, belowBig.toDouble()},
      {"tiny * 0.5", tiny * half, 0.0},
      {"-tiny * 0.5", -tiny * half, 0.0},
      {"tiny / 2", tiny / two, 0.0},
      {"tiny * tiny", tiny * tiny, 0.0},
      {"tiny * (1 - 2^-40)", tiny * justBelowOne, 0.0},
      {"(tiny + unit) * (1 - 2^-40)", aboveTiny * justBelowOne, kSmallest},
      {"(tiny + unit) - tiny", aboveTiny - tiny, 0.0},
      {"tiny - (tiny + unit)", tiny - aboveTiny, 0.0},
      {"tiny + tiny", tiny + tiny, 2 * kSmallest},
      {"x - x", aboveTiny - aboveTiny, 0.0},
      {"big * tiny", big * tiny, kLargest * kSmallest},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::bit_cast<uint64_t>(c.got.toDouble()), std::bit_cast<uint64_t>(c.want))
        << c.name << ": got " << hex(c.got) << " want " << hexDouble(c.want);

  // A product just under 2^-128 that rounds up to it is kept: A * B just
  // below 2^79 by less than half a unit, with 40-bit A and B.
  bool found = false;
  // Products just under 2^79 have a 40-bit unit of 2^39, so b is the quotient (2^79 - 2^38) / a
  // rounded up, the least factor that comes within half a unit. For a = 2^40 - 1 the product
  // overshoots 2^79; a = 2^40 - 2 gives b = 2^39 + 1 and the product 2^79 - 2. The products need
  // 128-bit integers.
  for (uint64_t a = (uint64_t{1} << 40) - 1; a > (uint64_t{1} << 40) - 5000 && !found; --a) {
    const unsigned __int128 top = static_cast<unsigned __int128>(1) << 79;
    const auto b = static_cast<uint64_t>((top - (static_cast<unsigned __int128>(1) << 38) + a - 1) / a);
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    // Besides staying under 2^79, b must have exactly 40 bits, or y below would not be a normal
    // 48-bit number.
    if (product >= top || (b >> 40) != 0 || (b >> 39) == 0) continue;
    found = true;
    const Real48 x = fromExactDouble(std::ldexp(static_cast<double>(a), -40));
    // The two scales add up to 2^-207, which takes 2^79 to 2^-128.
    const Real48 y = fromExactDouble(std::ldexp(static_cast<double>(b), -39 - 128));
    EXPECT_EQ((x * y).toDouble(), kSmallest) << hex(x) << " * " << hex(y);
    EXPECT_EQ((-x * y).toDouble(), -kSmallest);
  }
  EXPECT_TRUE(found);
}

// Dividing a nonzero number by zero saturates with the dividend's sign; zero by zero and the root
// of a negative number give zero. The values are written out because MPFR would return infinities
// and NaNs.
TEST(Real48Arithmetic, DivisionByZeroAndNegativeRoots) {
  const Real48 zero, three = Real48::fromInt(3), tiny = Real48::smallestNormal();
  EXPECT_EQ((three / zero).toDouble(), kLargest);
  EXPECT_EQ((-three / zero).toDouble(), -kLargest);
  EXPECT_EQ((tiny / zero).toDouble(), kLargest);
  EXPECT_EQ((-zero / zero).toDouble(), 0.0);
  EXPECT_EQ((zero / zero).bytes(), Real48::Bytes{});
  EXPECT_EQ((zero / three).bytes(), Real48::Bytes{});
  EXPECT_EQ((zero / -three).bytes(), Real48::Bytes{});
  EXPECT_EQ(sqrt(-three).bytes(), Real48::Bytes{});
  EXPECT_EQ(sqrt(-tiny).bytes(), Real48::Bytes{});
  EXPECT_EQ(sqrt(zero).bytes(), Real48::Bytes{});
  EXPECT_EQ(sqrt(Real48::fromInt(4)).toDouble(), 2.0);
}

TEST(Real48Arithmetic, ZeroResultsHaveNoSign) {
  const Real48 zero, three = Real48::fromInt(3);
  for (const Real48& r : {zero * -three, -three * zero, -zero, three - three, -three + three, zero - zero,
                          -zero * -three, (-three) * zero + zero}) {
    EXPECT_EQ(std::bit_cast<uint64_t>(r.toDouble()), 0u) << hex(r);
    EXPECT_FALSE(r.isNegative());
  }
  const Real48 minusThree = -three;
  EXPECT_EQ(minusThree.bytes(), (Real48::Bytes{0x82, 0, 0, 0, 0, 0xc0}));
  EXPECT_EQ((-minusThree).bytes(), three.bytes());
  // Runs the compound operators in turn: 3 + 3 = 6, * 3 = 18, - 2 = 16, / 4 = 4.
  Real48 x = three;
  x += three;
  x *= three;
  x -= Real48::fromInt(2);
  x /= Real48::fromInt(4);
  EXPECT_EQ(x.toDouble(), 4.0);
}

// fromText against mpfr_strtofr on the same text.
class TextChecker {
 public:
  ~TextChecker() { EXPECT_EQ(failures_, 0) << failures_ << " of " << count_ << " texts differ"; }
  void check(const std::string& text) {
    ++count_;
    char* end = nullptr;
    mpfr_clear_flags();
    mpfr_strtofr(r_.get(), text.c_str(), &end, 10, MPFR_RNDN);
    // mpfr_strtofr stops at the first character it cannot use, so without this a malformed test
    // text would be compared by its prefix alone. A failure leaves this check early.
    ASSERT_EQ(end, text.c_str() + text.size()) << "MPFR does not read all of " << text;
    const double want = expectedFrom(r_.get());
    // Starts from an unrelated value, so a call that reports success without storing a result
    // shows up as 7.
    Real48 got = Real48::fromInt(7);
    const bool ok = Real48::fromText(text, got);
    if (ok && std::bit_cast<uint64_t>(got.toDouble()) == std::bit_cast<uint64_t>(want)) return;
    if (++failures_ <= 10)
      ADD_FAILURE() << "\"" << text << "\"" << (ok ? "" : " rejected") << "\n  got  " << hex(got)
                    << "\n  want " << hexDouble(want);
  }

 private:
  MpfrRange range_;
  M40 r_;
  long count_ = 0;
  long failures_ = 0;
};

std::string digits(Operands& gen, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + gen.between(0, 9));
  return s;
}

TEST(Real48Text, RandomTextsRoundLikeMpfr) {
  Operands gen(8);
  TextChecker check;
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    const int sign = gen.between(0, 2);
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    const bool longText = gen.between(0, 20) == 0;
    const int whole = gen.between(0, longText ? 450 : 22);
    // Without whole digits at least one fraction digit is drawn, so the text is a number and not
    // just a sign or a point.
    const int fraction = gen.between(whole == 0 ? 1 : 0, longText ? 450 : 22);
    if (gen.between(0, 3) == 0) text += std::string(static_cast<size_t>(gen.between(1, 50)), '0');
    text += digits(gen, whole);
    if (fraction > 0 || gen.coin()) text += '.';
    // After a point these zeros push the digits to the right; if no point was written they
    // lengthen the whole part instead. Both readers see the same text, so either form is a fair
    // case.
    if (gen.between(0, 3) == 0) text += std::string(static_cast<size_t>(gen.between(1, 45)), '0');
    text += digits(gen, fraction);
    if (gen.coin()) {
      text += gen.coin() ? 'e' : 'E';
      // Subtracting the number of whole digits keeps the size of the value between about 10^-60
      // and 10^60 however long the text is, so results fall inside the range and past both ends.
      const int e = gen.between(-60, 60) - whole;
      text += e < 0 ? "-" : (gen.coin() ? "+" : "");
      text += std::to_string(std::abs(e));
    }
    check.check(text);
  }
}

TEST(Real48Text, MidpointsWrittenInFullRoundToEven) {
  Operands gen(9);
  TextChecker check;
  char buffer[600];
  int ties = 0;
  for (int i = 0; i < 10000; ++i) {
    // A 40-bit value plus half a unit: a double, printed exactly.
    const Real48 v = gen.positive(1, 255);
    const double half = std::ldexp(1.0, v.exponentByte() - 129 - 40);
    const double m = v.toDouble() + half;
    // The sum has 41 bits, which a double holds, and its lowest bit is 2^-168 or more. Its decimal
    // form therefore ends well within 300 digits, and the text is the midpoint itself, not an
    // approximation.
    std::snprintf(buffer, sizeof buffer, "%.300e", m);
    std::string text = buffer;
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e), exponent = text.substr(e);
    while (mantissa.back() == '0') mantissa.pop_back();
    // Leaves a digit after the point for the variants below.
    if (mantissa.back() == '.') mantissa += '0';
    check.check(mantissa + exponent);
    // Above: more digits after it, within and beyond the digits kept.
    check.check(mantissa + "0000000001" + exponent);
    // A single nonzero digit hundreds of places on must still break the tie upwards, even if a
    // parser keeps only a limited number of digits. The next line has the zeros without that digit
    // and must remain a tie.
    check.check(mantissa + std::string(gen.between(300, 700), '0') + "1" + exponent);
    check.check(mantissa + std::string(gen.between(300, 700), '0') + exponent);
    // Below: cut short, with or without a far nonzero digit after the cut.
    const std::string cut =
        mantissa.substr(0, static_cast<size_t>(gen.between(3, static_cast<int>(mantissa.size()) - 1)));
    // The digits dropped end in a nonzero one, so the cut text is smaller than the midpoint; the
    // far 1 in the next line does not make up for it.
    check.check(cut + exponent);
    check.check(cut + std::string(gen.between(300, 700), '0') + "1" + exponent);
    // Below: the last digit one less, then nines.
    std::string below = mantissa;
    if (below.back() != '0') {  // trailing zeros are gone unless the value is whole
      // Turns 1.25 into 1.24, and the nines that follow bring it just under the midpoint again.
      --below.back();
      check.check(below + std::string(gen.between(1, 700), '9') + exponent);
    }
    ++ties;
    // Bounds the length of the plain form, so that 250 decimals are enough to print it exactly and
    // it fits the buffer.
    if (std::fabs(m) > 1e-30 && std::fabs(m) < 1e30) {
      // The same in plain notation.
      std::snprintf(buffer, sizeof buffer, "%.250f", m);
      std::string plain = buffer;
      while (plain.back() == '0') plain.pop_back();
      check.check(plain);
      // The extra digits take the magnitude just past the tie, here with a negative sign.
      check.check("-" + plain + "00000000000000000000001");
    }
  }
  EXPECT_EQ(ties, 10000);
}

TEST(Real48Text, RangeEndsAndHugeExponents) {
  TextChecker check;
  // The texts lie close to 2^127, 2^-128 and 2^-129, or carry exponents too long for a 64-bit
  // integer, including one on a zero. Around 2^40 there are ties: 1099511627775.5 lies between
  // 2^40 - 1 and 2^40 and goes to the even 2^40.
  for (const char* text : {"1.7014118346031449e38",
                           "1.70141183460469231731687303715884105727e38",
                           "1.7014118346e38",
                           "1.8e38",
                           "3e38",
                           "9.9999e38",
                           "1e39",
                           "1e40",
                           "1e400",
                           "-1e400",
                           "1e99999999999999999999",
                           "2.9387358770557188e-39",
                           "2.93873587705571876e-39",
                           "2.938735877055718e-39",
                           "2.9387358770e-39",
                           "1.4693679385278594e-39",
                           "1.46936793852785939e-39",
                           "1e-39",
                           "9e-40",
                           "1e-45",
                           "1e-400",
                           "-1e-99999999999999999999",
                           "0.0000000000000000000000000000000000000029387358770557187699218413430556",
                           "340282366920938463463374607431768211455",
                           "170141183460469231731687303715884105727",
                           "170141183460469231731687303715884105728",
                           "0e99999999999",
                           "000000000000000000000000.0000000000e-5",
                           "1e0000000000000000000000000005",
                           "1099511627777",
                           "1099511627775.5",
                           "1099511627776.5",
                           "-0",
                           "+0.0"})
    check.check(text);
  std::string many = "1" + std::string(600, '0');  // 1e600 written out
  check.check(many);
  check.check("0." + std::string(600, '0') + "1");
  // The exponent cancels the long run of zeros: 1e600 with e-590 is 1e10, and the next text is
  // exactly 1. Saturating on the digits before applying the exponent would give the wrong value.
  check.check(many + "e-590");
  check.check("0." + std::string(600, '0') + "1e601");
}

TEST(Real48Text, RejectsWhatIsNotADecimalNumber) {
  for (const char* bad :
       {"",   "+",   "-",    ".",   "+.",  "-.",    "e5",  ".e5", "1e",  "1e+",  "1e-",   "1.2.3", " 1",
        "1 ", "1,5", "0x10", "inf", "nan", "1e5.0", "--1", "+-1", "1d5", "1ee5", "1e5e5", "12a",   "\t1"}) {
    // A rejected text must leave the output as it was, hence the 7 checked below.
    Real48 value = Real48::fromInt(7);
    EXPECT_FALSE(Real48::fromText(bad, value)) << "\"" << bad << "\"";
    EXPECT_EQ(value.toDouble(), 7.0) << "\"" << bad << "\"";
  }
  Real48 value;
  // The length counts, not a terminator: the zero byte after the 1 is part of the text and makes
  // it invalid.
  EXPECT_FALSE(Real48::fromText(std::string_view("1\0", 2), value));
  for (const char* good : {"0", "-0", "+1", "1.", ".5", "-.5", "1e5", "1E+5", "1e-5", "00012.5000", "1.e3"}) {
    EXPECT_TRUE(Real48::fromText(good, value)) << good;
  }
  ASSERT_TRUE(Real48::fromText("-2.5", value));
  EXPECT_EQ(value.bytes(), (Real48::Bytes{0x82, 0, 0, 0, 0, 0xa0}));
  // The sign of a negative zero is dropped, leaving all bytes zero.
  ASSERT_TRUE(Real48::fromText("-0", value));
  EXPECT_EQ(value.bytes(), Real48::Bytes{});
}

}  // namespace
}  // namespace spw
