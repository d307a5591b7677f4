/*
 * Computes the rows of a picture pixel by pixel in 40-bit MPFR arithmetic, as a reference for
 * comparison. Each operation rounds to nearest, so the order of the operations is part of the
 * result. Coordinates are built up by repeated addition, each point is iterated until it passes
 * the limit or the depth runs out, and the count and last magnitude choose the colour.
 */
#include "tests/support/reference_40bit.h"

#include <mpfr.h>

#include <cmath>

#include "tests/support/reference_renderer.h"

namespace spw::testing {

namespace {

// A 40-bit MPFR number with the software real's exponent range.
class R40 {
 public:
  // mpfr_init2 leaves a NaN; the iteration relies on new numbers being zero.
  R40() {
    mpfr_init2(v_, 40);
    mpfr_set_zero(v_, 1);
  }
  // An mpfr_t points to its digits, so a memberwise copy would free them twice.
  R40(const R40& o) : R40() { mpfr_set(v_, o.v_, MPFR_RNDN); }
  R40& operator=(const R40& o) {
    mpfr_set(v_, o.v_, MPFR_RNDN);
    return *this;
  }
  ~R40() { mpfr_clear(v_); }
  static R40 text(const std::string& s) {
    R40 r;
    mpfr_set_str(r.v_, s.c_str(), 10, MPFR_RNDN);
    return r;
  }
  static R40 integer(long n) {
    R40 r;
    mpfr_set_si(r.v_, n, MPFR_RNDN);
    return r;
  }
  friend R40 operator+(const R40& a, const R40& b) { return op(mpfr_add, a, b); }
  friend R40 operator-(const R40& a, const R40& b) { return op(mpfr_sub, a, b); }
  friend R40 operator*(const R40& a, const R40& b) { return op(mpfr_mul, a, b); }
  friend R40 operator/(const R40& a, const R40& b) { return op(mpfr_div, a, b); }
  R40 sqrt() const {
    R40 r;
    mpfr_sqrt(r.v_, v_, MPFR_RNDN);
    return r;
  }
  int compare(const R40& o) const { return mpfr_cmp(v_, o.v_); }
  double toDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

 private:
  static R40 op(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const R40& a, const R40& b) {
    R40 r;
    f(r.v_, a.v_, b.v_, MPFR_RNDN);
    return r;
  }
  mpfr_t v_;
};

}  // namespace

std::vector<std::vector<uint8_t>> reference40Rows(const Reference40Picture& p, int rowStep) {
  const int width = p.width;
  const int height = p.height > 0 ? p.height : p.width == 640 ? 480 : p.width == 800 ? 600 : 768;
  const R40 x1 = R40::text(p.x1), x2 = R40::text(p.x2), y1 = R40::text(p.y1), y2 = R40::text(p.y2);
  const R40 dx = (x2 - x1) / R40::integer(width - 1);
  const R40 dy = (y1 - y2) / R40::integer(height - 1);
  // When y1 is exactly -y2 only the upper half is computed, with the middle row of an odd height:
  // 480 gives rows 0 to 239.
  const bool mirror = y1.compare(R40::integer(0) - y2) == 0;
  const int lastRow = mirror ? (height - 1) / 2 : height - 1;
  const R40 threshold = R40::integer(p.limit), two = R40::integer(2), three = R40::integer(3);
  const bool dynamic = p.scheme >= 5 && p.scheme <= 8;
  const std::vector<int> list = dynamic ? std::vector<int>{} : referenceSchemeList(p.scheme);
  R40 n;
  if (dynamic) {
    // A limit of 899 gives a = 30 and n = 900. For 65535 the formula would give about 4772186, so
    // the constant is a case of its own.
    R40 a = (R40::integer(p.limit) + R40::integer(1)) / R40::integer(30);
    n = p.limit == 65535 ? R40::integer(4772331) : a * a;
  }
  std::vector<R40> columns(static_cast<size_t>(width));
  R40 cx = x1;
  for (int j = 0; j < width; ++j) {
    columns[static_cast<size_t>(j)] = cx;
    // Adding dx step by step carries the rounding along; x1 + j * dx could differ in the last
    // bits.
    cx = cx + dx;
  }
  std::vector<std::vector<uint8_t>> rows;
  R40 cy = y2;
  for (int i = 0; i <= lastRow; ++i) {
    if (i % rowStep == 0) {
      std::vector<uint8_t> row(static_cast<size_t>(width), 0);
      for (int j = 0; j < width; ++j) {
        const R40& c = columns[static_cast<size_t>(j)];
        R40 zr, zi, m;
        unsigned k = 0;
        do {
          ++k;
          // The squares belong to the old point, so m lags one step behind and is 0 on the first
          // pass. A depth of 200 allows 201 passes.
          R40 t1 = zi * zi;
          R40 t2 = zr * zr;
          if (p.formula == 1) {
            zi = (two * zi) * zr - cy;
            zr = (t2 - t1) - c;
          } else {
            R40 newZi = ((three * zr) * zr) * zi - zi * t1 - cy;
            zr = zr * t2 - (three * zr) * t1 - c;
            zi = newZi;
          }
          m = t2 + t1;
        } while (m.compare(threshold) <= 0 && k <= static_cast<unsigned>(p.depth));
        // A point still within the limit keeps colour 0.
        if (m.compare(threshold) <= 0) continue;
        if (dynamic) {
          // r runs from 0 to 33 and picks a shade in band g; odd schemes reverse it. With k = 8
          // and r = 3, scheme 5 gives 16 + 68 + 30 = 114 and scheme 6 gives 87.
          int r = static_cast<int>(std::fmod(std::round((m / n).sqrt().toDouble()), 34.0));
          int g = static_cast<int>(k % (p.scheme <= 6 ? 6u : 7u));
          row[static_cast<size_t>(j)] =
              static_cast<uint8_t>(p.scheme % 2 == 1 ? 16 + 34 * g + 33 - r : 16 + 34 * g + r);
        } else {
          row[static_cast<size_t>(j)] = static_cast<uint8_t>(list[k % list.size()]);
        }
      }
      rows.push_back(std::move(row));
    }
    // Skipped rows must advance cy too, or later rows would lie in the wrong place.
    cy = cy + dy;
  }
  return rows;
}

}  // namespace spw::testing
