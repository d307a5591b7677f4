// Exact cycle detection on single points and rows: where it stops a point,
// that it leaves every colour as it was, and that the vector kernels find
// cycles too, on every instruction set.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace spw {
namespace {

template <PictureReal R>
RowKernel<R> kernelFor(uint16_t limit, uint16_t depth, bool cycles) {
  BasicPictureParams<R> p;
  p.iterLimit = limit;
  p.depth = depth;
  p.scheme = 22;
  RowKernel<R> kernel = makeRowKernel(p);
  kernel.cycles = cycles;
  return kernel;
}

// One point on the real axis by the plain loop: its colour and iterations.
template <PictureReal R>
std::pair<uint8_t, uint64_t> point(const char* cx, uint16_t limit, uint16_t depth, bool cycles) {
  const RowKernel<R> kernel = kernelFor<R>(limit, depth, cycles);
  const R column = realConstant<R>(cx);
  uint8_t colour = 0xFF;
  const uint64_t iterations = computeRow(kernel, R{}, &column, 1, &colour);
  return {colour, iterations};
}

template <PictureReal R>
void expectBrentsStops() {
  constexpr bool isDouble = std::is_same_v<R, double>;
  const struct {
    const char* cx;
    uint16_t limit;
    uint64_t stoppedAfter;  // with detection; 0: escapes as without it
  } cases[] = {
      {"0", 4, 1},  // z stays 0: z1 equals z0
      // 0, -1, 0, -1, ...: z1 and z2 are saved, z4 = z2 is seen. In double
      // zi runs +0, +0, -0, -0, +0: as bits the period is 4, and z8 = z4 is
      // the first return (a comparison by value would stop at 4). Real48
      // has no -0.
      {"1", 4, isDouble ? 8u : 4u},
      // 0, -2, 2, 2, ...: |z|^2 = 4 is never above the bound 4; z3 = z2.
      {"2", 4, 3},
      {"2", 3, 0},    // the same orbit escapes at k = 2 with the bound 3
      {"0.1", 4, 0},  // attracted by a fixed point: seen later, checked below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("c = ") + c.cx + ", bound " + std::to_string(c.limit) + ", " +
                 realKindName<R>());
    const auto [colourWithout, iterationsWithout] = point<R>(c.cx, c.limit, 1000, false);
    const auto [colour, iterations] = point<R>(c.cx, c.limit, 1000, true);
    EXPECT_EQ(colour, colourWithout);
    if (c.stoppedAfter > 0) {
      EXPECT_EQ(colour, 0);
      EXPECT_EQ(iterationsWithout, 1001u);
      EXPECT_EQ(iterations, c.stoppedAfter);
    } else if (colour != 0) {
      EXPECT_EQ(iterations, iterationsWithout);
    }
  }
  // A fixed point that attracts: the orbit lands on it exactly after some
  // hundred steps and is stopped well before the depth.
  const auto [colour, iterations] = point<R>("0.1", 4, 65535, true);
  EXPECT_EQ(colour, 0);
  EXPECT_LT(iterations, 1000u);
}

TEST(CycleDetection, ThePlainLoopStopsAPointOnceItsZReturnsExactly) {
  expectBrentsStops<double>();
  expectBrentsStops<Real48>();
}

// Unrestricts the vector kernel again however a test ends.
struct TargetRestriction {
  explicit TargetRestriction(int64_t target) { restrictVectorRows(target); }
  ~TargetRestriction() { restrictVectorRows(0); }
};

// Rows through the main body of the set, the bulb of period 2 and the
// outside, at the largest depth: the vector kernels stop the points inside
// long before it and give the colours of the loop without detection.
struct CycleRow {
  const char *x1, *dx, *cy;
};
const CycleRow cycleRows[] = {
    // -1.3 to 1.1: the period-2 bulb lies around c = 1, the main body around 0.
    {"-1.3", "0.012", "0.0123"},
    // 0.1 to 1.294 at 0.2: every c far from 0, so the 48-bit kernel takes
    // its path for constants that dominate, whose z can be inexact in the
    // step where a point escapes.
    {"0.1", "0.006", "0.2"},
    // 1.74 to 1.78: the bulb of period 3 and its period-6 neighbour, periods
    // that no check interval of a power of two divides.
    {"1.74", "0.0002", "0.0001"},
};

template <PictureReal R>
void expectVectorKernelsToStopCycles(const CycleRow& row) {
  const RowKernel<R> exact = kernelFor<R>(500, 65535, false);
  const RowKernel<R> detecting = kernelFor<R>(500, 65535, true);
  const int columns = 200;
  const std::vector<R> columnX = columnValues(realConstant<R>(row.x1), realConstant<R>(row.dx), columns);
  const R cy = realConstant<R>(row.cy);
  std::vector<uint8_t> expected(columns), actual(columns);
  const uint64_t exactIterations = computeRow(exact, cy, columnX.data(), columns, expected.data());
  // The plain loop checks at every step.
  std::vector<uint8_t> plainColours(columns);
  const uint64_t plainIterations = computeRow(detecting, cy, columnX.data(), columns, plainColours.data());
  const uint64_t inside = static_cast<uint64_t>(std::count(expected.begin(), expected.end(), 0));
  ASSERT_GT(inside, 50u);
  ASSERT_LT(inside, 190u);
  ASSERT_GT(exactIterations, inside * 65536);
  for (int64_t target : vectorRowsTargets()) {
    TargetRestriction restriction(target);
    SCOPED_TRACE(std::string(vectorTargetName(target)) + ", " + realKindName<R>() + ", row at " + row.cy);
    std::fill(actual.begin(), actual.end(), 0xFF);
    const uint64_t iterations = computeRowVector(detecting, cy, columnX.data(), columns, actual.data());
    EXPECT_TRUE(actual == expected);
    // Each point inside costs a few thousand steps at most, not 65536, and
    // checking only every few steps finds a cycle about as soon as the
    // plain loop does.
    EXPECT_LT(iterations, exactIterations / 10);
    EXPECT_LT(iterations, plainIterations * 5 / 4);
  }
}

TEST(CycleDetection, VectorKernelsStopPointsOnCyclesOnEveryInstructionSet) {
  for (const CycleRow& row : cycleRows) {
    expectVectorKernelsToStopCycles<double>(row);
    expectVectorKernelsToStopCycles<Real48>(row);
  }
}

// The step at which the orbit of c (on the real axis) first returns to a z
// it had, and the period of that return: from a record of every z.
template <PictureReal R>
std::pair<uint64_t, uint64_t> firstReturn(R cx, uint64_t depth) {
  std::map<std::pair<uint64_t, uint64_t>, uint64_t> seen;
  R zr{}, zi{};
  const R two = realFromInt<R>(2), three = realFromInt<R>(3);
  for (uint64_t n = 0; n <= depth; ++n) {
    const auto [it, fresh] = seen.emplace(std::make_pair(realBits(zr), realBits(zi)), n);
    if (!fresh) return {n, n - it->second};
    escapeStep<1>(zr, zi, cx, R{}, two, three);
  }
  return {0, 0};
}

// Points just inside the main body, whose orbits take thousands of steps
// to land exactly on their fixed point or on a cycle of two values: a
// period that divides the check interval is seen at the second check after
// the point settled, however late that is (saves further and further apart
// alone would see it up to a quarter of its settling time later).
template <PictureReal R>
void expectLateSettlersStoppedSoon() {
  const RowKernel<R> detecting = kernelFor<R>(4, 65535, true);
  for (const char* cx : {"0.74", "0.745", "0.7485", "-0.24999"}) {
    const R column = realConstant<R>(cx);
    const auto [settled, period] = firstReturn(column, 65535);
    SCOPED_TRACE(std::string("c = ") + cx + ", " + realKindName<R>() + ", returns at " +
                 std::to_string(settled) + " with period " + std::to_string(period));
    ASSERT_GT(settled, 1500u);
    ASSERT_EQ(60 % period, 0u);
    for (int64_t target : vectorRowsTargets()) {
      TargetRestriction restriction(target);
      uint8_t colour = 0xFF;
      const uint64_t iterations = computeRowVector(detecting, R{}, &column, 1, &colour);
      EXPECT_EQ(colour, 0) << vectorTargetName(target);
      EXPECT_LE(iterations, settled + 2 * 60) << vectorTargetName(target);
    }
  }
}

TEST(CycleDetection, VectorKernelsStopPointsSoonAfterTheySettle) {
  expectLateSettlersStoppedSoon<double>();
  expectLateSettlersStoppedSoon<Real48>();
}

}  // namespace
}  // namespace spw
