// The row pipeline on its own: every row computed once and collected
// whole and in order, whatever the width and the threads; a collector that
// waits for a held-back row keeps calling whileWaiting and wakes when the
// row arrives; a stop reaches a row in progress.
#include "engine/row_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/renderer.h"

namespace spw {
namespace {

uint8_t colourAt(int row, int column) {
  return static_cast<uint8_t>(row * 31 + column * 7 + 1);
}

uint64_t iterationsOf(int row) {
  return uint64_t{1000003} * static_cast<uint64_t>(row) + 17;
}

// Fills a row with its pattern and counts how often each row is computed.
struct PatternRows {
  int first, last, columns;
  std::unique_ptr<std::atomic<int>[]> computed;
  PatternRows(int firstRow, int lastRow, int width)
      : first(firstRow),
        last(lastRow),
        columns(width),
        computed(new std::atomic<int>[lastRow - firstRow + 1]) {
    for (int i = 0; i <= last - first; ++i) computed[i] = 0;
  }
  RowPipeline::RowWork work() {
    return [this](int row, uint8_t* colours, const std::atomic<bool>&) {
      ++computed[row - first];
      for (int j = 0; j < columns; ++j) colours[j] = colourAt(row, j);
      return iterationsOf(row);
    };
  }
};

TEST(RowPipeline, CollectsEveryRowWholeAndInOrder) {
  const int all = defaultThreadCount();
  const struct {
    int threads, first, last, columns;
  } cases[] = {
      {1, 0, 99, 640}, {2, 0, 383, 1024}, {all, 0, 767, 1024}, {all, 10, 400, 1001},
      {3, 5, 5, 63},   {all, 0, 40, 1},   {all, 0, 300, 65},   {2 * all + 1, 100, 250, 800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.threads) + " threads, rows " + std::to_string(c.first) + ".." +
                 std::to_string(c.last) + ", " + std::to_string(c.columns) + " columns");
    PatternRows rows(c.first, c.last, c.columns);
    std::vector<const uint8_t*> handed;
    {
      RowPipeline pipeline(c.threads, c.first, c.last, c.columns, rows.work());
      for (int i = c.first; i <= c.last; ++i) {
        uint64_t iterations = 0;
        const uint8_t* colours = pipeline.row(i, iterations, nullptr);
        EXPECT_EQ(iterations, iterationsOf(i)) << "row " << i;
        int wrong = 0;
        for (int j = 0; j < c.columns; ++j) wrong += colours[j] != colourAt(i, j);
        EXPECT_EQ(wrong, 0) << "row " << i;
        handed.push_back(colours);
      }
      // Rows stay valid until the pipeline ends and never overlap.
      for (size_t k = 0; k < handed.size(); ++k)
        for (int j = 0; j < c.columns; ++j)
          ASSERT_EQ(handed[k][j], colourAt(c.first + static_cast<int>(k), j)) << "row " << c.first + k;
    }
    for (int i = 0; i <= c.last - c.first; ++i)
      EXPECT_EQ(rows.computed[i].load(), 1) << "row " << c.first + i;
  }
}

TEST(RowPipeline, AWaitingCollectorKeepsCallingWhileWaitingAndWakesForTheRow) {
  // Row 3 is held back until the collector has called whileWaiting twice;
  // the rows after it are long done by then.
  const int columns = 100, heldRow = 3;
  std::atomic<int> calls{0};
  PatternRows rows(0, 50, columns);
  const RowPipeline::RowWork pattern = rows.work();
  RowPipeline pipeline(4, 0, 50, columns, [&](int row, uint8_t* colours, const std::atomic<bool>& stop) {
    if (row == heldRow)
      while (calls.load() < 2) std::this_thread::yield();
    return pattern(row, colours, stop);
  });
  for (int i = 0; i <= 50; ++i) {
    uint64_t iterations = 0;
    const int callsBefore = calls.load();
    const uint8_t* colours = pipeline.row(i, iterations, [&] { ++calls; });
    EXPECT_EQ(iterations, iterationsOf(i));
    EXPECT_EQ(colours[columns - 1], colourAt(i, columns - 1));
    if (i != heldRow) continue;
    EXPECT_GE(calls.load() - callsBefore, 2);
  }
}

TEST(RowPipeline, ACollectorWithoutWhileWaitingGetsEveryHeldBackRow) {
  // Every tenth row, the last one among them, finishes only after the
  // collector has asked for it, so the collector is waiting when it comes.
  const int columns = 64, last = 200;
  std::atomic<int> asked{-1};
  PatternRows rows(0, last, columns);
  const RowPipeline::RowWork pattern = rows.work();
  RowPipeline pipeline(defaultThreadCount(), 0, last, columns,
                       [&](int row, uint8_t* colours, const std::atomic<bool>& stop) {
                         if (row % 10 == 0)
                           while (asked.load() < row) std::this_thread::yield();
                         return pattern(row, colours, stop);
                       });
  for (int i = 0; i <= last; ++i) {
    asked = i;
    uint64_t iterations = 0;
    const uint8_t* colours = pipeline.row(i, iterations, nullptr);
    ASSERT_EQ(iterations, iterationsOf(i));
    ASSERT_EQ(colours[0], colourAt(i, 0));
  }
}

TEST(RowPipeline, EndingItStopsTheRowsInProgressAndTheNextPipelineStartsAfresh) {
  const int threads = std::max(2, defaultThreadCount());
  std::atomic<int> started{0};
  {
    // Rows after the first never end unless stopped.
    RowPipeline pipeline(threads, 0, 1000, 16, [&](int row, uint8_t* colours, const std::atomic<bool>& stop) {
      ++started;
      colours[0] = colourAt(row, 0);
      while (row > 0 && !stop.load()) std::this_thread::yield();
      return iterationsOf(row);
    });
    uint64_t iterations = 0;
    EXPECT_EQ(pipeline.row(0, iterations, nullptr)[0], colourAt(0, 0));
  }
  // Each thread abandons the row it is in and takes no other.
  EXPECT_LE(started.load(), threads + 1);

  for (int count : {1, threads, 2 * threads + 3}) {
    PatternRows rows(0, 99, 32);
    {
      RowPipeline pipeline(count, 0, 99, 32, rows.work());
      for (int i = 0; i <= 99; ++i) {
        uint64_t iterations = 0;
        EXPECT_EQ(pipeline.row(i, iterations, nullptr)[31], colourAt(i, 31)) << count << " threads";
      }
    }
    for (int i = 0; i <= 99; ++i) EXPECT_EQ(rows.computed[i].load(), 1) << count << " threads, row " << i;
  }
}

}  // namespace
}  // namespace spw
