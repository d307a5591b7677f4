// The 48-bit software real: one exponent byte (bias 129, 0 = the value 0),
// then 39 fraction bits and the sign bit in the top bit of the last byte; with
// the hidden leading 1 the mantissa has 40 bits. Every operation rounds to
// nearest, ties to even, at 40 bits; results below the smallest normal value
// (2^-128) become 0 and results beyond the largest saturate to +-max.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

// The rounding runs in SSE registers where there are some; defining
// SPW_REAL48_SSE2 as 0 selects the plain version.
#ifndef SPW_REAL48_SSE2
#if defined(__x86_64__) && defined(__SSE2__) && defined(__GNUC__)
#define SPW_REAL48_SSE2 1
#else
#define SPW_REAL48_SSE2 0
#endif
#endif
#if SPW_REAL48_SSE2
#include <emmintrin.h>
#endif

namespace spw {

class Real48 {
 public:
  using Bytes = std::array<uint8_t, 6>;

  constexpr Real48() = default;  // 0
  // Exact for |value| < 2^40, rounded beyond.
  static Real48 fromInt(int64_t value);
  // Rounds a double to the nearest 48-bit value (ties to even), flushing and
  // saturating as above. NaN gives 0.
  static Real48 fromDouble(double value);
  // Parses a decimal text (optional sign, digits, optional point and digits,
  // optional exponent; a comma is not accepted here) correctly rounded.
  // Values beyond the range saturate or become 0 like any other result.
  // Returns false for anything else, leaving out unchanged.
  static bool fromText(std::string_view text, Real48& out);
  // Any pattern with exponent byte 0 is the value 0, whatever the other bytes.
  static Real48 fromBytes(const Bytes& bytes);
  static Real48 largest();         // (2 - 2^-39) * 2^126
  static Real48 smallestNormal();  // 2^-128

  Bytes bytes() const;                        // zero gives six zero bytes
  double toDouble() const { return value_; }  // exact
  bool isZero() const { return value_ == 0.0; }
  bool isNegative() const { return value_ < 0.0; }
  int exponentByte() const;     // 0..255
  uint64_t fraction39() const;  // the 39 stored fraction bits

  friend Real48 operator+(Real48 a, Real48 b) { return sum(a.value_, b.value_); }
  friend Real48 operator-(Real48 a, Real48 b) { return sum(a.value_, -b.value_); }
  friend Real48 operator*(Real48 a, Real48 b) {
    const double x = a.value_, y = b.value_;
    const double p = x * y;
    const uint64_t u = std::bit_cast<uint64_t>(p);
    const bool ok = ((u & kDropMask) != kHalf) & inRange(u);
    if (!ok) [[unlikely]]
      return exact(productSlow(x, y));
    return exact(roundHalfUp(p));
  }
  // Division by 0 saturates with the sign of the dividend; 0 / 0 gives 0.
  friend Real48 operator/(Real48 a, Real48 b) {
    const double q = a.value_ / b.value_;
    const uint64_t u = std::bit_cast<uint64_t>(q);
    const bool ok = ((u & kDropMask) != kHalf) & inRange(u);
    if (!ok) [[unlikely]]
      return quotientSlow(a.value_, b.value_);
    return exact(roundHalfUp(q));
  }
  // 0 - x rather than -x: zero stays +0.
  friend Real48 operator-(Real48 a) { return exact(0.0 - a.value_); }
  // sqrt of a negative value gives 0.
  friend Real48 sqrt(Real48 a) { return squareRoot(a.value_); }

  friend bool operator==(Real48 a, Real48 b) { return a.value_ == b.value_; }
  friend bool operator<(Real48 a, Real48 b) { return a.value_ < b.value_; }
  friend bool operator<=(Real48 a, Real48 b) { return a.value_ <= b.value_; }
  friend bool operator>(Real48 a, Real48 b) { return b < a; }
  friend bool operator>=(Real48 a, Real48 b) { return b <= a; }
  friend bool operator!=(Real48 a, Real48 b) { return !(a == b); }

  Real48& operator+=(Real48 b) { return *this = *this + b; }
  Real48& operator-=(Real48 b) { return *this = *this - b; }
  Real48& operator*=(Real48 b) { return *this = *this * b; }
  Real48& operator/=(Real48 b) { return *this = *this / b; }

 private:
  // The value is kept as the double it equals: a 40-bit mantissa with an
  // exponent in range, or +0. Each operation is then the double operation
  // with the result rounded once more on its bit pattern; the packed six
  // bytes exist only in bytes() and fromBytes(). Unpacking and packing them
  // on every operation made the picture loop far slower.
  double value_ = 0.0;

  static constexpr uint64_t kSignBit = uint64_t{1} << 63;
  static constexpr uint64_t kDropMask = (uint64_t{1} << 13) - 1;  // double bits below the 40-bit mantissa
  static constexpr uint64_t kHalf = uint64_t{1} << 12;            // half a unit of the 40-bit mantissa
  // Double exponent fields of 2^-128 and of the largest binade.
  static constexpr uint64_t kMinDoubleExp = 1023 - 128;
  static constexpr uint64_t kMaxDoubleExp = 1023 + 126;
  static constexpr uint64_t kLargestBits = (kMaxDoubleExp << 52) | (((uint64_t{1} << 39) - 1) << 13);

  static Real48 exact(double v) {
    Real48 r;
    r.value_ = v;
    return r;
  }

  // Whether a double result, once rounded to 40 bits, is a normal 48-bit
  // value. Rounding moves the exponent exactly as adding half a unit does,
  // ties included. Zero fails too: it goes the slow way, which gives +0.
  static bool inRange(uint64_t u) {
    const uint64_t twice = (u + kHalf) << 1;  // exponent at the top, sign dropped
    return twice - (kMinDoubleExp << 53) < (kMaxDoubleExp - kMinDoubleExp + 1) << 53;
  }

#if SPW_REAL48_SSE2
  // The rounding works on the bit pattern where the double already is, in
  // its SSE register: a round trip through an integer register would lie on
  // the dependency chain of every operation of the picture loop. For GCC the
  // empty asm only gives the register its vector type, without the
  // instruction that _mm_set_sd would spend on clearing the upper half;
  // Clang drops that instruction by itself (and rejects the asm).
  static __m128i inVector(double d) {
#if defined(__clang__)
    return _mm_castpd_si128(_mm_set_sd(d));
#else
    __m128d v;
    asm("" : "=x"(v) : "0"(d));
    return _mm_castpd_si128(v);
#endif
  }
  static double fromVector(__m128i v) {
    return _mm_cvtsd_f64(_mm_castsi128_pd(v));
  }
  // Rounds half away from zero: right wherever the double is not a midpoint.
  static double roundHalfUp(double d) {
    const __m128i x = inVector(d);
    return fromVector(_mm_and_si128(_mm_add_epi64(x, _mm_cvtsi32_si128(kHalf)),
                                    _mm_set1_epi64x(static_cast<int64_t>(~kDropMask))));
  }
  // Rounds to nearest, ties to even.
  static double roundEven(double d) {
    const __m128i x = inVector(d);
    const __m128i last = _mm_and_si128(_mm_srli_epi64(x, 13), _mm_cvtsi32_si128(1));
    const __m128i up = _mm_add_epi64(_mm_add_epi64(x, _mm_cvtsi32_si128(kHalf - 1)), last);
    return fromVector(_mm_and_si128(up, _mm_set1_epi64x(static_cast<int64_t>(~kDropMask))));
  }
  // d with the given low bits of its pattern cleared.
  static double clearBits(double d, uint64_t mask) {
    return fromVector(_mm_and_si128(inVector(d), _mm_set1_epi64x(static_cast<int64_t>(~mask))));
  }
  // All ones (in the low 32 bits) when s == x + y exactly, else 0. With
  // |x| >= |y|, s - x is exact (and the same the other way round), so an
  // inexact sum fails one of the two tests.
  static uint32_t sumExactMask(double s, double x, double y) {
    const __m128d vs = _mm_castsi128_pd(inVector(s));
    const __m128d vx = _mm_castsi128_pd(inVector(x));
    const __m128d vy = _mm_castsi128_pd(inVector(y));
    const __m128d e = _mm_and_pd(_mm_cmpeq_sd(_mm_sub_sd(vs, vx), vy), _mm_cmpeq_sd(_mm_sub_sd(vs, vy), vx));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_castpd_si128(e)));
  }
#else
  static double roundHalfUp(double d) {
    return std::bit_cast<double>((std::bit_cast<uint64_t>(d) + kHalf) & ~kDropMask);
  }
  static double roundEven(double d) {
    const uint64_t u = std::bit_cast<uint64_t>(d);
    return std::bit_cast<double>((u + (kHalf - 1) + ((u >> 13) & 1)) & ~kDropMask);
  }
  static double clearBits(double d, uint64_t mask) {
    return std::bit_cast<double>(std::bit_cast<uint64_t>(d) & ~mask);
  }
  static uint32_t sumExactMask(double s, double x, double y) {
    return ((s - x == y) & (s - y == x)) ? ~uint32_t{0} : 0;
  }
#endif

  static Real48 sum(double x, double y) {
    const double s = x + y;
    const uint64_t u = std::bit_cast<uint64_t>(s);
    // Sums often land exactly on a midpoint, and rounding to even is right
    // for those; only an inexact double on a midpoint needs the slow path.
    const uint32_t tieLost = (static_cast<uint32_t>(u & kDropMask) ^ kHalf) | sumExactMask(s, x, y);
    const bool ok = (tieLost != 0) & inRange(u);
    if (!ok) [[unlikely]]
      return exact(sumSlow(x, y));
    return exact(roundEven(s));
  }

  // d rounded to 40 bits given the sign of (exact result - d), which decides
  // when d is a midpoint; then flushed or saturated. d is not NaN.
  static double roundKnowingError(double d, int errorSign) {
    const uint64_t u = std::bit_cast<uint64_t>(d);
    const uint64_t sign = u & kSignBit;
    uint64_t mag = u ^ sign;
    if ((mag & kDropMask) == kHalf && errorSign != 0) {
      const bool awayFromZero = (errorSign > 0) == (sign == 0);
      mag = (mag & ~kDropMask) + (awayFromZero ? kDropMask + 1 : 0);
    } else {
      mag = (mag + (kHalf - 1) + ((mag >> 13) & 1)) & ~kDropMask;
    }
    const uint64_t exp = mag >> 52;
    if (exp < kMinDoubleExp) return 0.0;
    if (exp > kMaxDoubleExp) return std::bit_cast<double>(sign | kLargestBits);
    return std::bit_cast<double>(sign | mag);
  }
  static int signOf(double v) {
    return (v > 0.0) - (v < 0.0);
  }

  // The slow paths of + and * stay inline and free of calls: a call anywhere
  // in the picture loop, however rarely taken, makes the compiler keep the
  // loop's values in memory.
  static double sumSlow(double x, double y) {
    // TwoSum: s + e == x + y exactly.
    const double s = x + y;
    const double yPart = s - x;
    const double e = (x - (s - yPart)) + (y - yPart);
    return roundKnowingError(s, signOf(e));
  }
  // x * y - p exactly, from 20-bit halves of the 40-bit mantissas: every
  // partial product and partial sum fits in a double (Dekker's product).
  static double productSlow(double x, double y) {
    constexpr uint64_t kLowHalf = (uint64_t{1} << (13 + 20)) - 1;  // the pattern below the top 20 bits
    const double xh = clearBits(x, kLowHalf), xl = x - xh;
    const double yh = clearBits(y, kLowHalf), yl = y - yh;
    const double p = x * y;
    const double e = (((xh * yh - p) + xh * yl) + xl * yh) + xl * yl;
    return roundKnowingError(p, signOf(e));
  }
  static Real48 quotientSlow(double x, double y);
  static Real48 squareRoot(double x);
};

}  // namespace spw
