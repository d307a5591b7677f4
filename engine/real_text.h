// Every real that is shown, typed, zoomed or stored passes through a decimal
// text with ten decimals, so that two pictures with the same texts have the
// same bounds in both programs.
#pragma once

#include <string>

#include "engine/real_kind.h"

namespace spw {

// Fixed-point text with exactly 10 decimals, right-aligned in 13 characters,
// correctly rounded from the exact binary value; larger values make the text
// longer. 2.3 gives " 2.3000000000", -0.9 gives "-0.9000000000".
template <PictureReal R>
std::string formatReal(R x);

// The value of formatReal's text read back: x rounded to ten decimals.
template <PictureReal R>
R roundReal(R x);

// A decimal text read as the given real type; a bad text gives 0 and false.
template <PictureReal R>
bool realFromText(std::string_view text, R& out) {
  return parseRealText(text, out);
}

// For constants written in the code: the text must be valid.
template <PictureReal R>
R realConstant(std::string_view text) {
  R value{};
  parseRealText(text, value);
  return value;
}

}  // namespace spw
