// The operations of Real48 on vector lanes, compiled once for every
// instruction set (included inside each kernel file's pass, as
// vector_refill-inl.h is). A lane holds a 48-bit value as the double it
// equals, as Real48 itself does.
//
// Rounding to 40 bits: c = 1.5 * 2^(e + 13), e the exponent of a double v,
// lies in the binade [2^(e+13), 2^(e+14)), whose unit is 2^(e-39), the unit
// of a 40-bit mantissa in v's binade. So c + v, rounded to nearest, is c plus
// v rounded to 40 bits, ties to even (c is an even number of those units),
// and subtracting c again is exact. A zero v gives +0.
//
// A product rounds once: on machines with a fused multiply-add, fma(x, y, c)
// rounds the exact product plus c in one step, so the result is the exactly
// rounded product; c comes from the exponent of the double product, which is
// that of the exact product unless the double product rounded up to the
// next power of two, where both roundings give that power of two. Elsewhere
// the double product is rounded once more, which is right unless it lies on
// a 40-bit midpoint; those lanes are flagged for Real48.
//
// A sum is the double sum rounded once more, right unless the double sum is
// inexact and on a midpoint, which is flagged. An exact sum on a midpoint is
// rounded to even correctly and stays in the lanes.
//
// The operations do not flush results below 2^-128 nor saturate beyond the
// largest value: the kernel keeps its values where neither can happen (see
// vector_rows48.cpp), and `outOfRange` tells the rest.
#if defined(SPW_ENGINE_REAL48_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef SPW_ENGINE_REAL48_LANES_INL_H_
#undef SPW_ENGINE_REAL48_LANES_INL_H_
#else
#define SPW_ENGINE_REAL48_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace spw::HWY_NAMESPACE {

class Lanes48 {
 public:
  using D = hwy::HWY_NAMESPACE::ScalableTag<double>;
  using DU = hwy::HWY_NAMESPACE::RebindToUnsigned<D>;
  using DI = hwy::HWY_NAMESPACE::RebindToSigned<D>;
  using V = hwy::HWY_NAMESPACE::Vec<D>;
  using VU = hwy::HWY_NAMESPACE::Vec<DU>;
  using VI = hwy::HWY_NAMESPACE::Vec<DI>;
  using M = hwy::HWY_NAMESPACE::Mask<D>;

#if defined(HWY_NATIVE_FMA) && HWY_NATIVE_FMA
  static constexpr bool kFusedProducts = true;
#else
  static constexpr bool kFusedProducts = false;
#endif

  // x * y rounded to 40 bits; `slow` gathers lanes left to Real48.
  HWY_INLINE V mul(V x, V y, M& slow) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V p = hn::Mul(x, y);
    const V c = unitConstant(p);
    if constexpr (kFusedProducts) {
      (void)slow;
      return hn::Sub(hn::MulAdd(x, y, c), c);
    } else {
      slow = hn::Or(slow, onMidpoint(p));
      return hn::Sub(hn::Add(c, p), c);
    }
  }

  // A product the double holds exactly, such as 3 * x (at most 42 bits).
  HWY_INLINE V mulExact(V x, V y) const {
    return round(hwy::HWY_NAMESPACE::Mul(x, y));
  }

  HWY_INLINE V add(V x, V y, M& slow) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V s = hn::Add(x, y);
    // With |x| >= |y|, s - x is exact, so an inexact sum fails one of the
    // two tests (and the other way round).
    const M exact = hn::And(hn::Eq(hn::Sub(s, x), y), hn::Eq(hn::Sub(s, y), x));
    slow = hn::Or(slow, hn::AndNot(exact, onMidpoint(s)));
    return round(s);
  }

  // x - y, which is x + (0 - y) in Real48: the same sum, tested the same way.
  HWY_INLINE V sub(V x, V y, M& slow) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V s = hn::Sub(x, y);
    const M exact = hn::And(hn::Eq(hn::Sub(x, s), y), hn::Eq(hn::Add(s, y), x));
    slow = hn::Or(slow, hn::AndNot(exact, onMidpoint(s)));
    return round(s);
  }

  // x - c where c is a lane's constant that no x it meets exceeds by 2^13
  // or more (the kernel makes sure): the double difference can then only be
  // inexact where |x| < lo = 2^-12 |c|, and only there a midpoint is flagged.
  // (Flagging every such lane would be too often: the orbits of a small
  // picture are alike, so many lanes come near a zero x in the same step.)
  HWY_INLINE V subConstant(V x, V c, V lo, M& slow) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V s = hn::Sub(x, c);
    slow = hn::Or(slow, hn::And(onMidpoint(s), hn::Lt(hn::Abs(x), lo)));
    return round(s);
  }

  // t2 - t1 for t1, t2 >= 0 whose double sum is m: the double difference is
  // inexact only where one of them is under 2^-12 times the other, and there
  // |t2 - t1| > (1 - 2^-10) m, the only lanes where a midpoint is flagged.
  HWY_INLINE V subSquares(V t2, V t1, V m, M& slow) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V s = hn::Sub(t2, t1);
    slow = hn::Or(slow, hn::And(onMidpoint(s), hn::Gt(hn::Abs(s), hn::Mul(m, nearlyOne_))));
    return round(s);
  }

  // v (a double) rounded to 40 bits, ties to even.
  HWY_INLINE V round(V v) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V c = unitConstant(v);
    return hn::Sub(hn::Add(c, v), c);
  }

  // Lanes where a value t >= 0 lies strictly between 0 and `bound`
  // (an unsigned comparison of the patterns less one, done signed).
  HWY_INLINE M betweenZeroAnd(V t, V bound) const {
    namespace hn = hwy::HWY_NAMESPACE;
    return hn::RebindMask(d_, hn::Lt(belowZero(t), belowZero(bound)));
  }
  // The same for either of two values.
  HWY_INLINE M eitherBetweenZeroAnd(V t1, V t2, V bound) const {
    namespace hn = hwy::HWY_NAMESPACE;
    return hn::RebindMask(d_, hn::Lt(hn::Min(belowZero(t1), belowZero(t2)), belowZero(bound)));
  }

  // Lanes whose rounded result Real48 would flush to 0 or saturate.
  HWY_INLINE M outOfRange(V r) const {
    namespace hn = hwy::HWY_NAMESPACE;
    const V a = hn::Abs(r);
    return hn::Or(betweenZeroAnd(a, smallest_), hn::Gt(a, largest_));
  }

 private:
  // 1.5 * 2^(e + 13) for v's exponent field e; a small normal value for 0.
  HWY_INLINE V unitConstant(V v) const {
    namespace hn = hwy::HWY_NAMESPACE;
    return hn::BitCast(d_, hn::Add(hn::And(hn::BitCast(du_, v), exponent_), unitOffset_));
  }

  // The pattern less one, moved so that the signed order is the unsigned one.
  HWY_INLINE VI belowZero(V t) const {
    namespace hn = hwy::HWY_NAMESPACE;
    return hn::BitCast(di_, hn::Add(hn::BitCast(du_, t), belowZero_));
  }

  // Lanes whose double has the 13 bits below the 40-bit mantissa at half.
  HWY_INLINE M onMidpoint(V v) const {
    namespace hn = hwy::HWY_NAMESPACE;
    return hn::RebindMask(d_, hn::Eq(hn::And(hn::BitCast(du_, v), drop_), half_));
  }

  static constexpr uint64_t kExponent = uint64_t{0x7ff} << 52;
  static constexpr uint64_t kUnitOffset = (uint64_t{13} << 52) | (uint64_t{1} << 51);
  static constexpr uint64_t kDrop = (uint64_t{1} << 13) - 1;
  static constexpr uint64_t kHalf = uint64_t{1} << 12;
  // Adding this maps the pattern p - 1 onto the signed order of unsigned
  // values: 0 becomes the largest, so a zero is never "between".
  static constexpr uint64_t kBelowZero = (uint64_t{1} << 63) - 1;

  D d_;
  DU du_;
  DI di_;
  VU exponent_, unitOffset_, drop_, half_, belowZero_;
  V smallest_, largest_, nearlyOne_;

 public:
  // Written out: an implicit constructor would miss the target's attributes.
  Lanes48()
      : exponent_(hwy::HWY_NAMESPACE::Set(du_, kExponent)),
        unitOffset_(hwy::HWY_NAMESPACE::Set(du_, kUnitOffset)),
        drop_(hwy::HWY_NAMESPACE::Set(du_, kDrop)),
        half_(hwy::HWY_NAMESPACE::Set(du_, kHalf)),
        belowZero_(hwy::HWY_NAMESPACE::Set(du_, kBelowZero)),
        smallest_(hwy::HWY_NAMESPACE::Set(d_, 0x1p-128)),
        largest_(hwy::HWY_NAMESPACE::Set(d_, 0x1.fffffffffep126)),
        nearlyOne_(hwy::HWY_NAMESPACE::Set(d_, 1.0 - 0x1p-10)) {}
};

}  // namespace spw::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
