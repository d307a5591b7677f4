// Rows computed in bands: the vector kernels' lanes take the points of
// several rows at once and give every row the plain loop's colours (and,
// without cycle detection, its iteration counts) on every instruction set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace spw {
namespace {

// Unrestricts the vector kernel again however a test ends.
struct TargetRestriction {
  explicit TargetRestriction(int64_t target) { restrictVectorRows(target); }
  ~TargetRestriction() { restrictVectorRows(0); }
};

struct BandCase {
  const char* name;
  const char *x1, *dx;
  std::vector<const char*> rowY;
  int columns;
  uint8_t formula;
};

// Rows inside and outside the set at a depth where detection matters; one
// band holds a row whose c is too small for the 48-bit lanes, one a single
// column.
const BandCase bandCases[] = {
    {"start", "-0.9", "0.0031", {"0.31", "0.2", "0.1", "0.05", "0.0", "-0.4", "1.1"}, 1033, 1},
    {"period2", "0.9", "0.0004", {"0.01", "0.02", "0.03", "0.04", "0.05"}, 517, 1},
    {"cubic", "-1.2", "0.006", {"0.3", "0.12", "0.0", "0.77"}, 400, 2},
    {"tinyC", "-0.5", "0.002", {"0.2", "1e-30", "0.1"}, 300, 1},
    {"oneColumn", "0.1", "0.1", {"0.0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8"}, 1, 1},
};

template <PictureReal R>
void expectBandsGiveThePlainRows(const BandCase& c) {
  BasicPictureParams<R> p;
  p.iterLimit = 500;
  p.depth = 3000;
  p.formula = c.formula;
  p.scheme = 5;
  RowKernel<R> kernel = makeRowKernel(p);
  const std::vector<R> columnX = columnValues(realConstant<R>(c.x1), realConstant<R>(c.dx), c.columns);
  std::vector<R> rowY;
  for (const char* y : c.rowY) rowY.push_back(realConstant<R>(y));
  const int rows = static_cast<int>(rowY.size());
  const size_t stride = static_cast<size_t>(c.columns) + 13;  // rows need not touch
  for (const bool cycles : {false, true}) {
    kernel.cycles = cycles;
    std::vector<uint8_t> expected(static_cast<size_t>(rows) * stride, 0xEE);
    std::vector<uint64_t> plainIterations(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
      plainIterations[static_cast<size_t>(r)] = computeRow(
          kernel, rowY[static_cast<size_t>(r)], columnX.data(), c.columns, expected.data() + r * stride);
    for (int64_t target : vectorRowsTargets()) {
      TargetRestriction restriction(target);
      SCOPED_TRACE(std::string(c.name) + ", " + realKindName<R>() + ", " + vectorTargetName(target) +
                   (cycles ? ", cycle detection" : ""));
      std::vector<uint8_t> actual(expected.size(), 0xEE);
      std::vector<uint64_t> rowIterations(static_cast<size_t>(rows), 12345);
      const RowBand<R> band{rowY.data(),   rows,   columnX.data(),      c.columns,
                            actual.data(), stride, rowIterations.data()};
      const uint64_t all = computeRowsVector(kernel, band);
      EXPECT_TRUE(actual == expected);
      uint64_t sum = 0;
      for (int r = 0; r < rows; ++r) {
        sum += rowIterations[static_cast<size_t>(r)];
        if (!cycles) {
          EXPECT_EQ(rowIterations[static_cast<size_t>(r)], plainIterations[static_cast<size_t>(r)])
              << "row " << r;
        }
      }
      EXPECT_EQ(all, sum);
    }
  }
}

TEST(RowBands, EveryRowOfABandIsThePlainLoopsRowOnEveryInstructionSet) {
  for (const BandCase& c : bandCases) {
    expectBandsGiveThePlainRows<double>(c);
    expectBandsGiveThePlainRows<Real48>(c);
  }
}

// The size of the next band from the last one's iterations: rows whose
// depth is small against their work come one at a time, rows that may end
// with a point running long come together, as many as take about
// kBandIterations, and a slow row comes alone.
TEST(RowBands, BandsWhereARowsEndCanCostMuch) {
  const struct {
    uint64_t iterations;
    int rows;
    uint32_t depth;
    int expected;
  } cases[] = {
      {32 * 150'000, 32, 300, 1},              // a quick preset: 150 steps a point, depth 300
      {32 * 20'000, 32, 50, 1},                // the start picture at its depth of 50
      {32 * 190'000, 32, 20000, kBandRows},    // the start picture at depth 20000
      {2 * (uint64_t{1} << 22), 2, 65535, 8},  // a deep zoom: 2^25 iterations in 8 rows
      {2 * (uint64_t{1} << 26), 2, 65535, 1},  // rows that take 2^26 iterations each
  };
  for (const auto& c : cases)
    EXPECT_EQ(nextBandRows(c.iterations, c.rows, c.depth), c.expected)
        << c.iterations << " iterations in " << c.rows << " rows at depth " << c.depth;
}

}  // namespace
}  // namespace spw
