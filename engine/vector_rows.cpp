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

#include "engine/vector_lanes.h"
#include "engine/vector_refill-inl.h"

HWY_BEFORE_NAMESPACE();
namespace spw::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Steps every lane until one escapes, the step reaches the deadline or,
// with Cycles, a check finds a lane on a cycle (`cycled`, and `checked`
// set); returns the step reached. Checks that find none are made here
// without leaving the loop, which would cost more than they do. z and m
// live in local copies here: the kernel hands its arrays to the refill by
// reference, and the compiler would otherwise keep them in memory and
// store them at every step.
template <int Formula, size_t U, bool Cycles, class D, class Lanes, class V = hwy::HWY_NAMESPACE::Vec<D>>
HWY_INLINE uint64_t stepLanes(D d, Lanes& lanes, uint64_t step, uint64_t deadline, V (&zrState)[U],
                              V (&ziState)[U], V (&mState)[U], const V (&cx)[U], const V (&cy)[U],
                              V threshold, V two, V three, hwy::HWY_NAMESPACE::Mask<D> (&cycled)[U],
                              bool& checked) {
  V zr[U], zi[U], m[U];
  for (size_t u = 0; u < U; ++u) {
    zr[u] = zrState[u];
    zi[u] = ziState[u];
  }
  uint64_t nextCheck = (step / Lanes::kCheckSteps + 1) * Lanes::kCheckSteps;
  uint64_t until = Cycles ? std::min(deadline, nextCheck) : deadline;
  checked = false;
  for (;;) {
    ++step;
    for (size_t u = 0; u < U; ++u) {
      const V t1 = hn::Mul(zi[u], zi[u]);
      const V t2 = hn::Mul(zr[u], zr[u]);
      if constexpr (Formula == 1) {
        zi[u] = hn::Sub(hn::Mul(hn::Mul(two, zi[u]), zr[u]), cy[u]);
        zr[u] = hn::Sub(hn::Sub(t2, t1), cx[u]);
      } else {
        const V threeZr = hn::Mul(three, zr[u]);
        const V newZi = hn::Sub(hn::Sub(hn::Mul(hn::Mul(threeZr, zr[u]), zi[u]), hn::Mul(zi[u], t1)), cy[u]);
        zr[u] = hn::Sub(hn::Sub(hn::Mul(zr[u], t2), hn::Mul(threeZr, t1)), cx[u]);
        zi[u] = newZi;
      }
      m[u] = hn::Add(t2, t1);
    }
    auto escaped = hn::Gt(m[0], threshold);
    for (size_t u = 1; u < U; ++u) escaped = hn::Or(escaped, hn::Gt(m[u], threshold));
    if (HWY_UNLIKELY(!hn::AllFalse(d, escaped) || step == until)) {
      // An escape, and the deadline, leave the check to the kernel.
      if (!Cycles || !hn::AllFalse(d, escaped) || step == deadline) break;
      checked = true;
      if (findCycles(d, lanes, step, zr, zi, static_cast<const hwy::HWY_NAMESPACE::Mask<D>*>(nullptr),
                     cycled))
        break;
      checked = false;
      nextCheck += Lanes::kCheckSteps;
      until = std::min(deadline, nextCheck);
    }
  }
  for (size_t u = 0; u < U; ++u) {
    zrState[u] = zr[u];
    ziState[u] = zi[u];
    mState[u] = m[u];
  }
  return step;
}

// Lanes are kept by LaneTable. U independent vectors are interleaved
// because one iteration is a chain of dependent multiplies and
// subtractions: a single vector would wait for it. A lane tests m > T where
// the plain loop tests m <= T: m is never NaN while a point runs (z is
// finite after a step from |z|^2 <= T), so both say the same, and a lane
// with nothing left to do gets cx = NaN, whose m is NaN from then on and
// never escapes. With Cycles, every few steps the lanes on an exact cycle
// are stopped as not escaped (see LaneTable). With Band the lanes take the
// points of several rows, each lane with its own cy; else all share one.
template <int Formula, size_t U, bool Cycles, bool Band>
uint64_t escapeRows(const RowKernel<double>& kernel, const RowBand<double>& band,
                    const std::atomic<bool>* stop) {
  const hn::ScalableTag<double> d;
  using V = hn::Vec<decltype(d)>;
  constexpr size_t N = hn::MaxLanes(d);
  LaneTable<double, U * N> lanes(kernel, band, std::numeric_limits<double>::quiet_NaN(), 0.0);
  if (!lanes.anyRunning()) return 0;

  const V vThreshold = hn::Set(d, kernel.threshold);
  // The compiler turns a multiplication by a known 2 into zi + zi, which is
  // exact too but loads the adder, already the busier unit; hiding the value
  // keeps the multiplier doing it.
  volatile double opaqueTwo = 2.0;
  const V two = hn::Set(d, opaqueTwo);
  const V three = hn::Set(d, 3.0);
  V zr[U], zi[U], cx[U], cy[U], m[U];
  for (size_t u = 0; u < U; ++u) {
    zr[u] = hn::Zero(d);
    zi[u] = hn::Zero(d);
    cx[u] = hn::Load(d, lanes.cx + u * N);
    // One row: every cy is the row's and stays so (one register for all).
    cy[u] = Band ? hn::Load(d, lanes.cy + u * N) : hn::Set(d, band.rowY[0]);
  }
  uint64_t step = 0, iterations = 0;
  uint64_t deadline = lanes.deadline();
  using Lanes = LaneTable<double, U * N>;
  using Mask = hn::Mask<decltype(d)>;

  for (;;) {
    Mask cycled[U];
    bool checked = false;
    step = stepLanes<Formula, U, Cycles>(d, lanes, step, deadline, zr, zi, m, cx, cy, vThreshold, two, three,
                                         cycled, checked);
    // Only a check that found a cycle leaves the loop by itself.
    const bool onCycle =
        checked || (Cycles && Lanes::isCheck(step) &&
                    findCycles(d, lanes, step, zr, zi, static_cast<const Mask*>(nullptr), cycled));

    // Some lanes are done: colour their points and give them new ones.
    if (stop && stop->load(std::memory_order_relaxed)) return iterations;
    refillLanes(d, lanes, vThreshold, step, deadline, zr, zi, cx, m, Band ? cy : static_cast<V*>(nullptr),
                onCycle ? cycled : nullptr, iterations);
    if (!lanes.anyRunning()) return iterations;
    if (step == deadline) deadline = lanes.deadline();
  }
}

template <size_t U, bool Band>
uint64_t escapeRowsFor(const RowKernel<double>& kernel, const RowBand<double>& band,
                       const std::atomic<bool>* stop) {
  if (LaneTable<double, U * hn::MaxLanes(hn::ScalableTag<double>())>::checksCanFind(kernel)) {
    if (kernel.formula == 2) return escapeRows<2, U, true, Band>(kernel, band, stop);
    return escapeRows<1, U, true, Band>(kernel, band, stop);
  }
  if (kernel.formula == 2) return escapeRows<2, U, false, Band>(kernel, band, stop);
  return escapeRows<1, U, false, Band>(kernel, band, stop);
}

uint64_t EscapeRows(const RowKernel<double>& kernel, const RowBand<double>& band,
                    const std::atomic<bool>* stop) {
  // Sixteen lanes cover the latency of one iteration; more than four
  // vectors do not fit the registers.
  constexpr size_t kVectors = std::clamp<size_t>(16 / hn::MaxLanes(hn::ScalableTag<double>()), 1, 4);
  if (band.rows > 1) return escapeRowsFor<kVectors, true>(kernel, band, stop);
  return escapeRowsFor<kVectors, false>(kernel, band, stop);
}

int64_t KernelTarget() {
  return HWY_TARGET;
}

}  // namespace spw::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace spw {

HWY_EXPORT(EscapeRows);
HWY_EXPORT(KernelTarget);

int64_t vectorRowsTarget() {
  return HWY_DYNAMIC_DISPATCH(KernelTarget)();
}

template <>
bool vectorRowsAvailable<double>() {
  return (vectorRowsTarget() & (HWY_EMU128 | HWY_SCALAR)) == 0;
}

template <>
bool vectorRowsAvailable<Real48>() {
  return (vectorRowsTarget() & (HWY_EMU128 | HWY_SCALAR)) == 0;
}

uint64_t computeRowVector(const RowKernel<double>& kernel, double cy, const double* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop) {
  const RowBand<double> band{&cy, 1, columnX, columns, colours, 0};
  return HWY_DYNAMIC_DISPATCH(EscapeRows)(kernel, band, stop);
}

uint64_t computeRowsVector(const RowKernel<double>& kernel, const RowBand<double>& band,
                           const std::atomic<bool>* stop) {
  return HWY_DYNAMIC_DISPATCH(EscapeRows)(kernel, band, stop);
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
