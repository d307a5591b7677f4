// The step both vector kernels take when lanes are done: colour their
// points and give them new columns. Included by each kernel file inside its
// pass for every instruction set, so it is compiled for each of them.
#if defined(SPW_ENGINE_VECTOR_REFILL_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SPW_ENGINE_VECTOR_REFILL_INL_H_
#undef SPW_ENGINE_VECTOR_REFILL_INL_H_
#else
#define SPW_ENGINE_VECTOR_REFILL_INL_H_
#endif

#include <hwy/highway.h>

#include <bit>
#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace spw::HWY_NAMESPACE {

// At a check step (LaneTable::isCheck): the lanes whose z equals, bit for
// bit, the z saved for their point or the z of their previous check; such
// a point is on a cycle and never escapes. Then keeps z as the check's z of
// the running lanes, saves it where a lane's schedule asks for it and sets
// its next save. Only lanes in runOn are compared or kept (every lane where
// it is null): a kernel whose z may be inexact in the step where a point
// escapes leaves those lanes out. Tells whether any lane is on a cycle.
template <class D, class V, class Lanes, size_t U>
HWY_INLINE bool findCycles(D d, Lanes& lanes, uint64_t step, const V (&zr)[U], const V (&zi)[U],
                           const hwy::HWY_NAMESPACE::Mask<D>* runOn,
                           hwy::HWY_NAMESPACE::Mask<D> (&cycled)[U]) {
  namespace hn = hwy::HWY_NAMESPACE;
  constexpr size_t N = hn::MaxLanes(d);
  const hn::RebindToUnsigned<D> du;
  auto any = hn::FirstN(du, 0);
  const auto idle = hn::Set(d, -1.0);
  for (size_t u = 0; u < U; ++u) {
    const auto r = hn::BitCast(du, zr[u]), i = hn::BitCast(du, zi[u]);
    auto same = hn::Or(
        hn::And(hn::Eq(r, hn::Load(du, lanes.savedR + u * N)), hn::Eq(i, hn::Load(du, lanes.savedI + u * N))),
        hn::And(hn::Eq(r, hn::Load(du, lanes.lastR + u * N)), hn::Eq(i, hn::Load(du, lanes.lastI + u * N))));
    // An idle lane's z repeats too; it is never kept.
    auto keep = hn::RebindMask(du, hn::Ne(hn::Load(d, lanes.end + u * N), idle));
    if (runOn) keep = hn::And(keep, hn::RebindMask(du, runOn[u]));
    same = hn::And(same, keep);
    hn::BlendedStore(r, keep, du, lanes.lastR + u * N);
    hn::BlendedStore(i, keep, du, lanes.lastI + u * N);
    cycled[u] = hn::RebindMask(d, same);
    any = hn::Or(any, same);
  }
  const hn::RebindToSigned<D> di;
  const auto n = hn::Set(du, step / Lanes::kCheckSteps);
  const auto one = hn::Set(du, 1);
  for (size_t u = 0; u < U; ++u) {
    // Check numbers stay far below 2^63: compared as signed.
    auto due = hn::RebindMask(
        du, hn::Not(hn::Gt(hn::BitCast(di, hn::Load(du, lanes.nextSave + u * N)), hn::BitCast(di, n))));
    if (runOn) due = hn::And(due, hn::RebindMask(du, runOn[u]));
    if (hn::AllFalse(du, due)) continue;
    hn::BlendedStore(hn::BitCast(du, zr[u]), due, du, lanes.savedR + u * N);
    hn::BlendedStore(hn::BitCast(du, zi[u]), due, du, lanes.savedI + u * N);
    const auto gap = hn::Load(du, lanes.saveGap + u * N);
    const auto longer = hn::Add(hn::Add(gap, hn::ShiftRight<2>(gap)), one);
    hn::BlendedStore(longer, due, du, lanes.saveGap + u * N);
    hn::BlendedStore(hn::Add(n, longer), due, du, lanes.nextSave + u * N);
  }
  return !hn::AllFalse(du, any);
}

// The lanes of the U vectors whose point escaped, reached the depth at the
// deadline or is on a cycle (cycled, where not null) are coloured and take
// their next point (z back to 0, a new c; cy too when the kernel keeps one
// per lane). Adds their iterations.
template <class D, class V, class Lanes, size_t U>
HWY_INLINE void refillLanes(D d, Lanes& lanes, V vThreshold, uint64_t step, uint64_t deadline, V (&zr)[U],
                            V (&zi)[U], V (&cx)[U], const V (&m)[U], V* cy,
                            const hwy::HWY_NAMESPACE::Mask<D>* cycled, uint64_t& iterations) {
  namespace hn = hwy::HWY_NAMESPACE;
  constexpr size_t N = hn::MaxLanes(d);
  const hn::RebindToSigned<D> di;
  const auto laneNumbers = hn::Iota(di, 0);
  for (size_t u = 0; u < U; ++u) {
    auto fresh = hn::Gt(m[u], vThreshold);
    if (cycled) fresh = hn::Or(fresh, cycled[u]);
    if (step == deadline)
      fresh = hn::Or(fresh, hn::Eq(hn::Load(d, lanes.end + u * N), hn::Set(d, static_cast<double>(step))));
    if (hn::AllFalse(d, fresh)) continue;
    uint8_t bits[8] = {};
    hn::StoreMaskBits(d, fresh, bits);
    HWY_ALIGN double laneM[N];
    hn::Store(m[u], d, laneM);
    // The new c goes into the registers lane by lane: a vector load right
    // after the table's scalar stores of it would wait for them.
    V newCx = cx[u], newCy = cy ? cy[u] : cx[u];
    for (unsigned done = bits[0]; done != 0; done &= done - 1) {
      const auto l = static_cast<size_t>(std::countr_zero(done));
      iterations += lanes.finish(u * N + l, step, laneM[l]);
      const auto lane = hn::RebindMask(d, hn::Eq(laneNumbers, hn::Set(di, static_cast<int64_t>(l))));
      newCx = hn::IfThenElse(lane, hn::Set(d, lanes.cx[u * N + l]), newCx);
      if (cy) newCy = hn::IfThenElse(lane, hn::Set(d, lanes.cy[u * N + l]), newCy);
    }
    zr[u] = hn::IfThenZeroElse(fresh, zr[u]);
    zi[u] = hn::IfThenZeroElse(fresh, zi[u]);
    cx[u] = newCx;
    if (cy) cy[u] = newCy;
  }
}

}  // namespace spw::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
