// The escape-time computation. A picture is computed row by row straight into
// the screen; the caller may stop it after any row, and it can be continued
// later from the row recorded in nextLine.
#pragma once

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/picture.h"
#include "engine/schemes.h"
#include "platform/canvas.h"
#include "platform/system.h"

namespace spw {

// Everything the computation of a row needs, fixed for one picture.
template <PictureReal R>
struct RowKernel {
  uint8_t formula = 1;
  uint32_t depth = 0;
  R threshold{};   // iterLimit as a real
  R normaliser{};  // dynamic schemes: ((T + 1) / 30)^2 at 48-bit precision
  int scheme = 1;
  SchemeColours colours;
  // Static schemes: list[k mod count] for every k up to depth + 1, so that
  // no point pays for a division.
  std::vector<uint8_t> countColours;
  // Stop a point as not escaped once its z returns exactly to an earlier
  // value: the orbit then repeats and can never escape. The colours stay
  // the same; only fewer iterations are computed.
  bool cycles = true;
};

template <PictureReal R>
RowKernel<R> makeRowKernel(const BasicPictureParams<R>& params);

// One step of the iteration, in the picture's order of operations: z is
// replaced by z^2 - c (formula 1) or z^3 - c (formula 2); returns m, the
// squared modulus of the old z. two and three are those numbers as R.
template <int Formula, PictureReal R>
inline R escapeStep(R& zr, R& zi, R cx, R cy, R two, R three) {
  const R t1 = zi * zi;
  const R t2 = zr * zr;
  if constexpr (Formula == 1) {
    zi = (two * zi) * zr - cy;
    zr = (t2 - t1) - cx;
  } else {
    const R threeZr = three * zr;
    const R newZi = (threeZr * zr) * zi - zi * t1 - cy;
    zr = zr * t2 - threeZr * t1 - cx;
    zi = newZi;
  }
  return t2 + t1;
}

// The exact representation of a real, for the cycle test: equal patterns
// give equal steps from then on. (Bits, not ==: 0.0 == -0.0.)
inline uint64_t realBits(double x) {
  return std::bit_cast<uint64_t>(x);
}
inline uint64_t realBits(Real48 x) {
  return std::bit_cast<uint64_t>(x.toDouble());  // Real48 holds exactly this double
}

// The colour of a point that escaped after k iterations with the squared
// modulus m > T. A dynamic scheme moves the base of the group picked by k by
// the distance D = round(sqrt(m / N)) within the group.
template <PictureReal R>
inline uint8_t escapedColour(const RowKernel<R>& kernel, uint32_t k, R m) {
  const auto count = static_cast<uint32_t>(kernel.colours.count);
  if (!kernel.colours.dynamic)
    return k < kernel.countColours.size() ? kernel.countColours[k] : kernel.colours.list[k % count];
  double distance = std::round(toDouble(realSqrt(m / kernel.normaliser)));
  int r = static_cast<int>(std::fmod(distance, 34.0));
  int base = kernel.colours.list[k % count];
  return static_cast<uint8_t>(kernel.scheme % 2 == 1 ? base - r : base + r);
}

// The normaliser of the dynamic schemes for an escape bound T.
template <PictureReal R>
R dynamicNormaliser(uint16_t iterLimit);

// The real part of every column, reached by repeated addition of dx from x1.
template <PictureReal R>
std::vector<R> columnValues(R x1, R dx, int columns);

// One row: the colour of each escaped point, 0 where a point did not escape
// (such a point is not drawn). A pure function of its arguments. Returns the
// number of iterations computed, which cycle detection (kernel.cycles)
// makes smaller than depth + 1 for many points inside the set. When stop is set meanwhile the row is
// abandoned and its colours mean nothing.
template <PictureReal R>
uint64_t computeRow(const RowKernel<R>& kernel, R cy, const R* columnX, int columns, uint8_t* colours,
                    const std::atomic<bool>* stop = nullptr);

// Consecutive rows computed by one call, so that a kernel's lanes can take
// the points of the next row while one point of a row runs long: row r has
// cy = rowY[r] and the columns columnX, its colours at colours + r * stride
// and, where rowIterations is not null, its iteration count in
// rowIterations[r].
template <PictureReal R>
struct RowBand {
  const R* rowY;
  int rows;
  const R* columnX;
  int columns;
  uint8_t* colours;
  size_t stride;
  uint64_t* rowIterations = nullptr;
};

// computeRow for each row of the band; returns the iterations of all.
template <PictureReal R>
uint64_t computeRows(const RowKernel<R>& kernel, const RowBand<R>& band,
                     const std::atomic<bool>* stop = nullptr);

// On one thread the rows are computed in bands of up to kBandRows rows, so
// that a row whose longest point runs to the depth does not keep the other
// lanes idle. The next band has as many rows as the last band's iterations
// say would take about kBandIterations, so slow rows come one at a time and
// a stop after a row is still seen soon; and a single row where the depth
// is too small against a row's work for its end to cost much.
inline constexpr int kBandRows = 32;
inline constexpr uint64_t kBandIterations = uint64_t{1} << 25;
int nextBandRows(uint64_t iterations, int rows, uint32_t depth);

struct RenderOutcome {
  bool finished = false;  // the picture is complete
  // The iterations computed: with cycle detection fewer than the points'
  // escape counts and depths add up to (RowKernel::cycles).
  uint64_t iterations = 0;
};

// Asked by the computation as it goes; what stops it is the caller's affair.
class RowObserver {
 public:
  virtual ~RowObserver() = default;
  // After a row has reached the screen; true stops the computation after it.
  virtual bool stopAfterRow(int row) = 0;
  // Repeatedly while the next row is still being computed by the workers.
  virtual void whileWaiting() {}
};

struct RenderHooks {
  // Asked after every row; null for batch runs, which are never stopped.
  RowObserver* rows = nullptr;
  // Called after every finished row with the rows done and the rows in all.
  std::function<void(int done, int total)> progress;
};

// How a picture is computed; the pixels are the same whatever is chosen.
struct RenderSettings {
  int threads = 0;     // rows computed at once; 0: defaultThreadCount()
  bool vector = true;  // the vector kernel where the processor has one
  bool cycles = true;  // stop points on an exact cycle (RowKernel::cycles)
  bool bands = true;   // the vector kernel takes points from bands of rows (kBandRows)
};

// The row computation the settings choose: the plain loop, or the vector
// kernel, which gives the same colours.
template <PictureReal R>
using RowFunction = uint64_t (*)(const RowKernel<R>&, R, const R*, int, uint8_t*, const std::atomic<bool>*);
template <PictureReal R>
RowFunction<R> rowFunction(const RenderSettings& settings);
// The same for bands of rows.
template <PictureReal R>
using BandFunction = uint64_t (*)(const RowKernel<R>&, const RowBand<R>&, const std::atomic<bool>*);
template <PictureReal R>
BandFunction<R> bandFunction(const RenderSettings& settings);

// SPW_THREADS when it holds a number from 1 to kMaxThreads, else the number
// of cores the process may run on.
constexpr int kMaxThreads = 256;
int defaultThreadCount();

// Computes rows nextLine..last of the picture into the screen: from row 0 it
// clears the screen first; a symmetric picture computes the upper half and
// mirrors it. Updates params.nextLine. Rows are computed ahead on worker
// threads but reach the screen in order, each followed by the observer, so
// a stop after row k leaves the screen as the plain loop would.
template <PictureReal R>
RenderOutcome renderPicture(BasicPictureParams<R>& params, ScreenCanvas& screen, const RenderHooks& hooks,
                            const RenderSettings& settings = {});

// The tune played when a picture is finished.
void playEndMelody(System& system);

}  // namespace spw
