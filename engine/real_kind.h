// What the engine needs of a real type, for both kinds the program can be
// built with: IEEE double and the 48-bit software real.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/real48.h"

namespace spw {

template <class R>
concept PictureReal = std::is_same_v<R, double> || std::is_same_v<R, Real48>;

inline double toDouble(double x) {
  return x;
}
inline double toDouble(Real48 x) {
  return x.toDouble();
}

template <PictureReal R>
R realFromInt(int64_t value) {
  if constexpr (std::is_same_v<R, double>)
    return static_cast<double>(value);
  else
    return Real48::fromInt(value);
}

inline double realSqrt(double x) {
  return std::sqrt(x);
}
inline Real48 realSqrt(Real48 x) {
  return sqrt(x);
}

// Decimal text to the nearest value of the type (ties to even). Accepts an
// optional sign, digits with an optional point, and an optional exponent.
bool parseRealText(std::string_view text, double& out);
bool parseRealText(std::string_view text, Real48& out);

// The name a user sees for the real of a program: "48" or "87".
template <PictureReal R>
constexpr const char* realKindName() {
  return std::is_same_v<R, double> ? "87" : "48";
}

}  // namespace spw
