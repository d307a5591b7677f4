#include "engine/real48.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace spw {

namespace {

constexpr uint64_t kFraction39 = (uint64_t{1} << 39) - 1;
// The double exponent field of a 48-bit value with exponent byte e is e + 894.
constexpr unsigned kExponentOffset = 1023 - 129;

}  // namespace

Real48 Real48::quotientSlow(double x, double y) {
  if (y == 0.0) {
    if (x == 0.0) return Real48();
    return x < 0.0 ? -largest() : largest();
  }
  const double q = x / y;
  // x / y - q has the sign of -(q * y - x) / y; the fma residual is exact.
  return exact(roundKnowingError(q, -signOf(std::fma(q, y, -x)) * signOf(y)));
}

Real48 Real48::squareRoot(double x) {
  if (!(x > 0.0)) return Real48();
  const double q = std::sqrt(x);
  const uint64_t u = std::bit_cast<uint64_t>(q);
  // Square roots of 48-bit values are always in range.
  if ((u & kDropMask) != kHalf) return exact(roundHalfUp(q));
  // sqrt(x) - q has the sign of x - q * q.
  return exact(roundKnowingError(q, -signOf(std::fma(q, q, -x))));
}

Real48 Real48::fromInt(int64_t value) {
  const bool negative = value < 0;
  uint64_t mag = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int shift = 0;
  if (mag >> 40) {
    // Round to 40 significant bits here: going through a 53-bit double first
    // would round twice.
    shift = 64 - std::countl_zero(mag) - 40;
    const uint64_t dropped = mag & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    mag >>= shift;
    if (dropped > half || (dropped == half && (mag & 1))) ++mag;
  }
  const double d = std::ldexp(static_cast<double>(mag), shift);
  return exact(negative ? -d : d);
}

Real48 Real48::fromDouble(double value) {
  if (std::isnan(value)) return Real48();
  return exact(roundKnowingError(value, 0));
}

Real48 Real48::largest() {
  return exact(std::bit_cast<double>(kLargestBits));
}

Real48 Real48::smallestNormal() {
  return exact(std::bit_cast<double>(uint64_t{kMinDoubleExp} << 52));
}

int Real48::exponentByte() const {
  if (value_ == 0.0) return 0;
  return static_cast<int>((std::bit_cast<uint64_t>(value_) >> 52) & 0x7ff) -
         static_cast<int>(kExponentOffset);
}

uint64_t Real48::fraction39() const {
  return (std::bit_cast<uint64_t>(value_) >> 13) & kFraction39;
}

Real48::Bytes Real48::bytes() const {
  Bytes out{};
  if (value_ == 0.0) return out;
  const uint64_t u = std::bit_cast<uint64_t>(value_);
  const uint64_t word = static_cast<uint64_t>(exponentByte()) | (fraction39() << 8) | ((u >> 63) << 47);
  for (int i = 0; i < 6; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
  return out;
}

Real48 Real48::fromBytes(const Bytes& bytes) {
  uint64_t word = 0;
  for (int i = 0; i < 6; ++i) word |= uint64_t{bytes[i]} << (8 * i);
  const uint64_t exp = word & 0xff;
  if (exp == 0) return Real48();
  const uint64_t u =
      ((word >> 47) << 63) | ((exp + kExponentOffset) << 52) | (((word >> 8) & kFraction39) << 13);
  return exact(std::bit_cast<double>(u));
}

namespace {

// Significant decimal digits kept from a text; any further nonzero digit
// only counts as "more". Every 40-bit midpoint in the range that reaches the
// conversion has far fewer significant digits than this (at most about
// 130), so the kept digits plus that flag compare with it like the whole
// text. The double read from the kept digits alone can differ from the
// text's, but only where no midpoint lies between the two: when it matters
// the double is the midpoint itself, and the flag decides.
constexpr int kKeptDigits = 400;

struct Decimal {
  char digits[kKeptDigits] = {};  // first digit nonzero
  int count = 0;                  // 0: the value is 0
  bool more = false;              // nonzero digits beyond the kept ones
  int64_t exp10 = 0;              // value = 0.digits * 10^exp10
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the text's shape; false for anything that is not a decimal number.
bool parseDecimal(std::string_view text, bool& negative, Decimal& out) {
  size_t i = 0;
  const size_t n = text.size();
  negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digitsSeen = 0;
  int64_t exp10 = 0;
  auto take = [&](char c, bool afterPoint) {
    ++digitsSeen;
    if (out.count == 0 && c == '0') {  // a leading zero
      if (afterPoint) --exp10;
      return;
    }
    if (!afterPoint) ++exp10;
    if (out.count < kKeptDigits)
      out.digits[out.count++] = c;
    else if (c != '0')
      out.more = true;
  };
  while (i < n && isDigit(text[i])) take(text[i++], false);
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) take(text[i++], true);
  }
  if (digitsSeen == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
    size_t expDigits = 0;
    int64_t e = 0;
    // Clamped: anything this far out saturates or flushes whatever the digits.
    for (; i < n && isDigit(text[i]); ++i, ++expDigits)
      e = std::min<int64_t>(e * 10 + (text[i] - '0'), 1000000000);
    if (expDigits == 0) return false;
    exp10 += expNegative ? -e : e;
  }
  if (i != n) return false;
  while (out.count > 0 && out.digits[out.count - 1] == '0') --out.count;
  out.exp10 = exp10;
  return true;
}

// The sign of (text value - d) for a positive double d, compared digit by
// digit against d's exact decimal expansion.
int compareExact(const Decimal& text, double d) {
  char buffer[kKeptDigits + 32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific, kKeptDigits);
  // "D.DDDD...e+XX": digits without the point, then the exponent.
  char digits[kKeptDigits + 1];
  int count = 0;
  const char* p = buffer;
  for (; p < result.ptr && *p != 'e'; ++p)
    if (isDigit(*p)) digits[count++] = *p;
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+'), result.ptr, exponent);
  while (count > 0 && digits[count - 1] == '0') --count;
  const int64_t dExp10 = exponent + 1;  // as 0.digits * 10^dExp10
  if (text.exp10 != dExp10) return text.exp10 > dExp10 ? 1 : -1;
  const int common = std::min(count, text.count);
  const int order = std::memcmp(text.digits, digits, static_cast<size_t>(common));
  if (order != 0) return order > 0 ? 1 : -1;
  // Past the common digits the longer one has a nonzero digit where the
  // other has a zero (d has fewer digits than are kept).
  if (text.count != count) return text.count > count ? 1 : -1;
  return text.more ? 1 : 0;
}

}  // namespace

bool Real48::fromText(std::string_view text, Real48& out) {
  bool negative = false;
  Decimal decimal;
  if (!parseDecimal(text, negative, decimal)) return false;
  if (decimal.count == 0) {
    out = Real48();
    return true;
  }
  // The value is in [10^(exp10-1), 10^exp10). Beyond 10^39 it saturates
  // (largest() is about 1.7e38); below 10^-39 it is under 2^-128 even after
  // rounding. Between, a double holds it without subnormals.
  if (decimal.exp10 > 39) {
    out = negative ? -largest() : largest();
    return true;
  }
  if (decimal.exp10 < -38) {
    out = Real48();
    return true;
  }
  // The kept digits as an integer times a power of ten.
  char buffer[kKeptDigits + 32];
  std::memcpy(buffer, decimal.digits, static_cast<size_t>(decimal.count));
  const int length = decimal.count;
  const auto tail = std::snprintf(buffer + length, sizeof buffer - static_cast<size_t>(length), "e%lld",
                                  static_cast<long long>(decimal.exp10 - length));
  double d = 0.0;
  const auto parsed = std::from_chars(buffer, buffer + length + tail, d);
  if (parsed.ec != std::errc()) return false;  // cannot happen in this range
  // The double is correctly rounded; rounding it again to 40 bits is right
  // unless it sits on a 40-bit midpoint, where the text itself decides.
  int errorSign = 0;
  if ((std::bit_cast<uint64_t>(d) & kDropMask) == kHalf) errorSign = compareExact(decimal, d);
  out = exact(negative ? roundKnowingError(-d, -errorSign) : roundKnowingError(d, errorSign));
  return true;
}

}  // namespace spw
