/*
 * Computes the rows of a picture and passes them to a sink from row 0 down, stopping as soon as
 * the sink refuses one. The coordinates of all columns and rows are worked out first, so rows can
 * be computed in whatever order. With one thread or one row the calling thread does the work
 * itself; otherwise each band gets its own pipeline, whose workers run ahead while this thread
 * collects.
 */
#include "engine/row_sink.h"

#include <algorithm>
#include <vector>

#include "engine/row_pool.h"
#include "engine/vector_rows.h"

namespace spw {

namespace {

// The rows computed ahead at most: a band of about this many bytes, but
// enough rows that the threads seldom wait for the band's last one.
constexpr size_t kBandBytes = size_t{16} << 20;
constexpr int kBandRowsPerThread = 8;

// At width 1000 the bytes allow 16777 rows. At width 1000000 they allow 16, so 8 threads raise the
// band to 64 rows, about 64 MB. A picture with fewer rows caps either.
int bandRows(int width, int threads, int rows) {
  const int byBytes = static_cast<int>(std::max<size_t>(1, kBandBytes / static_cast<size_t>(width)));
  return std::min(rows, std::max(byBytes, threads * kBandRowsPerThread));
}

}  // namespace

// When symmetric, height 5 gives 4 / 2 + 1 = 3 rows, the middle one included, and height 4 gives 3
// / 2 + 1 = 2.
template <PictureReal R>
int computedRows(const BasicPictureParams<R>& params, int height) {
  return isSymmetric(params) ? (height - 1) / 2 + 1 : height;
}

template <PictureReal R>
RenderOutcome renderRows(const BasicPictureParams<R>& params, int width, int height, RowSink& sink,
                         const RenderSettings& settings) {
  RenderOutcome outcome;
  RowKernel<R> kernel = makeRowKernel(params);
  kernel.cycles = settings.cycles;
  const R dx = (params.x2 - params.x1) / realFromInt<R>(width - 1);
  const R dy = (params.y1 - params.y2) / realFromInt<R>(height - 1);
  const int rows = computedRows(params, height);
  const std::vector<R> columnX = columnValues(params.x1, dx, width);
  std::vector<R> rowY(static_cast<size_t>(rows));
  R cy = params.y2;
  for (R& y : rowY) {
    y = cy;
    cy = cy + dy;
  }
  const RowFunction<R> compute = rowFunction<R>(settings);
  const int threads = std::min(settings.threads > 0 ? settings.threads : defaultThreadCount(), kMaxThreads);

  if (threads == 1 || rows == 1) {
    // The vector kernel in bands, as renderPicture computes them.
    const BandFunction<R> computeBand = bandFunction<R>(settings);
    const bool banded = settings.bands && settings.vector && vectorRowsAvailable<R>();
    std::vector<uint8_t> colours(static_cast<size_t>(kBandRows) * static_cast<size_t>(width));
    uint64_t rowIterations[kBandRows];
    // Stays 1 unless banded. It must not exceed kBandRows, the room in both buffers, and it hides
    // the function of the same name here.
    int bandRows = 1;
    for (int i = 0; i < rows;) {
      const int count = std::min(bandRows, rows - i);
      const RowBand<R> band{
          &rowY[static_cast<size_t>(i)], count,        columnX.data(), width, colours.data(),
          static_cast<size_t>(width),    rowIterations};
      const uint64_t iterations = computeBand(kernel, band, nullptr);
      for (int r = 0; r < count; ++r, ++i) {
        // Counted row by row, not from the band's total, so that rows after a refused one are left
        // out; the refused row itself counts.
        outcome.iterations += rowIterations[r];
        if (!sink.takeRow(i, colours.data() + static_cast<size_t>(r) * static_cast<size_t>(width)))
          return outcome;
      }
      if (banded) bandRows = nextBandRows(iterations, count, kernel.depth);
    }
    outcome.finished = true;
    return outcome;
  }
  const int band = bandRows(width, threads, rows);
  const std::function<void()> noWaiting;
  for (int first = 0; first < rows; first += band) {
    // With 100 rows and a band of 64 the pipelines cover 0..63 and 64..99; a band with fewer rows
    // than threads asks for fewer threads.
    const int last = std::min(rows, first + band) - 1;
    // Leaving the block stops the workers and drops what they computed ahead.
    RowPipeline pipeline(std::min(threads, last - first + 1), first, last, width,
                         [&](int row, uint8_t* colours, const std::atomic<bool>& stop) {
                           return compute(kernel, rowY[static_cast<size_t>(row)], columnX.data(), width,
                                          colours, &stop);
                         });
    for (int i = first; i <= last; ++i) {
      uint64_t iterations = 0;
      const uint8_t* colours = pipeline.row(i, iterations, noWaiting);
      outcome.iterations += iterations;
      if (!sink.takeRow(i, colours)) return outcome;
    }
  }
  outcome.finished = true;
  return outcome;
}

#define SPW_INSTANTIATE_ROW_SINK(R)                                                      \
  template int computedRows<R>(const BasicPictureParams<R>&, int);                       \
  template RenderOutcome renderRows<R>(const BasicPictureParams<R>&, int, int, RowSink&, \
                                       const RenderSettings&);
// The templates are defined here, so other files can link only against these two reals.
SPW_INSTANTIATE_ROW_SINK(double)
SPW_INSTANTIATE_ROW_SINK(Real48)

}  // namespace spw
