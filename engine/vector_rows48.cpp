// The 48-bit row computation on several columns at once, compiled once per
// instruction set like vector_rows.cpp. A lane holds a 48-bit value as the
// double it equals, as Real48 itself does, and rounds every result exactly
// as Real48 does (engine/real48_lanes-inl.h). The few results the lanes
// cannot settle (a midpoint the double cannot decide, a value near the ends
// of the range) make the lane's whole step be done again with Real48 itself.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/vector_rows48.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/real48_lanes-inl.h"
#include "engine/vector_lanes.h"
#include "engine/vector_refill-inl.h"
#include "engine/vector_rows.h"

HWY_BEFORE_NAMESPACE();
namespace spw::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Where the lanes' results need neither flushing nor saturation, row by
// row: a bound T of at least 1 and every c either 0 or of a size between
// 2^-88 and 2^32. Then a point still running has |z| below 2^33 (its z comes
// from one with |z|^2 <= T), so no result comes near the largest value. Nor
// near 2^-128, as long as every z part is 0 or at least 2^-44 (2^-29 for the
// cubic formula), which the kernel tests on zr^2 and zi^2 in every step:
// all products are then 0 or at least 2^-88, and a nonzero sum of 40-bit
// values is at least 2^-40 times the larger of them.
bool lanesKeepTheRange(const RowKernel<Real48>& kernel, const RowBand<Real48>& band) {
  const auto usable = [](Real48 v) {
    const double a = std::fabs(v.toDouble());
    return a == 0.0 || (a >= 0x1p-88 && a <= 0x1p32);
  };
  if (!(kernel.threshold.toDouble() >= 1.0) || !std::all_of(band.rowY, band.rowY + band.rows, usable))
    return false;
  return std::all_of(band.columnX, band.columnX + band.columns, usable);
}

// Whether every c of the row is 0 or at least 2^-12 times the largest value
// it is subtracted from in a step of a point still running: with |z|^2 <= T
// before the step, zr^2 - zi^2 and 2 zi zr are at most T + 1. Then those
// differences can be inexact only where the other value is the small one.
bool constantsDominate(const RowKernel<Real48>& kernel, const RowBand<Real48>& band) {
  const double least = std::ldexp(1.0, std::ilogb(kernel.threshold.toDouble() + 1.0) - 12);
  const auto dominates = [least](Real48 v) { return v.isZero() || std::fabs(v.toDouble()) >= least; };
  return std::all_of(band.rowY, band.rowY + band.rows, dominates) &&
         std::all_of(band.columnX, band.columnX + band.columns, dominates);
}

// One step of a vector's lanes from z to the new z, with m the double sum
// of the squares; `slow` gets the lanes whose results the lanes may not
// have settled.
template <int Formula, bool Dominant>
HWY_INLINE void step48(const Lanes48& ops, Lanes48::V& zr, Lanes48::V& zi, Lanes48::V& m, Lanes48::M& s,
                       Lanes48::V cx, Lanes48::V cy, Lanes48::V lowX, Lanes48::V lowY, Lanes48::V tiny,
                       Lanes48::V three) {
  using V = Lanes48::V;
  s = hn::FirstN(Lanes48::D(), 0);
  const V t1 = ops.mul(zi, zi, s);
  const V t2 = ops.mul(zr, zr, s);
  s = hn::Or(s, ops.eitherBetweenZeroAnd(t1, t2, tiny));
  m = hn::Add(t2, t1);
  if constexpr (Formula == 1) {
    // 2 * zi is exact.
    const V p = ops.mul(hn::Add(zi, zi), zr, s);
    const V squares = ops.subSquares(t2, t1, m, s);
    if constexpr (Dominant) {
      zi = ops.subConstant(p, cy, lowY, s);
      zr = ops.subConstant(squares, cx, lowX, s);
    } else {
      zi = ops.sub(p, cy, s);
      zr = ops.sub(squares, cx, s);
    }
  } else {
    const V threeZr = ops.mulExact(three, zr);
    const V nzi = ops.sub(ops.sub(ops.mul(ops.mul(threeZr, zr, s), zi, s), ops.mul(zi, t1, s), s), cy, s);
    zr = ops.sub(ops.sub(ops.mul(zr, t2, s), ops.mul(threeZr, t1, s), s), cx, s);
    zi = nzi;
  }
}

// The kernel's steps (see escapeRows48) until a lane is slow or reaches
// T+, the step reaches the deadline or, with Cycles, a check finds a lane
// on a cycle (`cycled`, and `checked` set); returns the step reached, with
// the z before it in oldR, oldI. A check where no lane is slow or near T,
// and none on a cycle, is made here without leaving the loop. z lives in
// local copies here, which the compiler keeps in registers.
template <int Formula, size_t U, bool Dominant, bool Cycles, class Lanes>
HWY_INLINE uint64_t steps48(const Lanes48& ops, Lanes& lanes, uint64_t step, uint64_t deadline,
                            Lanes48::V (&zrState)[U], Lanes48::V (&ziState)[U], Lanes48::V (&oldR)[U],
                            Lanes48::V (&oldI)[U], Lanes48::V (&mState)[U], Lanes48::M (&slow)[U],
                            const Lanes48::V (&cx)[U], const Lanes48::V (&cy)[U], const Lanes48::V (&lowX)[U],
                            const Lanes48::V (&lowY)[U], Lanes48::V thresholdUp, Lanes48::V tiny,
                            Lanes48::V three, Lanes48::M (&cycled)[U], bool& checked) {
  using V = Lanes48::V;
  using M = Lanes48::M;
  const Lanes48::D d;
  V zr[U], zi[U], m[U], lastR[U], lastI[U];
  M flagged[U];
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
      lastR[u] = zr[u];
      lastI[u] = zi[u];
      step48<Formula, Dominant>(ops, zr[u], zi[u], m[u], flagged[u], cx[u], cy[u], lowX[u], lowY[u], tiny,
                                three);
    }
    M event = hn::Or(flagged[0], hn::Ge(m[0], thresholdUp));
    for (size_t u = 1; u < U; ++u) event = hn::Or(event, hn::Or(flagged[u], hn::Ge(m[u], thresholdUp)));
    const bool quiet = hn::AllFalse(d, event);
    if (HWY_LIKELY(quiet && step != until)) continue;
    // A slow lane, one near T, and the deadline leave the check to the kernel.
    if (!Cycles || !quiet || step == deadline) break;
    checked = true;
    if (findCycles(d, lanes, step, zr, zi, static_cast<const M*>(nullptr), cycled)) break;
    checked = false;
    nextCheck += Lanes::kCheckSteps;
    until = std::min(deadline, nextCheck);
  }
  for (size_t u = 0; u < U; ++u) {
    zrState[u] = zr[u];
    ziState[u] = zi[u];
    oldR[u] = lastR[u];
    oldI[u] = lastI[u];
    mState[u] = m[u];
    slow[u] = flagged[u];
  }
  return step;
}

// Lanes are kept by LaneTable as in the double kernel; an idle lane
// computes c = 0, which stays at z = 0 and never escapes. Steps with slow
// lanes are rare, so they are redone one lane at a time.
//
// The squared modulus m is only needed exactly where a lane is looked at:
// the loop adds t1 and t2 in double and stops at once where that sum is at
// least T+, T plus half its 40-bit unit. Below T+ the exact sum is below T+
// too, so it rounds to at most T (T, an integer, has an even mantissa): the
// point runs on. Where the loop stops, m is computed exactly.
//
// With Dominant (formula 1 only, see constantsDominate) the new z of a step
// whose m exceeds T may be inexact; it is never used, as the lane takes its
// next column then.
//
// With Cycles, every few steps the lanes on an exact cycle are stopped as
// not escaped (see LaneTable). Only the z of lanes that run on is compared
// or saved: they are exact (slow lanes redone first), while the z of a lane
// that escapes in that step may not be.
template <int Formula, size_t U, bool Dominant, bool Cycles>
uint64_t escapeRows48(const RowKernel<Real48>& kernel, const RowBand<Real48>& band,
                      const std::atomic<bool>* stop) {
  const Lanes48 ops;
  const Lanes48::D d;
  using V = Lanes48::V;
  using M = Lanes48::M;
  constexpr size_t N = hn::MaxLanes(d);
  LaneTable<Real48, U * N> lanes(kernel, band, 0.0, 0.0);
  if (!lanes.anyRunning()) return 0;
  const Real48 two = Real48::fromInt(2), three = Real48::fromInt(3);

  const double threshold = kernel.threshold.toDouble();
  const V vThreshold = hn::Set(d, threshold);
  const V vThresholdUp = hn::Set(d, threshold + std::ldexp(1.0, std::ilogb(threshold) - 40));
  const V vTiny = hn::Set(d, Formula == 1 ? 0x1p-88 : 0x1p-58);
  const V vThree = hn::Set(d, 3.0);
  const V vLow = hn::Set(d, 0x1p-12);
  V zr[U], zi[U], cx[U], cyv[U], m[U];
  V lowX[U], lowY[U];  // 2^-12 |c|
  M slow[U];
  for (size_t u = 0; u < U; ++u) {
    zr[u] = hn::Zero(d);
    zi[u] = hn::Zero(d);
    cx[u] = hn::Load(d, lanes.cx + u * N);
    cyv[u] = hn::Load(d, lanes.cy + u * N);
    lowX[u] = hn::Mul(hn::Abs(cx[u]), vLow);
    lowY[u] = hn::Mul(hn::Abs(cyv[u]), vLow);
  }
  uint64_t step = 0, iterations = 0;
  uint64_t deadline = lanes.deadline();
  using Lanes = LaneTable<Real48, U * N>;

  for (;;) {
    V oldR[U], oldI[U];
    M cycled[U];
    bool onCycle = false;
    step =
        steps48<Formula, U, Dominant, Cycles>(ops, lanes, step, deadline, zr, zi, oldR, oldI, m, slow, cx,
                                              cyv, lowX, lowY, vThresholdUp, vTiny, vThree, cycled, onCycle);
    M event = hn::Or(slow[0], hn::Ge(m[0], vThresholdUp));
    for (size_t u = 1; u < U; ++u) event = hn::Or(event, hn::Or(slow[u], hn::Ge(m[u], vThresholdUp)));
    // A check already made found a cycle; one at a step with slow lanes or
    // lanes near T, or at the deadline, is made here.
    const bool check = Cycles && !onCycle && Lanes::isCheck(step);
    const bool quiet = hn::AllFalse(d, event);
    if (check && quiet) {
      // No lane is slow or near T: every z is exact and every point runs on.
      onCycle = findCycles(d, lanes, step, zr, zi, static_cast<const M*>(nullptr), cycled);
    }

    for (size_t u = 0; u < U; ++u) {
      // m exactly, from the step's squares again.
      M& s = slow[u];
      m[u] = ops.add(ops.mul(oldR[u], oldR[u], s), ops.mul(oldI[u], oldI[u], s), s);
      // Lanes the lanes cannot settle: the step again, by Real48.
      if (hn::AllFalse(d, s)) continue;
      uint8_t bits[8] = {};
      hn::StoreMaskBits(d, s, bits);
      HWY_ALIGN double oldZr[N], oldZi[N], newZr[N], newZi[N], newM[N];
      hn::Store(oldR[u], d, oldZr);
      hn::Store(oldI[u], d, oldZi);
      hn::Store(zr[u], d, newZr);
      hn::Store(zi[u], d, newZi);
      hn::Store(m[u], d, newM);
      for (unsigned redo = bits[0]; redo != 0; redo &= redo - 1) {
        const auto l = static_cast<size_t>(std::countr_zero(redo));
        Real48 r = Real48::fromDouble(oldZr[l]), i = Real48::fromDouble(oldZi[l]);
        const Real48 lm = escapeStep<Formula>(r, i, Real48::fromDouble(lanes.cx[u * N + l]),
                                              Real48::fromDouble(lanes.cy[u * N + l]), two, three);
        newZr[l] = r.toDouble();
        newZi[l] = i.toDouble();
        newM[l] = lm.toDouble();
      }
      zr[u] = hn::Load(d, newZr);
      zi[u] = hn::Load(d, newZi);
      m[u] = hn::Load(d, newM);
    }

    if (check && !quiet) {
      M runOn[U];
      for (size_t u = 0; u < U; ++u) runOn[u] = hn::Not(hn::Gt(m[u], vThreshold));
      onCycle = findCycles(d, lanes, step, zr, zi, runOn, cycled);
    }

    // Lanes that are done: colour their points and give them new columns.
    if (stop && stop->load(std::memory_order_relaxed)) return iterations;
    refillLanes(d, lanes, vThreshold, step, deadline, zr, zi, cx, m, cyv, onCycle ? cycled : nullptr,
                iterations);
    if (!lanes.anyRunning()) return iterations;
    if (step == deadline) deadline = lanes.deadline();
    for (size_t u = 0; u < U; ++u) {
      lowX[u] = hn::Mul(hn::Abs(cx[u]), vLow);
      lowY[u] = hn::Mul(hn::Abs(cyv[u]), vLow);
    }
  }
}

uint64_t EscapeRows48(const RowKernel<Real48>& kernel, const RowBand<Real48>& band,
                      const std::atomic<bool>* stop) {
  if (!lanesKeepTheRange(kernel, band)) return computeRows(kernel, band, stop);
  // The step is long enough to cover its own latency: a few vectors do
  // (three of eight lanes, more of fewer).
  constexpr size_t kLanes = hn::MaxLanes(hn::ScalableTag<double>());
  constexpr size_t kVectors = kLanes >= 8 ? 3 : std::clamp<size_t>(16 / kLanes, 1, 4);
  const bool cycles = LaneTable<Real48, kVectors * kLanes>::checksCanFind(kernel);
  if (kernel.formula == 2)
    return cycles ? escapeRows48<2, kVectors, false, true>(kernel, band, stop)
                  : escapeRows48<2, kVectors, false, false>(kernel, band, stop);
  if (constantsDominate(kernel, band))
    return cycles ? escapeRows48<1, kVectors, true, true>(kernel, band, stop)
                  : escapeRows48<1, kVectors, true, false>(kernel, band, stop);
  return cycles ? escapeRows48<1, kVectors, false, true>(kernel, band, stop)
                : escapeRows48<1, kVectors, false, false>(kernel, band, stop);
}

void LaneArithmetic48(int op, const double* x, const double* y, double* result, uint8_t* slow, size_t count) {
  const Lanes48 ops;
  const Lanes48::D d;
  constexpr size_t N = hn::MaxLanes(d);
  for (size_t i = 0; i + N <= count; i += N) {
    Lanes48::M s = hn::FirstN(d, 0);
    const Lanes48::V a = hn::LoadU(d, x + i), b = hn::LoadU(d, y + i);
    const Lanes48::V r = op == 1   ? ops.add(a, b, s)
                         : op == 2 ? ops.sub(a, b, s)
                         : op == 3 ? ops.mulExact(a, b)
                         : op == 4 ? ops.subSquares(a, b, hn::Add(a, b), s)
                         : op == 5 ? ops.subConstant(a, b, hn::Mul(hn::Abs(b), hn::Set(d, 0x1p-12)), s)
                                   : ops.mul(a, b, s);
    // The kernel keeps its values inside the range; here the ends are told.
    s = hn::Or(s, ops.outOfRange(r));
    hn::StoreU(r, d, result + i);
    uint8_t bits[8] = {};
    hn::StoreMaskBits(d, s, bits);
    for (size_t l = 0; l < N; ++l) slow[i + l] = (bits[l / 8] >> (l % 8)) & 1;
  }
}

bool LaneProductsFused() {
  return Lanes48::kFusedProducts;
}

}  // namespace spw::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace spw {

HWY_EXPORT(EscapeRows48);
HWY_EXPORT(LaneArithmetic48);
HWY_EXPORT(LaneProductsFused);

void laneArithmetic48(LaneOp48 op, const double* x, const double* y, double* result, uint8_t* slow,
                      size_t count) {
  HWY_DYNAMIC_DISPATCH(LaneArithmetic48)(static_cast<int>(op), x, y, result, slow, count);
}

bool laneProductsFused() {
  return HWY_DYNAMIC_DISPATCH(LaneProductsFused)();
}

uint64_t computeRowVector(const RowKernel<Real48>& kernel, Real48 cy, const Real48* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop) {
  const RowBand<Real48> band{&cy, 1, columnX, columns, colours, 0};
  return HWY_DYNAMIC_DISPATCH(EscapeRows48)(kernel, band, stop);
}

uint64_t computeRowsVector(const RowKernel<Real48>& kernel, const RowBand<Real48>& band,
                           const std::atomic<bool>* stop) {
  return HWY_DYNAMIC_DISPATCH(EscapeRows48)(kernel, band, stop);
}

}  // namespace spw
#endif
