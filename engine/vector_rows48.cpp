// The 48-bit row computation on several columns at once, compiled once per
// instruction set like vector_rows.cpp. A lane holds a 48-bit value as the
// double it equals, as Real48 itself does, and rounds every result on its
// bit pattern with the same tests as Real48's fast path. Where Real48 would
// take its slow path (a result on a midpoint it cannot settle, or beyond the
// normal range) the lane's whole step is done again with Real48 itself.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/vector_rows48.cpp"
#include <hwy/foreach_target.h>  // must come before highway.h
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "engine/vector_lanes.h"
#include "engine/vector_refill-inl.h"
#include "engine/vector_rows.h"

HWY_BEFORE_NAMESPACE();
namespace spw::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The operations of Real48 on lanes. Each also gathers into `slow` the lanes
// whose result Real48 would not round the fast way. A zero result, which
// Real48 makes +0 on its slow path, is +0 here at once.
class Lanes48 {
 public:
  using D = hn::ScalableTag<double>;
  using DU = hn::RebindToUnsigned<D>;
  using DI = hn::RebindToSigned<D>;
  using V = hn::Vec<D>;
  using VU = hn::Vec<DU>;
  using M = hn::Mask<D>;

  HWY_INLINE V mul(V x, V y, M& slow) const {
    const V p = hn::Mul(x, y);
    const VU u = hn::BitCast(du_, p);
    const M zero = hn::Eq(p, hn::Zero(d_));
    const M tie = hn::RebindMask(d_, hn::Eq(hn::And(u, drop_), half_));
    slow = hn::Or(slow, hn::AndNot(zero, hn::Or(tie, outOfRange(u))));
    // Half up: right wherever the double is not a midpoint.
    return hn::IfThenZeroElse(zero, hn::BitCast(d_, hn::And(hn::Add(u, half_), keep_)));
  }

  // A product that the double holds exactly, such as 3 * x: Real48 rounds
  // it to even, ties included.
  HWY_INLINE V mulExact(V x, V y, M& slow) const {
    const V p = hn::Mul(x, y);
    const VU u = hn::BitCast(du_, p);
    const M zero = hn::Eq(p, hn::Zero(d_));
    slow = hn::Or(slow, hn::AndNot(zero, outOfRange(u)));
    return hn::IfThenZeroElse(zero, roundEven(u));
  }

  HWY_INLINE V add(V x, V y, M& slow) const {
    const V s = hn::Add(x, y);
    const VU u = hn::BitCast(du_, s);
    const M zero = hn::Eq(s, hn::Zero(d_));
    const M tie = hn::RebindMask(d_, hn::Eq(hn::And(u, drop_), half_));
    // An exact sum on a midpoint is rounded to even correctly; only an
    // inexact one is not.
    const M exact = hn::And(hn::Eq(hn::Sub(s, x), y), hn::Eq(hn::Sub(s, y), x));
    slow = hn::Or(slow, hn::AndNot(zero, hn::Or(hn::AndNot(exact, tie), outOfRange(u))));
    return hn::IfThenZeroElse(zero, roundEven(u));
  }

  // x - y as x + (0 - y) is in Real48: y's sign flipped.
  HWY_INLINE V sub(V x, V y, M& slow) const { return add(x, hn::Neg(y), slow); }

 private:
  HWY_INLINE V roundEven(VU u) const {
    const VU odd = hn::And(hn::ShiftRight<13>(u), one_);
    return hn::BitCast(d_, hn::And(hn::Add(hn::Add(u, halfLessOne_), odd), keep_));
  }

  // Real48's range test on the unrounded pattern: rounding moves the
  // exponent as adding half a unit does. Out when t > the largest t in
  // range, unsigned, compared signed with the top bits flipped.
  HWY_INLINE M outOfRange(VU u) const {
    const VU t = hn::Sub(hn::ShiftLeft<1>(hn::Add(u, half_)), lowest_);
    return hn::RebindMask(d_, hn::Lt(largestIn_, hn::BitCast(di_, hn::Xor(t, top_))));
  }

  static constexpr uint64_t kDrop = (uint64_t{1} << 13) - 1;
  static constexpr uint64_t kHalf = uint64_t{1} << 12;
  static constexpr uint64_t kMinExp = 1023 - 128, kMaxExp = 1023 + 126;
  static constexpr uint64_t kTop = uint64_t{1} << 63;

  D d_;
  DU du_;
  DI di_;
  VU drop_, keep_, half_, halfLessOne_, one_, lowest_, top_;
  hn::Vec<DI> largestIn_;

 public:
  // Written out: an implicit constructor would miss the target's attributes.
  Lanes48()
      : drop_(hn::Set(du_, kDrop)),
        keep_(hn::Set(du_, ~kDrop)),
        half_(hn::Set(du_, kHalf)),
        halfLessOne_(hn::Set(du_, kHalf - 1)),
        one_(hn::Set(du_, 1)),
        lowest_(hn::Set(du_, kMinExp << 53)),
        top_(hn::Set(du_, kTop)),
        largestIn_(hn::Set(di_, static_cast<int64_t>((((kMaxExp - kMinExp + 1) << 53) - 1) ^ kTop))) {}
};

// Lanes are kept by LaneTable as in the double kernel; an idle lane
// computes c = 0, which stays at z = 0 and never escapes. Steps with slow
// lanes are rare, so they are redone one lane at a time. With Cycles, every
// few steps the lanes on an exact cycle are stopped as not escaped (see
// LaneTable).
template <int Formula, size_t U, bool Cycles>
uint64_t escapeRow48(const RowKernel<Real48>& kernel, Real48 cy, const Real48* columnX, int columns,
                     uint8_t* colours, const std::atomic<bool>* stop) {
  const Lanes48 ops;
  const Lanes48::D d;
  using V = Lanes48::V;
  using M = Lanes48::M;
  constexpr size_t N = hn::MaxLanes(d);
  LaneTable<Real48, U * N> lanes(kernel, cy, columnX, columns, 0.0, 0.0);
  if (!lanes.anyRunning()) return 0;
  const Real48 two = Real48::fromInt(2), three = Real48::fromInt(3);

  const V vThreshold = hn::Set(d, kernel.threshold.toDouble());
  const V vTwo = hn::Set(d, 2.0), vThree = hn::Set(d, 3.0);
  V zr[U], zi[U], cx[U], cyv[U], m[U];
  M slow[U];
  for (size_t u = 0; u < U; ++u) {
    zr[u] = hn::Zero(d);
    zi[u] = hn::Zero(d);
    cx[u] = hn::Load(d, lanes.cx + u * N);
    cyv[u] = hn::Load(d, lanes.cy + u * N);
  }
  uint64_t step = 0, iterations = 0;
  uint64_t deadline = lanes.deadline();

  for (;;) {
    ++step;
    V oldR[U], oldI[U];
    for (size_t u = 0; u < U; ++u) {
      oldR[u] = zr[u];
      oldI[u] = zi[u];
      M& s = slow[u];
      s = hn::FirstN(d, 0);
      const V t1 = ops.mul(zi[u], zi[u], s);
      const V t2 = ops.mul(zr[u], zr[u], s);
      if constexpr (Formula == 1) {
        // 2 * zi is exact, and in range whenever zi * zi is.
        zi[u] = ops.sub(ops.mul(hn::Mul(vTwo, zi[u]), zr[u], s), cyv[u], s);
        zr[u] = ops.sub(ops.sub(t2, t1, s), cx[u], s);
      } else {
        // 3 * zr has at most 42 bits: exact in a double.
        const V threeZr = ops.mulExact(vThree, zr[u], s);
        const V nzi = ops.sub(
            ops.sub(ops.mul(ops.mul(threeZr, zr[u], s), zi[u], s), ops.mul(zi[u], t1, s), s), cyv[u], s);
        zr[u] = ops.sub(ops.sub(ops.mul(zr[u], t2, s), ops.mul(threeZr, t1, s), s), cx[u], s);
        zi[u] = nzi;
      }
      m[u] = ops.add(t2, t1, s);
    }
    M event = hn::Or(slow[0], hn::Gt(m[0], vThreshold));
    for (size_t u = 1; u < U; ++u) event = hn::Or(event, hn::Or(slow[u], hn::Gt(m[u], vThreshold)));
    const bool check = Cycles && lanes.isCheck(step);
    if (HWY_LIKELY(hn::AllFalse(d, event) && step != deadline && !check)) continue;

    // Lanes Real48 rounds the slow way: the step again, by Real48.
    for (size_t u = 0; u < U; ++u) {
      if (hn::AllFalse(d, slow[u])) continue;
      uint8_t bits[8] = {};
      hn::StoreMaskBits(d, slow[u], bits);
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

    // Lanes that are done: colour their points and give them new columns.
    M cycled[U];
    const bool onCycle = check && findCycles(d, lanes, step, zr, zi, cycled);
    if (stop && stop->load(std::memory_order_relaxed)) return iterations;
    const bool earliestLeft = refillLanes(d, lanes, vThreshold, step, deadline, zr, zi, cx, m, cyv,
                                          onCycle ? cycled : nullptr, colours, iterations);
    if (!lanes.anyRunning()) return iterations;
    if (earliestLeft) deadline = lanes.deadline();
  }
}

uint64_t EscapeRow48(const RowKernel<Real48>& kernel, Real48 cy, const Real48* columnX, int columns,
                     uint8_t* colours, const std::atomic<bool>* stop) {
#if HWY_TARGET > HWY_AVX2  // (better targets have lower numbers)
  // Before AVX2 the lanes do not pay (see vectorRowsAvailable).
  return computeRow(kernel, cy, columnX, columns, colours, stop);
#else
  // The step is long enough to cover its own latency: a few vectors do.
  constexpr size_t kVectors = std::clamp<size_t>(16 / hn::MaxLanes(hn::ScalableTag<double>()), 1, 4);
  if (kernel.cycles) {
    if (kernel.formula == 2)
      return escapeRow48<2, kVectors, true>(kernel, cy, columnX, columns, colours, stop);
    return escapeRow48<1, kVectors, true>(kernel, cy, columnX, columns, colours, stop);
  }
  if (kernel.formula == 2)
    return escapeRow48<2, kVectors, false>(kernel, cy, columnX, columns, colours, stop);
  return escapeRow48<1, kVectors, false>(kernel, cy, columnX, columns, colours, stop);
#endif
}

void LaneArithmetic48(int op, const double* x, const double* y, double* result, uint8_t* slow, size_t count) {
#if HWY_TARGET > HWY_AVX2
  for (size_t i = 0; i < count; ++i) {
    const Real48 a = Real48::fromDouble(x[i]), b = Real48::fromDouble(y[i]);
    result[i] = (op == 1 ? a + b : op == 2 ? a - b : a * b).toDouble();
    slow[i] = 0;
  }
#else
  const Lanes48 ops;
  const Lanes48::D d;
  constexpr size_t N = hn::MaxLanes(d);
  for (size_t i = 0; i + N <= count; i += N) {
    Lanes48::M s = hn::FirstN(d, 0);
    const Lanes48::V a = hn::LoadU(d, x + i), b = hn::LoadU(d, y + i);
    const Lanes48::V r = op == 1   ? ops.add(a, b, s)
                         : op == 2 ? ops.sub(a, b, s)
                         : op == 3 ? ops.mulExact(a, b, s)
                                   : ops.mul(a, b, s);
    hn::StoreU(r, d, result + i);
    uint8_t bits[8] = {};
    hn::StoreMaskBits(d, s, bits);
    for (size_t l = 0; l < N; ++l) slow[i + l] = (bits[0] >> l) & 1;
  }
#endif
}

}  // namespace spw::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace spw {

HWY_EXPORT(EscapeRow48);
HWY_EXPORT(LaneArithmetic48);

void laneArithmetic48(LaneOp48 op, const double* x, const double* y, double* result, uint8_t* slow,
                      size_t count) {
  HWY_DYNAMIC_DISPATCH(LaneArithmetic48)(static_cast<int>(op), x, y, result, slow, count);
}

uint64_t computeRowVector(const RowKernel<Real48>& kernel, Real48 cy, const Real48* columnX, int columns,
                          uint8_t* colours, const std::atomic<bool>* stop) {
  return HWY_DYNAMIC_DISPATCH(EscapeRow48)(kernel, cy, columnX, columns, colours, stop);
}

}  // namespace spw
#endif
