// The 48-bit lanes' arithmetic on every instruction set this processor runs,
// bit for bit against Real48 and against MPFR at 40 bits: random operands,
// products and sums on midpoints (exact and not), zeros and the ends of the
// range. Where a machine has a fused multiply-add, every product in the range
// stays in the lanes, midpoints included; elsewhere only midpoints may be
// left to Real48. Then rows whose orbits come near 0, where the kernel
// hands steps to Real48, against the plain loop.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/real48.h"
#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace spw {
namespace {

constexpr double kLargest = 0x1.fffffffffep126;

// A 48-bit value: 40-bit mantissa (top bit set) times 2^(exponent - 39).
double value48(std::mt19937_64& random, int exponent) {
  const uint64_t mantissa = (random() & ((uint64_t{1} << 39) - 1)) | (uint64_t{1} << 39);
  const double v = std::ldexp(static_cast<double>(mantissa), exponent - 39);
  return random() & 1 ? -v : v;
}

std::string hex(double v) {
  char text[48];
  std::snprintf(text, sizeof text, "%016llx (%a)",
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)), v);
  return text;
}

bool isDifference(LaneOp48 op) {
  return op == LaneOp48::Sub || op == LaneOp48::SubSquares || op == LaneOp48::SubConstant;
}

// MPFR at 40 bits in the format's exponent range: mantissas in [0.5, 1), so
// 2^-128 is 0.5 * 2^-127.
class Mpfr40 {
 public:
  Mpfr40() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(-127);
    mpfr_set_emax(127);
    mpfr_inits2(40, x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~Mpfr40() {
    mpfr_clears(x_, y_, r_, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  Mpfr40(const Mpfr40&) = delete;
  Mpfr40& operator=(const Mpfr40&) = delete;

  double compute(LaneOp48 op, double a, double b) {
    mpfr_set_d(x_, a, MPFR_RNDN);
    mpfr_set_d(y_, b, MPFR_RNDN);
    mpfr_clear_flags();
    if (op == LaneOp48::Add)
      mpfr_add(r_, x_, y_, MPFR_RNDN);
    else if (isDifference(op))
      mpfr_sub(r_, x_, y_, MPFR_RNDN);
    else
      mpfr_mul(r_, x_, y_, MPFR_RNDN);
    if (mpfr_underflow_p()) return 0.0;
    if (mpfr_overflow_p()) return mpfr_signbit(r_) ? -kLargest : kLargest;
    const double d = mpfr_get_d(r_, MPFR_RNDN);
    return d == 0.0 ? 0.0 : d;  // zero has no sign
  }

 private:
  mpfr_exp_t emin_, emax_;
  mpfr_t x_, y_, r_;
};

Real48 apply(LaneOp48 op, Real48 a, Real48 b) {
  return op == LaneOp48::Add ? a + b : isDifference(op) ? a - b : a * b;
}

struct Operands {
  std::vector<double> x, y;
  void add(double a, double b) {
    x.push_back(a);
    y.push_back(b);
  }
};

// Unrestricts the vector kernel again however a test ends.
struct TargetRestriction {
  explicit TargetRestriction(int64_t target) { restrictVectorRows(target); }
  ~TargetRestriction() { restrictVectorRows(0); }
};

// Runs the operands through the lanes on the current instruction set; every
// result kept in the lanes must be Real48's and MPFR's. Returns how many
// were left to Real48.
size_t expectExactResults(LaneOp48 op, Operands operands, const std::string& what) {
  while (operands.x.size() % 8 != 0) operands.add(1.0, 1.0);
  const size_t n = operands.x.size();
  std::vector<double> result(n);
  std::vector<uint8_t> slow(n);
  laneArithmetic48(op, operands.x.data(), operands.y.data(), result.data(), slow.data(), n);
  Mpfr40 mpfr;
  size_t left = 0, failures = 0;
  for (size_t i = 0; i < n; ++i) {
    if (slow[i]) {
      ++left;
      continue;
    }
    const double a = operands.x[i], b = operands.y[i];
    const double real48 = apply(op, Real48::fromDouble(a), Real48::fromDouble(b)).toDouble();
    const double reference = mpfr.compute(op, a, b);
    const bool same = std::bit_cast<uint64_t>(result[i]) == std::bit_cast<uint64_t>(real48) &&
                      std::bit_cast<uint64_t>(result[i]) == std::bit_cast<uint64_t>(reference);
    if (!same && ++failures <= 5)
      ADD_FAILURE() << what << ": op " << static_cast<int>(op) << " of " << hex(a) << " and " << hex(b)
                    << " gives " << hex(result[i]) << ", Real48 " << hex(real48) << ", MPFR "
                    << hex(reference);
  }
  EXPECT_EQ(failures, 0u) << what;
  return left;
}

class LanesOnEveryInstructionSet : public ::testing::Test {
 protected:
  // Calls check(name) once per instruction set, restricted to it.
  template <class Check>
  void forEachTarget(Check check) {
    for (int64_t target : vectorRowsTargets()) {
      TargetRestriction restriction(target);
      check(std::string(vectorTargetName(target)));
    }
  }
  std::mt19937_64 random_{77031};
};

TEST_F(LanesOnEveryInstructionSet, RandomOperands) {
  Operands operands;
  for (int i = 0; i < 4000; ++i) {
    const int e = static_cast<int>(random_() % 80) - 40;
    operands.add(value48(random_, e), value48(random_, e + static_cast<int>(random_() % 81) - 40));
  }
  forEachTarget([&](const std::string& target) {
    for (LaneOp48 op : {LaneOp48::Mul, LaneOp48::Add, LaneOp48::Sub})
      EXPECT_LT(expectExactResults(op, operands, target), 8u)
          << target << " leaves at most a midpoint or two";
  });
}

TEST_F(LanesOnEveryInstructionSet, ProductsOnMidpointsStayInTheLanesWithFusedMultiplyAdd) {
  // The double product on a 40-bit midpoint, the exact one above or below.
  Operands ties;
  while (ties.x.size() < 200) {
    const double x = value48(random_, static_cast<int>(random_() % 20) - 10), y = value48(random_, 1);
    if ((std::bit_cast<uint64_t>(x * y) & 0x1fff) == 0x1000) ties.add(x, y);
  }
  forEachTarget([&](const std::string& target) {
    const size_t left = expectExactResults(LaneOp48::Mul, ties, target);
    if (laneProductsFused()) {
      EXPECT_EQ(left, 0u) << target;
    }
  });
}

TEST_F(LanesOnEveryInstructionSet, SumsOnMidpoints) {
  // Inexact: the smaller operand puts the double sum on a midpoint with a
  // little more or less beyond. Exact: the sum is the midpoint itself, which
  // rounds to even, and those stay in the lanes.
  Operands inexact, exact;
  for (int i = 0; i < 600; ++i) {
    const double x = std::fabs(value48(random_, static_cast<int>(random_() % 10)));
    const double unit = std::ldexp(1.0, std::ilogb(x) - 39);
    const double beyond = std::ldexp(static_cast<double>(random_() % 255 + 1), std::ilogb(x) - 68);
    inexact.add(x, unit / 2 + (i % 2 ? beyond : -beyond));
    inexact.add(unit / 2 - beyond, x);
    exact.add(x, unit / 2);
    exact.add(-unit / 2, -x);
  }
  forEachTarget([&](const std::string& target) {
    expectExactResults(LaneOp48::Add, inexact, target);
    expectExactResults(LaneOp48::Sub, inexact, target);
    EXPECT_EQ(expectExactResults(LaneOp48::Add, exact, target), 0u) << target;
    EXPECT_EQ(expectExactResults(LaneOp48::Sub, exact, target), 0u) << target;
  });
}

TEST_F(LanesOnEveryInstructionSet, DifferencesOfSquaresAndFromConstants) {
  // The kernel's cheaper tests: t2 - t1 for t1, t2 >= 0, and x - c where x
  // is never 2^12 times c or more. Random operands, midpoints the double
  // cannot settle (the small operand a little off half a unit) and exact
  // midpoints, both ways round.
  Operands squares, constants, smallFromConstants, squareTies, constantTies, exactTies;
  for (int i = 0; i < 600; ++i) {
    const int e = static_cast<int>(random_() % 30) - 15;
    const double a = std::fabs(value48(random_, e)),
                 b = std::fabs(value48(random_, e - static_cast<int>(random_() % 50)));
    squares.add(a, b);
    squares.add(b, a);
    constants.add(value48(random_, e - static_cast<int>(random_() % 12)), value48(random_, e));
    constants.add(value48(random_, e + static_cast<int>(random_() % 12)), value48(random_, e));
    smallFromConstants.add(value48(random_, e - 12 - static_cast<int>(random_() % 40)), value48(random_, e));
    const double unit = std::ldexp(1.0, std::ilogb(a) - 39);
    const double beyond = std::ldexp(static_cast<double>(random_() % 255 + 1), std::ilogb(a) - 68);
    squareTies.add(a, unit / 2 + (i % 2 ? beyond : -beyond));
    squareTies.add(unit / 2 - beyond, a);
    constantTies.add(unit / 2 + (i % 2 ? beyond : -beyond), a);
    constantTies.add(-(unit / 2 - beyond), -a);
  }
  // Squares two binades apart: the difference is exact, and a midpoint
  // about half of the time.
  while (exactTies.x.size() < 300) {
    const double a = std::fabs(value48(random_, 3)), b = std::fabs(value48(random_, 1));
    if ((std::bit_cast<uint64_t>(a - b) & 0x1fff) == 0x1000) {
      exactTies.add(a, b);
      exactTies.add(b, a);
    }
  }
  forEachTarget([&](const std::string& target) {
    EXPECT_LT(expectExactResults(LaneOp48::SubSquares, squares, target), 4u) << target;
    EXPECT_EQ(expectExactResults(LaneOp48::SubConstant, constants, target), 0u) << target;
    expectExactResults(LaneOp48::SubConstant, smallFromConstants, target);
    expectExactResults(LaneOp48::SubSquares, squareTies, target);
    expectExactResults(LaneOp48::SubConstant, constantTies, target);
    EXPECT_EQ(expectExactResults(LaneOp48::SubSquares, exactTies, target), 0u) << target;
  });
}

TEST_F(LanesOnEveryInstructionSet, ZerosAndTheEndsOfTheRange) {
  Operands products, sums;
  for (int i = 0; i < 300; ++i) {
    const int low = -128 - static_cast<int>(random_() % 3), high = 126 + static_cast<int>(random_() % 3);
    products.add(value48(random_, low / 2), value48(random_, low - low / 2));
    products.add(value48(random_, high / 2), value48(random_, high - high / 2));
    sums.add(std::ldexp(std::fabs(value48(random_, 0)), 126),
             std::ldexp(std::fabs(value48(random_, 0)), 125));
    const double tiny = value48(random_, -126);
    sums.add(tiny, -(tiny + std::copysign(std::ldexp(1.0, -165), tiny)));
    const double v = value48(random_, static_cast<int>(random_() % 20) - 10);
    products.add(0.0, v);  // +0 or -0 in a double, +0 in Real48
    products.add(v, 0.0);
    sums.add(v, -v);
    sums.add(0.0, 0.0);
    sums.add(0.0, v);
  }
  forEachTarget([&](const std::string& target) {
    expectExactResults(LaneOp48::Mul, products, target);
    expectExactResults(LaneOp48::Add, sums, target);
    expectExactResults(LaneOp48::Sub, sums, target);
  });
}

TEST_F(LanesOnEveryInstructionSet, ThreeTimesAValue) {
  // 3 * x has 42 bits: half of these are exact midpoints, rounded to even.
  Operands threes;
  for (int i = 0; i < 800; ++i) threes.add(value48(random_, static_cast<int>(random_() % 40) - 20), 3.0);
  forEachTarget([&](const std::string& target) {
    EXPECT_EQ(expectExactResults(LaneOp48::MulExact, threes, target), 0u) << target;
  });
}

// Rows of pictures whose orbits come near 0 or whose c is tiny: the kernel
// gives such steps, or whole rows, to Real48, and the colours and iteration
// counts must still be the plain loop's, on every instruction set. With
// cycle detection the kernels stop points at different checks, so there
// only the colours are compared.
struct NearZeroCase {
  const char *x1, *x2, *y1, *y2;
  uint8_t formula;
};

TEST(Lanes48Rows, OrbitsNearZeroGiveThePlainLoopsRows) {
  const NearZeroCase cases[] = {
      {"-1e-14", "1e-14", "-2e-14", "1e-14", 1},    // z near 2^-46: squares under 2^-88
      {"-1e-9", "1e-9", "-2e-9", "1e-9", 2},        // cubes near the bottom of the range
      {"-0.5", "0.3", "-1e-30", "1e-30", 1},        // c's imaginary part under 2^-88
      {"-1e-27", "3e-27", "-0.0001", "0.0002", 1},  // columns near 0
  };
  constexpr int kColumns = 96, kRows = 24;
  for (const NearZeroCase& c : cases) {
    BasicPictureParams<Real48> p;
    p.x1 = realConstant<Real48>(c.x1), p.x2 = realConstant<Real48>(c.x2);
    p.y1 = realConstant<Real48>(c.y1), p.y2 = realConstant<Real48>(c.y2);
    p.iterLimit = 4;
    p.depth = 400;
    p.formula = c.formula;
    p.scheme = 6;
    RowKernel<Real48> kernel = makeRowKernel(p);
    const Real48 dx = (p.x2 - p.x1) / Real48::fromInt(kColumns - 1);
    const Real48 dy = (p.y1 - p.y2) / Real48::fromInt(kRows - 1);
    const std::vector<Real48> columnX = columnValues(p.x1, dx, kColumns);
    for (const bool cycles : {false, true}) {
      kernel.cycles = cycles;
      for (int64_t target : vectorRowsTargets()) {
        TargetRestriction restriction(target);
        Real48 cy = p.y2;
        for (int row = 0; row < kRows; ++row, cy = cy + dy) {
          std::vector<uint8_t> expected(kColumns), actual(kColumns);
          const uint64_t plain = computeRow(kernel, cy, columnX.data(), kColumns, expected.data());
          const uint64_t vector = computeRowVector(kernel, cy, columnX.data(), kColumns, actual.data());
          const std::string where = std::string(c.x1) + " " + vectorTargetName(target) + " row " +
                                    std::to_string(row) + (cycles ? " cycles" : "");
          if (!cycles) {
            ASSERT_EQ(vector, plain) << where;
          }
          ASSERT_TRUE(actual == expected) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace spw
