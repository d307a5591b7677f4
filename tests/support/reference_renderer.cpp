/*
 * Computes an escape-time picture in plain double, one point after another, and returns it as
 * palette indices. referencePixels derives the step widths from the corner coordinates, iterates
 * each point and turns its pass count into a colour. For schemes 5 to 8 the colour also depends on
 * how large m was at escape; for the others it comes from the list built by referenceSchemeList.
 * Each operation is its own statement, so the order of roundings is fixed: regrouping a formula
 * could change pixels.
 */
#include "tests/support/reference_renderer.h"

#include <cmath>

namespace spw::testing {

namespace {

int heightOf(int width) {
  return width == 640 ? 480 : width == 800 ? 600 : 768;
}

// x rounded to a 40-bit mantissa, ties to even (the default rounding mode).
double roundTo40Bits(double x) {
  // frexp gives a mantissa from 0.5 up to 1, so scaling by 2^40 leaves exactly 40 bits before the
  // point for nearbyint to round.
  int exponent = 0;
  double mantissa = std::frexp(x, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(mantissa, 40)), exponent - 40);
}

}  // namespace

std::vector<int> referenceSchemeList(int scheme) {
  // Schemes come in fours: scheme 10 gives row 2, falling levels and six groups. Row 1, schemes 5
  // to 8, gets no levels and therefore an empty list, so callers must not take an index modulo its
  // size.
  int row = (scheme - 1) / 4;
  bool inverse = scheme % 2 == 1;
  bool white = (scheme - 1) % 4 >= 2;
  std::vector<int> levels;
  if (row == 0) levels = {0, 11, 22, 33};
  if (row == 2) levels = {0, 5, 10, 14, 19, 24, 28, 33};
  if (row == 3)
    for (int r = 0; r < 12; ++r) levels.push_back(3 * r);
  if (row == 4)
    for (int r = 0; r < 17; ++r) levels.push_back(2 * r);
  if (row == 5)
    for (int r = 0; r < 34; ++r) levels.push_back(r);
  std::vector<int> list;
  for (int g = 0; g < (white ? 7 : 6); ++g) {
    int n = static_cast<int>(levels.size());
    // Scheme 1 with g = 1 and r = 1 gives 16 + 34 + 11 = 61. The highest index, 16 + 34 * 6 + 33 =
    // 253, still fits a byte.
    for (int r = 0; r < n; ++r) list.push_back(16 + 34 * g + (inverse ? levels[r] : levels[n - 1 - r]));
  }
  return list;
}

std::vector<uint8_t> referencePixels(const ReferencePicture& p) {
  const int width = p.width, height = p.height > 0 ? p.height : heightOf(p.width);
  const int maxX = width - 1, maxY = height - 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  const double dx = (p.x2 - p.x1) / maxX;
  const double dy = (p.y1 - p.y2) / maxY;
  const bool mirror = p.y1 == -p.y2;
  // With 480 rows maxY is 479, so rows 0 to 239 are computed and row 239 is copied to row 240.
  const int lastRow = mirror ? maxY / 2 : maxY;
  const bool dynamic = p.scheme >= 5 && p.scheme <= 8;
  const std::vector<int> list = dynamic ? std::vector<int>{} : referenceSchemeList(p.scheme);
  double n = 0;
  if (dynamic) {
    double a = (p.limit + 1.0) / 30.0;
    n = p.limit == 65535 ? 4772331.0 : roundTo40Bits(a * a);
  }
  // A continued picture starts from one product, while a picture from row 0 reaches the same row
  // by repeated addition; the two can differ in the last bits.
  double cy = p.startRow == 0 ? p.y2 : p.y2 + p.startRow * dy;
  for (int i = p.startRow; i <= lastRow; ++i) {
    double cx = p.x1;
    for (int j = 0; j <= maxX; ++j) {
      double zr = 0, zi = 0, m = 0;
      unsigned k = 0;
      for (;;) {
        k = k + 1;
        // Both new parts need the old pair, and m is measured on that pair, before this pass's
        // step. With limit 500, cx = 30 and cy = 0, pass 1 sees m = 0 and pass 2 sees 900, so k is
        // 2 at escape.
        double oldR = zr, oldI = zi;
        double sqI = oldI * oldI;
        double sqR = oldR * oldR;
        if (p.formula == 1) {
          double a = 2.0 * oldI;
          double b = a * oldR;
          zi = b - cy;
          double d = sqR - sqI;
          zr = d - cx;
        } else {
          double a = 3.0 * oldR;
          double b = a * oldR;
          double c = b * oldI;
          double e = oldI * sqI;
          double f = c - e;
          zi = f - cy;
          double g = oldR * sqR;
          double h = a * sqI;
          double q = g - h;
          zr = q - cx;
        }
        m = sqR + sqI;
        // The negated comparison also ends the loop when m is not a number; such a point then
        // fails the test below and stays 0. At depth 200 the last pass has k = 201, and a point
        // that passes the limit there still gets a colour.
        if (!(m <= p.limit) || !(k <= static_cast<unsigned>(p.depth))) break;
      }
      if (m > p.limit) {
        int colour;
        if (dynamic) {
          // For limit 500 n is about 278.89, so m = 900 gives sqrt(3.23), rounded to 2. With k =
          // 2, scheme 5 yields 16 + 68 + 33 - 2 = 115.
          double d = std::round(std::sqrt(m / n));
          int r = static_cast<int>(std::fmod(d, 34.0));
          int groups = p.scheme <= 6 ? 6 : 7;
          int g = static_cast<int>(k % static_cast<unsigned>(groups));
          if (p.scheme == 5 || p.scheme == 7)
            colour = 16 + 34 * g + 33 - r;
          else
            colour = 16 + 34 * g + r;
        } else {
          colour = list[k % list.size()];
        }
        pixels[static_cast<size_t>(i) * width + j] = static_cast<uint8_t>(colour);
        if (mirror) pixels[static_cast<size_t>(maxY - i) * width + j] = static_cast<uint8_t>(colour);
      }
      // Summed step by step, so rounding builds up along the row; x1 + j * dx would not give the
      // same bits.
      cx = cx + dx;
    }
    cy = cy + dy;
  }
  return pixels;
}

}  // namespace spw::testing
