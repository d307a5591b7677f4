// Compiled once per instruction set by Highway's foreach_target: this file
// includes itself for every target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/vector_rows.cpp"
#include "engine/vector_rows.h"

#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace spw::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Each lane computes one point; a lane whose point is done takes the next
// column at once, so lanes never wait for each other until the row runs
// out. U independent vectors are interleaved because one iteration is a
// chain of dependent multiplies and subtractions: a single vector would
// wait for it. A lane tests m > T where the plain loop tests m <= T: m is
// never NaN while a point runs (z is finite after a step from |z|^2 <= T),
// so both say the same, and a lane with nothing left to do gets cx = NaN,
// whose m is NaN from then on and never escapes.
//
// The iteration count of a lane is g - start, g counting the steps of the
// whole row; the depth is reached at a common deadline, the earliest
// start + depth + 1 of the running lanes, so no per-lane counter is needed.
template <int Formula, size_t U>
uint64_t escapeRow(const RowKernel<double>& kernel, double cy, const double* columnX, int columns,
                   uint8_t* colours, const std::atomic<bool>* stop) {
  const hn::ScalableTag<double> d;
  using V = hn::Vec<decltype(d)>;
  constexpr size_t N = hn::MaxLanes(d);
  constexpr size_t L = U * N;
  constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max() / 2;
  const double threshold = kernel.threshold;
  const uint64_t depth = kernel.depth;
  const double idleCx = std::numeric_limits<double>::quiet_NaN();

  HWY_ALIGN double laneCx[L];
  HWY_ALIGN double laneEnd[L];  // the step at which the lane reaches the depth
  HWY_ALIGN double laneM[N];
  int laneColumn[L];
  uint64_t laneStart[L];
  int nextColumn = 0;
  int running = 0;
  uint64_t step = 0;
  uint64_t iterations = 0;

  auto take = [&](size_t lane) {
    if (nextColumn < columns) {
      laneColumn[lane] = nextColumn;
      laneCx[lane] = columnX[nextColumn++];
      laneStart[lane] = step;
      laneEnd[lane] = static_cast<double>(step + depth + 1);
      ++running;
    } else {
      laneColumn[lane] = -1;
      laneCx[lane] = idleCx;
      laneStart[lane] = kNever;
      laneEnd[lane] = -1.0;
    }
  };
  for (size_t lane = 0; lane < L; ++lane) take(lane);
  if (running == 0) return 0;

  const V vThreshold = hn::Set(d, threshold);
  const V vCy = hn::Set(d, cy);
  // The compiler turns a multiplication by a known 2 into zi + zi, which is
  // exact too but loads the adder, already the busier unit; hiding the value
  // keeps the multiplier doing it.
  volatile double opaqueTwo = 2.0;
  const V two = hn::Set(d, opaqueTwo);
  const V three = hn::Set(d, 3.0);
  V zr[U], zi[U], cx[U], m[U];
  for (size_t u = 0; u < U; ++u) {
    zr[u] = hn::Zero(d);
    zi[u] = hn::Zero(d);
    cx[u] = hn::Load(d, laneCx + u * N);
  }
  uint64_t deadline = depth + 1;

  for (;;) {
    ++step;
    for (size_t u = 0; u < U; ++u) {
      const V t1 = hn::Mul(zi[u], zi[u]);
      const V t2 = hn::Mul(zr[u], zr[u]);
      if constexpr (Formula == 1) {
        zi[u] = hn::Sub(hn::Mul(hn::Mul(two, zi[u]), zr[u]), vCy);
        zr[u] = hn::Sub(hn::Sub(t2, t1), cx[u]);
      } else {
        const V threeZr = hn::Mul(three, zr[u]);
        const V newZi = hn::Sub(hn::Sub(hn::Mul(hn::Mul(threeZr, zr[u]), zi[u]), hn::Mul(zi[u], t1)), vCy);
        zr[u] = hn::Sub(hn::Sub(hn::Mul(zr[u], t2), hn::Mul(threeZr, t1)), cx[u]);
        zi[u] = newZi;
      }
      m[u] = hn::Add(t2, t1);
    }
    auto escaped = hn::Gt(m[0], vThreshold);
    for (size_t u = 1; u < U; ++u) escaped = hn::Or(escaped, hn::Gt(m[u], vThreshold));
    if (HWY_LIKELY(hn::AllFalse(d, escaped) && step != deadline)) continue;

    // Some lanes are done: colour their points and give them new columns.
    if (stop && stop->load(std::memory_order_relaxed)) return iterations;
    bool earliestLeft = false;  // the deadline moves only when its lane leaves
    for (size_t u = 0; u < U; ++u) {
      auto fresh = hn::Gt(m[u], vThreshold);
      if (step == deadline)
        fresh = hn::Or(fresh, hn::Eq(hn::Load(d, laneEnd + u * N), hn::Set(d, static_cast<double>(step))));
      if (hn::AllFalse(d, fresh)) continue;
      uint8_t bits[8] = {};
      hn::StoreMaskBits(d, fresh, bits);
      hn::Store(m[u], d, laneM);
      for (unsigned done = bits[0]; done != 0; done &= done - 1) {
        const size_t lane = u * N + static_cast<size_t>(std::countr_zero(done));
        const auto k = static_cast<uint32_t>(step - laneStart[lane]);
        earliestLeft |= laneStart[lane] + depth + 1 == deadline;
        iterations += k;
        const double mLane = laneM[lane - u * N];
        colours[laneColumn[lane]] = mLane > threshold ? escapedColour(kernel, k, mLane) : 0;
        --running;
        take(lane);
      }
      zr[u] = hn::IfThenZeroElse(fresh, zr[u]);
      zi[u] = hn::IfThenZeroElse(fresh, zi[u]);
      cx[u] = hn::Load(d, laneCx + u * N);
    }
    if (running == 0) return iterations;
    if (earliestLeft) deadline = *std::min_element(laneStart, laneStart + L) + depth + 1;
  }
}

uint64_t EscapeRow(const RowKernel<double>& kernel, double cy, const double* columnX, int columns,
                   uint8_t* colours, const std::atomic<bool>* stop) {
  // About a dozen lanes cover the latency of one iteration.
  constexpr size_t kVectors = std::max<size_t>(1, 16 / hn::MaxLanes(hn::ScalableTag<double>()));
  if (kernel.formula == 2) return escapeRow<2, kVectors>(kernel, cy, columnX, columns, colours, stop);
  return escapeRow<1, kVectors>(kernel, cy, columnX, columns, colours, stop);
}

int64_t KernelTarget() {
  return HWY_TARGET;
}

}  // namespace spw::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace spw {

HWY_EXPORT(EscapeRow);
HWY_EXPORT(KernelTarget);

int64_t vectorRowsTarget() {
  return HWY_DYNAMIC_DISPATCH(KernelTarget)();
}

bool vectorRowsAvailable() {
  // The emulated targets are slower than the plain loop.
  return (vectorRowsTarget() & (HWY_EMU128 | HWY_SCALAR)) == 0;
}

uint64_t computeRowVector(const RowKernel<double>& kernel, double cy, const double* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop) {
  return HWY_DYNAMIC_DISPATCH(EscapeRow)(kernel, cy, columnX, columns, colours, stop);
}

std::vector<int64_t> vectorRowsTargets() {
  return hwy::SupportedAndGeneratedTargets();
}

const char* vectorTargetName(int64_t target) {
  return hwy::TargetName(target);
}

void restrictVectorRows(int64_t target) {
  hwy::SetSupportedTargetsForTest(target);
}

}  // namespace spw
#endif
