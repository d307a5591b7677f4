// The arithmetic of the 48-bit vector lanes against Real48 itself, bit for
// bit: wherever a lane keeps its result (does not leave it to Real48), the
// result must be Real48's. Random operands, and the cases Real48's own fast
// path gives up on: midpoints a double cannot settle, results beyond the
// range, zeros.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/real48.h"
#include "engine/vector_rows.h"

namespace spw {
namespace {

// A 48-bit value: 40-bit mantissa (top bit set), the given power of two.
double value48(std::mt19937_64& random, int exponent) {
  const uint64_t mantissa = (random() & ((uint64_t{1} << 39) - 1)) | (uint64_t{1} << 39);
  const double v = std::ldexp(static_cast<double>(mantissa), exponent - 39);
  return random() & 1 ? -v : v;
}

struct Operands {
  std::vector<double> x, y;
  void add(double a, double b) {
    x.push_back(a);
    y.push_back(b);
  }
};

Real48 exact48(double v) {
  Real48 r = Real48::fromDouble(v);
  EXPECT_EQ(r.toDouble(), v) << "not a 48-bit value";
  return r;
}

std::string hex(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
  return text;
}

// Runs the lanes on every operand pair and compares with Real48; returns
// how many results the lanes kept.
size_t expectReal48Results(LaneOp48 op, Operands operands) {
  while (operands.x.size() % 8 != 0) operands.add(1.0, 1.0);
  const size_t n = operands.x.size();
  std::vector<double> result(n);
  std::vector<uint8_t> slow(n);
  laneArithmetic48(op, operands.x.data(), operands.y.data(), result.data(), slow.data(), n);
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (slow[i]) continue;
    ++kept;
    const Real48 a = exact48(operands.x[i]), b = exact48(operands.y[i]);
    const Real48 expected = op == LaneOp48::Add ? a + b : op == LaneOp48::Sub ? a - b : a * b;
    EXPECT_EQ(hex(result[i]), hex(expected.toDouble()))
        << "op " << static_cast<int>(op) << " of " << hex(operands.x[i]) << " and " << hex(operands.y[i]);
  }
  return kept;
}

class Lanes48 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!vectorRowsAvailable<Real48>())
      GTEST_SKIP() << "the 48-bit lanes need a vector unit, which this processor lacks";
  }
  std::mt19937_64 random_{20240611};
};

TEST_F(Lanes48, RandomOperandsGiveReal48sResults) {
  for (LaneOp48 op : {LaneOp48::Mul, LaneOp48::Add, LaneOp48::Sub}) {
    Operands operands;
    for (int i = 0; i < 20000; ++i) {
      const int e = static_cast<int>(random_() % 60) - 30;
      operands.add(value48(random_, e), value48(random_, e + static_cast<int>(random_() % 61) - 30));
    }
    EXPECT_GT(expectReal48Results(op, operands), 19000u) << "nearly every result stays in the lanes";
  }
}

TEST_F(Lanes48, SumsOnAMidpointADoubleCannotSettle) {
  // x + y lands in the double exactly on a 40-bit midpoint, with the true
  // sum a little above or below it: only the exact sum decides.
  Operands sums, exactTies;
  for (int i = 0; i < 2000; ++i) {
    const double x = std::fabs(value48(random_, 0));
    const double beyond = std::ldexp(static_cast<double>(random_() % 255 + 1), -68);
    sums.add(x, std::ldexp(1.0, -40) + (i % 2 ? beyond : -beyond));
    exactTies.add(x, std::ldexp(1.0, -40));  // the sum is the midpoint itself
  }
  expectReal48Results(LaneOp48::Add, sums);
  EXPECT_GT(expectReal48Results(LaneOp48::Add, exactTies), 1900u) << "exact midpoints stay in the lanes";
}

TEST_F(Lanes48, ProductsOnAMidpoint) {
  Operands ties;
  while (ties.x.size() < 300) {
    const double x = value48(random_, 3), y = value48(random_, -2);
    if ((std::bit_cast<uint64_t>(x * y) & 0x1fff) == 0x1000) ties.add(x, y);
  }
  expectReal48Results(LaneOp48::Mul, ties);
  // Three times a 40-bit mantissa has 42 bits: half of these are midpoints.
  Operands threes;
  for (int i = 0; i < 4000; ++i) threes.add(value48(random_, static_cast<int>(random_() % 40) - 20), 3.0);
  EXPECT_GT(expectReal48Results(LaneOp48::MulExact, threes), 3900u);
}

TEST_F(Lanes48, ResultsAtTheEndsOfTheRangeAndZeros) {
  Operands products, sums;
  for (int i = 0; i < 2000; ++i) {
    // Around 2^-128, where results become 0, and 2^127, where they saturate.
    const int low = -128 - static_cast<int>(random_() % 3), high = 126 + static_cast<int>(random_() % 3);
    products.add(value48(random_, low / 2), value48(random_, low - low / 2));
    products.add(value48(random_, high / 2), value48(random_, high - high / 2));
    sums.add(std::ldexp(std::fabs(value48(random_, 0)), 126),
             std::ldexp(std::fabs(value48(random_, 0)), 125));
    const double tiny = value48(random_, -126);
    sums.add(tiny, -(tiny + std::copysign(std::ldexp(1.0, -165), tiny)));
  }
  for (int i = 0; i < 64; ++i) {
    const double v = value48(random_, static_cast<int>(random_() % 20) - 10);
    products.add(0.0, v);  // +0 or -0 in the double, +0 in Real48
    products.add(v, 0.0);
    sums.add(v, -v);
    sums.add(0.0, 0.0);
  }
  expectReal48Results(LaneOp48::Mul, products);
  expectReal48Results(LaneOp48::Add, sums);
  expectReal48Results(LaneOp48::Sub, sums);
}

}  // namespace
}  // namespace spw
