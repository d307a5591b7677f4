#include "engine/renderer.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>

#include "engine/row_pool.h"
#include "engine/vector_rows.h"

namespace spw {

namespace {

// With Cycles, Brent's schedule: z is saved after iterations 1, 2, 4, 8, ...
// and every z is compared with the saved one; once the gap between saves
// reaches the period of a cycle the orbit has entered, the next return is
// seen. A point stopped so keeps m <= T and gets colour 0, as it would at
// the depth.
template <PictureReal R, int Formula, bool Cycles>
uint64_t computeRowWith(const RowKernel<R>& kernel, R cy, const R* columnX, int columns, uint8_t* colours,
                        const std::atomic<bool>* stop) {
  const R threshold = kernel.threshold;
  const uint32_t depth = kernel.depth;
  const R two = realFromInt<R>(2);
  const R three = realFromInt<R>(3);
  uint64_t iterations = 0;
  for (int j = 0; j < columns; ++j) {
    if (stop && stop->load(std::memory_order_relaxed)) break;
    const R cx = columnX[j];
    R zr{}, zi{}, m{};
    uint32_t k = 0;
    uint64_t savedR = realBits(zr), savedI = realBits(zi);
    uint32_t saveAt = 1;
    do {
      ++k;
      m = escapeStep<Formula>(zr, zi, cx, cy, two, three);
      if constexpr (Cycles) {
        const uint64_t bitsR = realBits(zr), bitsI = realBits(zi);
        if (((bitsR ^ savedR) | (bitsI ^ savedI)) == 0) break;
        if (k == saveAt) [[unlikely]] {
          savedR = bitsR;
          savedI = bitsI;
          saveAt *= 2;
        }
      }
    } while (m <= threshold && k <= depth);
    iterations += k;
    colours[j] = m > threshold ? escapedColour(kernel, k, m) : 0;
  }
  return iterations;
}

}  // namespace

template <PictureReal R>
RowFunction<R> rowFunction(const RenderSettings& settings) {
  if (settings.vector && vectorRowsAvailable<R>()) return computeRowVector;
  return computeRow<R>;
}

template <PictureReal R>
uint64_t computeRows(const RowKernel<R>& kernel, const RowBand<R>& band, const std::atomic<bool>* stop) {
  uint64_t all = 0;
  for (int r = 0; r < band.rows; ++r) {
    const uint64_t iterations = computeRow(kernel, band.rowY[r], band.columnX, band.columns,
                                           band.colours + static_cast<size_t>(r) * band.stride, stop);
    if (band.rowIterations) band.rowIterations[r] = iterations;
    all += iterations;
  }
  return all;
}

template <PictureReal R>
BandFunction<R> bandFunction(const RenderSettings& settings) {
  if (settings.vector && vectorRowsAvailable<R>()) return computeRowsVector;
  return computeRows<R>;
}

int nextBandRows(uint64_t iterations, int rows, uint32_t depth) {
  const uint64_t perRow = std::max<uint64_t>(1, iterations / static_cast<uint64_t>(std::max(rows, 1)));
  // A band pays where a row's last points could keep the other lanes idle
  // for long: for depth + 1 steps at most, against the row's own steps (its
  // iterations over the 16 or so lanes). Where that is under a tenth, a row
  // at a time costs less: the kernel for bands is a little slower.
  constexpr uint64_t kLanes = 16, kShare = 10;
  if ((uint64_t{depth} + 1) * kLanes * kShare <= perRow) return 1;
  return static_cast<int>(std::clamp<uint64_t>(kBandIterations / perRow, 1, kBandRows));
}

int defaultThreadCount() {
  if (const char* text = std::getenv("SPW_THREADS")) {
    int value = 0;
    const char* end = text + std::strlen(text);
    auto [last, ec] = std::from_chars(text, end, value);
    if (ec == std::errc() && last == end && value >= 1 && value <= kMaxThreads) return value;
  }
  // The cores this process may run on, which a container or taskset can
  // make fewer than the machine has.
  unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxThreads));
}

template <PictureReal R>
R dynamicNormaliser(uint16_t iterLimit) {
  // T + 1 does not fit 16 bits for T = 65535; that bound has a fixed value.
  if (iterLimit == 65535) return realFromInt<R>(4772331);
  if constexpr (std::is_same_v<R, double>) {
    double n = (iterLimit + 1.0) / 30.0;
    return Real48::fromDouble(n * n).toDouble();
  } else {
    R n = (realFromInt<R>(iterLimit) + realFromInt<R>(1)) / realFromInt<R>(30);
    return n * n;
  }
}

template <PictureReal R>
RowKernel<R> makeRowKernel(const BasicPictureParams<R>& params) {
  RowKernel<R> kernel;
  kernel.formula = params.formula;
  kernel.depth = params.depth;
  kernel.threshold = realFromInt<R>(params.iterLimit);
  kernel.scheme = params.scheme;
  kernel.colours = schemeColours(params.scheme);
  if (kernel.colours.dynamic) {
    kernel.normaliser = dynamicNormaliser<R>(params.iterLimit);
  } else {
    kernel.countColours.resize(size_t{params.depth} + 2);
    for (uint32_t k = 0; k < kernel.countColours.size(); ++k)
      kernel.countColours[k] = kernel.colours.list[k % static_cast<uint32_t>(kernel.colours.count)];
  }
  return kernel;
}

template <PictureReal R>
std::vector<R> columnValues(R x1, R dx, int columns) {
  std::vector<R> values(static_cast<size_t>(columns));
  R cx = x1;
  for (int j = 0; j < columns; ++j) {
    values[static_cast<size_t>(j)] = cx;
    cx = cx + dx;
  }
  return values;
}

template <PictureReal R>
uint64_t computeRow(const RowKernel<R>& kernel, R cy, const R* columnX, int columns, uint8_t* colours,
                    const std::atomic<bool>* stop) {
  if (kernel.cycles) {
    if (kernel.formula == 2) return computeRowWith<R, 2, true>(kernel, cy, columnX, columns, colours, stop);
    return computeRowWith<R, 1, true>(kernel, cy, columnX, columns, colours, stop);
  }
  if (kernel.formula == 2) return computeRowWith<R, 2, false>(kernel, cy, columnX, columns, colours, stop);
  return computeRowWith<R, 1, false>(kernel, cy, columnX, columns, colours, stop);
}

template <PictureReal R>
RenderOutcome renderPicture(BasicPictureParams<R>& params, ScreenCanvas& screen, const RenderHooks& hooks,
                            const RenderSettings& settings) {
  RenderOutcome outcome;
  RowKernel<R> kernel = makeRowKernel(params);
  kernel.cycles = settings.cycles;
  const int maxX = screen.maxX();
  const int maxY = screen.maxY();
  const R dx = (params.x2 - params.x1) / realFromInt<R>(maxX);
  const R dy = (params.y1 - params.y2) / realFromInt<R>(maxY);
  const bool mirror = isSymmetric(params);
  const int lastRow = mirror ? maxY / 2 : maxY;

  R cy = params.y2;
  if (params.nextLine == 0)
    screen.clearViewport();
  else
    cy = params.y2 + realFromInt<R>(params.nextLine) * dy;

  auto finish = [&] {
    params.nextLine = 0;
    outcome.finished = true;
    return outcome;
  };
  if (params.nextLine > lastRow) return finish();

  const int first = params.nextLine;
  const int columns = maxX + 1;
  const std::vector<R> columnX = columnValues(params.x1, dx, columns);
  // The imaginary part of every row, reached by repeated addition of dy as
  // the row-by-row loop reaches it, before any row is handed out.
  std::vector<R> rowY(static_cast<size_t>(lastRow - first + 1));
  for (R& y : rowY) {
    y = cy;
    cy = cy + dy;
  }

  // Puts a computed row on the screen and asks the observer; true when it
  // stops the computation after the row.
  auto showRow = [&](int i, const uint8_t* colours, uint64_t iterations) {
    outcome.iterations += iterations;
    screen.putPixelsExceptZero(0, i, colours, columns);
    if (mirror) screen.putPixelsExceptZero(0, maxY - i, colours, columns);
    if (hooks.progress) hooks.progress(i + 1, lastRow + 1);
    if (!hooks.rows || !hooks.rows->stopAfterRow(i)) return false;
    params.nextLine = static_cast<uint16_t>(i + 1);
    return true;
  };

  const int threads = std::min(settings.threads > 0 ? settings.threads : defaultThreadCount(), kMaxThreads);
  if (threads == 1 || first == lastRow) {
    // The vector kernel in bands; rows computed ahead of a stop are dropped.
    const BandFunction<R> computeBand = bandFunction<R>(settings);
    const bool banded = settings.bands && settings.vector && vectorRowsAvailable<R>();
    std::vector<uint8_t> colours(static_cast<size_t>(kBandRows) * static_cast<size_t>(columns));
    uint64_t rowIterations[kBandRows];
    int bandRows = 1;
    for (int i = first; i <= lastRow;) {
      const int rows = std::min(bandRows, lastRow - i + 1);
      const RowBand<R> band{
          &rowY[static_cast<size_t>(i - first)], rows,         columnX.data(), columns, colours.data(),
          static_cast<size_t>(columns),          rowIterations};
      const uint64_t iterations = computeBand(kernel, band, nullptr);
      for (int r = 0; r < rows; ++r, ++i)
        if (showRow(i, colours.data() + static_cast<size_t>(r) * static_cast<size_t>(columns),
                    rowIterations[r]))
          return outcome;
      if (banded) bandRows = nextBandRows(iterations, rows, kernel.depth);
    }
    return finish();
  }
  {
    // Row by row: bands on the workers made quick pictures slower, since
    // the threads then no longer finish together.
    const RowFunction<R> compute = rowFunction<R>(settings);
    RowPipeline pipeline(std::min(threads, lastRow - first + 1), first, lastRow, columns,
                         [&](int row, uint8_t* colours, const std::atomic<bool>& stop) {
                           return compute(kernel, rowY[static_cast<size_t>(row - first)], columnX.data(),
                                          columns, colours, &stop);
                         });
    std::function<void()> whileWaiting;
    if (hooks.rows) whileWaiting = [&] { hooks.rows->whileWaiting(); };
    for (int i = first; i <= lastRow; ++i) {
      uint64_t iterations = 0;
      const uint8_t* colours = pipeline.row(i, iterations, whileWaiting);
      // Leaving the block stops the workers and drops the rows they computed ahead.
      if (showRow(i, colours, iterations)) return outcome;
    }
  }
  return finish();
}

void playEndMelody(System& system) {
  struct Note {
    int hz = 0, ms = 0;
  };
  constexpr Note tune[] = {{523, 120}, {0, 40}, {659, 120}, {0, 40}, {784, 120}, {0, 40}, {1047, 360}};
  for (const Note& note : tune) {
    if (note.hz)
      system.sound(note.hz);
    else
      system.noSound();
    system.delayMs(note.ms);
  }
  system.noSound();
}

#define SPW_INSTANTIATE_RENDERER(R)                                                                   \
  template R dynamicNormaliser<R>(uint16_t);                                                          \
  template RowKernel<R> makeRowKernel<R>(const BasicPictureParams<R>&);                               \
  template RowFunction<R> rowFunction<R>(const RenderSettings&);                                      \
  template BandFunction<R> bandFunction<R>(const RenderSettings&);                                    \
  template uint64_t computeRows<R>(const RowKernel<R>&, const RowBand<R>&, const std::atomic<bool>*); \
  template std::vector<R> columnValues<R>(R, R, int);                                                 \
  template uint64_t computeRow<R>(const RowKernel<R>&, R, const R*, int, uint8_t*,                    \
                                  const std::atomic<bool>*);                                          \
  template RenderOutcome renderPicture<R>(BasicPictureParams<R>&, ScreenCanvas&, const RenderHooks&,  \
                                          const RenderSettings&);
SPW_INSTANTIATE_RENDERER(double)
SPW_INSTANTIATE_RENDERER(Real48)

}  // namespace spw
