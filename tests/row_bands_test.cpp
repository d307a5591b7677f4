// Rows computed in bands: the vector kernels' lanes take the points of
// several rows at once and give every row the plain loop's colours (and,
// without cycle detection, its iteration counts) on every instruction set;
// the row pipeline hands out bands and still delivers row by row.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/row_pool.h"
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

uint8_t colourAt(int row, int column) {
  return static_cast<uint8_t>(row * 31 + column * 7 + 1);
}

TEST(RowBands, ThePipelineHandsOutBandsAndDeliversEveryRowOnceInOrder) {
  const int all = defaultThreadCount();
  const struct {
    int threads, first, last, columns;
  } cases[] = {{1, 0, 99, 640}, {2, 0, 383, 1024}, {all, 10, 400, 1001}, {all, 0, 40, 1}, {3, 5, 5, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, rows " + std::to_string(c.first) + ".." +
                 std::to_string(c.last));
    const int count = c.last - c.first + 1;
    std::unique_ptr<std::atomic<int>[]> computed(new std::atomic<int>[count]);
    for (int i = 0; i < count; ++i) computed[i] = 0;
    std::atomic<int> widest{0};
    {
      RowPipeline pipeline(
          c.threads, c.first, c.last, c.columns,
          [&](int row, int rows, uint8_t* colours, size_t stride, uint64_t* rowIterations,
              const std::atomic<bool>&) {
            if (rows > widest.load()) widest = rows;
            for (int r = 0; r < rows; ++r) {
              ++computed[row + r - c.first];
              for (int j = 0; j < c.columns; ++j) colours[r * stride + j] = colourAt(row + r, j);
              rowIterations[r] = static_cast<uint64_t>(row + r) * 3 + 1;
            }
          },
          // Bands of 1 to 7 rows, from the last band's iterations.
          [](uint64_t iterations, int) { return static_cast<int>(iterations % 7) + 1; });
      for (int i = c.first; i <= c.last; ++i) {
        uint64_t iterations = 0;
        const uint8_t* colours = pipeline.row(i, iterations, nullptr);
        EXPECT_EQ(iterations, static_cast<uint64_t>(i) * 3 + 1) << "row " << i;
        int wrong = 0;
        for (int j = 0; j < c.columns; ++j) wrong += colours[j] != colourAt(i, j);
        EXPECT_EQ(wrong, 0) << "row " << i;
      }
    }
    for (int i = 0; i < count; ++i) EXPECT_EQ(computed[i].load(), 1) << "row " << c.first + i;
    if (count > 8 * c.threads) {
      EXPECT_GT(widest.load(), 1);
    }
  }
}

}  // namespace
}  // namespace spw
