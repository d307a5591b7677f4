// The bookkeeping of the vector kernels' lanes, the same for every real and
// instruction set: which column a lane works on, the step at which it took
// it, and its c. A lane whose point is done takes the next column at once,
// so lanes never wait for each other until the rows run out. The points
// come from a band of rows (RowBand), row after row.
//
// A lane's iteration count is the row's step count minus the step at which
// it took its point; the depth is reached at a common deadline, the earliest
// start + depth + 1 of the running lanes, so the vectors carry no counter.
//
// Cycle detection: every kCheckSteps steps the kernels compare each lane's z
// bit for bit with the z saved for its point (savedR, savedI). A lane saves
// its z at its first check and then at checks further and further apart
// (nextSave, saveGap: each gap a quarter and one check longer than the
// last), so once a gap spans a cycle's period the cycle is found, however
// long it is. Each check also compares z with the z of the lane's previous
// check (lastR, lastI), so a cycle whose period divides kCheckSteps is
// found one check after the point settled on it, however late that is;
// sixty steps between checks make those the common short periods (1 to 6,
// 10, 12, 15, 20, 30). Until a lane saves, and while idle, the saved values
// are a signalling NaN, which no arithmetic result ever is.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/renderer.h"

namespace spw {

template <PictureReal R, size_t L>
class LaneTable {
 public:
  // An idle lane computes c = (idleCx, idleCy), which must never escape.
  LaneTable(const RowKernel<R>& kernel, const RowBand<R>& band, double idleCx, double idleCy)
      : kernel_(kernel), depth_(kernel.depth), band_(band), idleCx_(idleCx), idleCy_(idleCy) {
    if (band_.rowIterations) std::fill_n(band_.rowIterations, band_.rows, uint64_t{0});
    if (band_.columns <= 0) nextRow_ = band_.rows;
    if (nextRow_ < band_.rows) nextCy_ = toDouble(band_.rowY[0]);
    for (size_t lane = 0; lane < L; ++lane) take(lane, 0);
  }

  bool anyRunning() const { return running_ > 0; }
  // The step at which the first running lane reaches the depth. The kernels
  // ask for it again only when they reach it: a lane that leaves earlier
  // makes it too early, which costs one stop where no lane is due, while
  // asking each time the first lane leaves cost more.
  uint64_t deadline() const { return *std::min_element(start_, start_ + L) + depth_ + 1; }

  // The lane's point is done after `step` steps with the squared modulus m:
  // its colour is stored and the lane takes the next point. Returns the
  // point's iteration count.
  uint32_t finish(size_t lane, uint64_t step, double m) {
    const auto k = static_cast<uint32_t>(step - start_[lane]);
    const R mReal = fromLane(m);
    band_.colours[static_cast<size_t>(row_[lane]) * band_.stride + static_cast<size_t>(column_[lane])] =
        mReal > kernel_.threshold ? escapedColour(kernel_, k, mReal) : 0;
    if (band_.rowIterations) band_.rowIterations[row_[lane]] += k;
    --running_;
    take(lane, step);
    return k;
  }

  static constexpr uint64_t kCheckSteps = 60;
  static bool isCheck(uint64_t step) { return step % kCheckSteps == 0; }
  // Whether the checks can find anything: a point is compared with itself
  // only at its second check, which a point of at most kCheckSteps steps
  // never reaches.
  static bool checksCanFind(const RowKernel<R>& kernel) {
    return kernel.cycles && uint64_t{kernel.depth} + 1 > kCheckSteps;
  }

  alignas(64) double cx[L];
  alignas(64) double cy[L];
  alignas(64) double end[L];  // the step at which the lane reaches the depth; -1 when idle
  alignas(64) uint64_t savedR[L];
  alignas(64) uint64_t savedI[L];
  alignas(64) uint64_t lastR[L];
  alignas(64) uint64_t lastI[L];
  alignas(64) uint64_t nextSave[L];  // the number of the check (step / kCheckSteps) that saves next
  alignas(64) uint64_t saveGap[L];   // the checks between the last two saves

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max() / 2;
  static constexpr uint64_t kNoValue = 0x7FF0000000000001;  // a signalling NaN

  static R fromLane(double v) {
    if constexpr (std::is_same_v<R, double>)
      return v;
    else
      return Real48::fromDouble(v);  // exact: the lane holds a 48-bit value
  }

  void take(size_t lane, uint64_t step) {
    if (nextRow_ < band_.rows) {
      row_[lane] = nextRow_;
      column_[lane] = nextColumn_;
      cx[lane] = toDouble(band_.columnX[nextColumn_]);
      cy[lane] = nextCy_;
      if (++nextColumn_ == band_.columns) {
        nextColumn_ = 0;
        if (++nextRow_ < band_.rows) nextCy_ = toDouble(band_.rowY[nextRow_]);
      }
      start_[lane] = step;
      end[lane] = static_cast<double>(step + depth_ + 1);
      nextSave[lane] = step / kCheckSteps + 1;
      saveGap[lane] = 1;
      ++running_;
    } else {
      row_[lane] = column_[lane] = -1;
      cx[lane] = idleCx_;
      cy[lane] = idleCy_;
      start_[lane] = kNever;
      end[lane] = -1.0;
      nextSave[lane] = kNever;
      saveGap[lane] = 1;
    }
    savedR[lane] = savedI[lane] = lastR[lane] = lastI[lane] = kNoValue;
  }

  const RowKernel<R>& kernel_;
  const uint64_t depth_;
  const RowBand<R> band_;
  const double idleCx_, idleCy_;
  int row_[L] = {};
  int column_[L] = {};
  uint64_t start_[L] = {};
  int nextRow_ = 0, nextColumn_ = 0;
  double nextCy_ = 0.0;
  int running_ = 0;
};

}  // namespace spw
