#include "engine/real_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace spw {

bool parseRealText(std::string_view text, double& out) {
  // strtod accepts more than a decimal number (hex, inf, nan, leading blanks),
  // so check the shape first.
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != text.size()) return false;
  std::string copy(text);
  errno = 0;
  double value = std::strtod(copy.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) return false;
  out = value;
  return true;
}

bool parseRealText(std::string_view text, Real48& out) {
  return Real48::fromText(text, out);
}

template <PictureReal R>
std::string formatReal(R x) {
  // The conversion to double is exact for both kinds, and glibc prints the
  // exact binary value correctly rounded.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%13.10f", toDouble(x));
  std::string text(buffer);
  // A tiny negative value would print as "-0.0000000000"; zero has no sign.
  if (text.find_first_of("123456789") == std::string::npos) {
    auto minus = text.find('-');
    if (minus != std::string::npos) text[minus] = ' ';
  }
  return text;
}

template <PictureReal R>
R roundReal(R x) {
  std::string text = formatReal(x);
  size_t start = text.find_first_not_of(' ');
  R value{};
  parseRealText(std::string_view(text).substr(start), value);
  return value;
}

template std::string formatReal<double>(double);
template std::string formatReal<Real48>(Real48);
template double roundReal<double>(double);
template Real48 roundReal<Real48>(Real48);

}  // namespace spw
