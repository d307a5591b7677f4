// Lines, polygons, circles, arcs and pies. Every shape is walked only over
// the part that can meet the clip area, so any int coordinates are safe and
// cheap; the arithmetic is wide enough that nothing overflows on the way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace spw {

namespace {

using Wide = __int128;

int64_t floorDiv(Wide num, Wide den) {  // den > 0
  Wide q = num / den;
  if (num % den != 0 && num < 0) --q;
  return static_cast<int64_t>(q);
}
int64_t ceilDiv(Wide num, Wide den) {
  return -floorDiv(-num, den);
}

uint64_t isqrt(uint64_t n) {
  auto s = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
  while (static_cast<unsigned __int128>(s) * s > n) --s;
  while (static_cast<unsigned __int128>(s + 1) * (s + 1) <= n) ++s;
  return s;
}

// The midpoint circle in closed form. Its first octant runs from (0, r) while
// x <= y and holds, for each x, the largest y with x^2 + (y - 1/2)^2 < r^2:
// exactly the pixels of the incremental midpoint decision, but any x can be
// asked for directly, which lets a huge circle be walked only where it is
// visible.
class Circle {
 public:
  explicit Circle(int64_t r) : r_(r) {
    int64_t lo = 0, hi = r;  // the last x with x <= y(x)
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo + 1) / 2;
      if (mid <= y(mid))
        lo = mid;
      else
        hi = mid - 1;
    }
    octantEnd_ = lo;
  }

  int64_t octantEnd() const { return octantEnd_; }

  int64_t y(int64_t x) const {
    const uint64_t m = static_cast<uint64_t>(r_) * r_ - static_cast<uint64_t>(x) * x;
    return m == 0 ? 0 : static_cast<int64_t>((isqrt(4 * m - 1) + 1) / 2);
  }

  // How far the outline reaches from the centre column on the row h away
  // from the centre (0 <= h <= r), so that a filled disc ends at its outline.
  int64_t halfWidth(int64_t h) const {
    if (h <= octantEnd_) return y(h);
    // Above the diagonal: the last octant x whose y still reaches row h.
    const uint64_t k = 4 * static_cast<uint64_t>(r_) * r_ - static_cast<uint64_t>(2 * h - 1) * (2 * h - 1);
    return std::min<int64_t>(octantEnd_, static_cast<int64_t>(isqrt(k - 1) / 2));
  }

 private:
  int64_t r_ = 0;
  int64_t octantEnd_ = 0;
};

// Calls plot(a, b) for every pixel of the circle whose offset from the centre
// lies in [aLo, aHi] x [bLo, bHi] (and for a few more; some repeat).
template <class Plot>
void forEachCirclePixel(const Circle& circle, int64_t aLo, int64_t aHi, int64_t bLo, int64_t bHi, Plot plot) {
  if (aLo > aHi || bLo > bHi) return;
  // An octant x is seen either as a column offset (+-x) or as a row offset.
  std::pair<int64_t, int64_t> spans[4] = {{aLo, aHi}, {-aHi, -aLo}, {bLo, bHi}, {-bHi, -bLo}};
  for (auto& [lo, hi] : spans) {
    lo = std::max<int64_t>(lo, 0);
    hi = std::min(hi, circle.octantEnd());
  }
  std::sort(std::begin(spans), std::end(spans));
  int64_t next = 0;  // octant x below this are done
  for (const auto& [lo, hi] : spans) {
    for (int64_t x = std::max(lo, next); x <= hi; ++x) {
      const int64_t y = circle.y(x);
      plot(x, y), plot(-x, y), plot(x, -y), plot(-x, -y);
      plot(y, x), plot(-y, x), plot(y, -x), plot(-y, -x);
    }
    next = std::max(next, hi + 1);
  }
}

// Degrees counter-clockwise from east in [0, 360) of a screen offset (b grows
// downward). Exact on the axes and diagonals, where arcs usually begin and
// end; elsewhere no pixel lies on a whole degree.
double angleOf(int64_t a, int64_t b) {
  const int64_t u = a, v = -b;
  if (v == 0) return u >= 0 ? 0 : 180;
  if (u == 0) return v > 0 ? 90 : 270;
  if (u == v) return u > 0 ? 45 : 225;
  if (u == -v) return u < 0 ? 135 : 315;
  const double d = std::atan2(static_cast<double>(v), static_cast<double>(u)) * (180 / std::numbers::pi);
  return d < 0 ? d + 360 : d;
}

int normalDegrees(int degrees) {
  const int m = degrees % 360;
  return m < 0 ? m + 360 : m;
}

struct AngleRange {
  AngleRange(int startAngle, int endAngle)
      : full(static_cast<int64_t>(endAngle) - startAngle >= 360),
        start(normalDegrees(startAngle)),
        end(normalDegrees(endAngle)) {}
  // The centre pixel belongs to every range.
  bool contains(int64_t a, int64_t b) const {
    if (full || (a == 0 && b == 0)) return true;
    const double angle = angleOf(a, b);
    return start <= end ? angle >= start && angle <= end : angle >= start || angle <= end;
  }
  bool full = false;
  int start = 0, end = 0;
};

// The circle pixel nearest in angle to a direction, as a screen offset: the
// radii of a pie end there so that they meet its arc.
std::pair<int64_t, int64_t> circlePixelAt(const Circle& circle, int64_t radius, int degrees) {
  const int target = normalDegrees(degrees);
  double c = 0, s = 0;
  switch (target) {
    case 0:
      c = 1;
      break;
    case 90:
      s = 1;
      break;
    case 180:
      c = -1;
      break;
    case 270:
      s = -1;
      break;
    default:
      c = std::cos(target * std::numbers::pi / 180);
      s = std::sin(target * std::numbers::pi / 180);
  }
  const int64_t su = c < 0 ? -1 : 1, sv = s < 0 ? -1 : 1;
  std::pair<int64_t, int64_t> best{0, 0};
  double bestDistance = 1e9;
  auto consider = [&](int64_t u, int64_t v) {
    const double d = std::fabs(angleOf(u, -v) - target);
    const double distance = std::min(d, 360 - d);
    if (distance < bestDistance) bestDistance = distance, best = {u, -v};
  };
  // Near the vertical the octant x is the column offset, near the horizontal
  // the row offset; trying both avoids deciding on a rounded comparison.
  const auto nearU = static_cast<int64_t>(std::floor(std::fabs(c) * radius));
  const auto nearV = static_cast<int64_t>(std::floor(std::fabs(s) * radius));
  for (int64_t x : {nearU, nearU + 1}) {
    x = std::clamp<int64_t>(x, 0, circle.octantEnd());
    consider(su * x, sv * circle.y(x));
  }
  for (int64_t x : {nearV, nearV + 1}) {
    x = std::clamp<int64_t>(x, 0, circle.octantEnd());
    consider(su * circle.y(x), sv * x);
  }
  return best;
}

}  // namespace

// Bresenham along the major axis, always walked from the major axis' lower
// end so both directions give the same pixels. Where the ideal line passes
// exactly between two pixels, the one with the smaller minor coordinate (up,
// or left) wins. Each pixel is computed exactly for where the walk enters the
// clip area, so off-screen parts cost nothing.
void ScreenCanvas::lineAbsolute(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool styled) {
  const uint16_t pattern = styled ? linePattern_ : 0xFFFF;
  const int64_t across = styled && lineThickness_ == 3 ? 1 : 0;
  const uint8_t colour = drawColour_;
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  int64_t m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1;
  int64_t m2 = xMajor ? x2 : y2, n2 = xMajor ? y2 : x2;
  const bool reversed = m1 > m2;
  if (reversed) std::swap(m1, m2), std::swap(n1, n2);
  const int64_t length = m2 - m1, rise = std::abs(n2 - n1), step = n2 >= n1 ? 1 : -1;
  // Ties to the smaller minor coordinate: round the offset half up when it
  // counts downward, half down when it counts upward.
  const bool halfUp = step < 0;

  const int64_t lo = xMajor ? clip_.left : clip_.top, hi = xMajor ? clip_.right : clip_.bottom;
  const int64_t first = std::max<int64_t>(0, lo - m1), last = std::min(length, hi - m1);
  if (first > last) return;
  int64_t offset = 0, error = 0;  // error = 2 * i * rise - 2 * offset * length
  if (length > 0) {
    const Wide num = Wide{2} * first * rise;
    offset = halfUp ? floorDiv(num + length, Wide{2} * length) : ceilDiv(num - length, Wide{2} * length);
    error = static_cast<int64_t>(num - Wide{2} * length * offset);
  }
  for (int64_t i = first; i <= last; ++i) {
    if (i > first) {
      error += 2 * rise;
      if (halfUp ? error >= length : error > length) ++offset, error -= 2 * length;
    }
    const int64_t along = reversed ? length - i : i;  // the pattern starts at the caller's first point
    if (!((pattern >> (15 - (along & 15))) & 1)) continue;
    const int64_t major = m1 + i, minor = n1 + step * offset;
    for (int64_t t = -across; t <= across; ++t) {
      if (xMajor)
        plot(major, minor + t, colour);
      else
        plot(minor + t, major, colour);
    }
  }
}

void ScreenCanvas::drawLine(int x1, int y1, int x2, int y2) {
  ++changes_;
  lineAbsolute(x1 + originX_, y1 + originY_, x2 + originX_, y2 + originY_, true);
}

void ScreenCanvas::drawPoly(const std::vector<Point>& points) {
  ++changes_;
  for (size_t i = 1; i < points.size(); ++i)
    lineAbsolute(points[i - 1].x + originX_, points[i - 1].y + originY_, points[i].x + originX_,
                 points[i].y + originY_, true);
}

// Scan lines through the pixel centres: on each row the edges crossing it
// (top end included, bottom end not, so a vertex is counted once) are paired
// by the even-odd rule and the pixels between each pair filled inclusively.
// The outline drawn afterwards covers the boundary rows and columns the fill
// leaves, so a rectangle comes out as its fillBar.
void ScreenCanvas::fillPoly(const std::vector<Point>& points) {
  if (points.empty()) return;
  ++changes_;
  struct Edge {
    int64_t xa = 0, ya = 0, xb = 0, yb = 0;
  };
  std::vector<Edge> edges;
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    edges.push_back({a.x + originX_, a.y + originY_, b.x + originX_, b.y + originY_});
    top = std::min<int64_t>(top, a.y + originY_);
    bottom = std::max<int64_t>(bottom, a.y + originY_);
  }
  top = std::max(top, clip_.top);
  bottom = std::min(bottom, clip_.bottom);

  struct Crossing {  // x = num / den, den > 0
    Wide num, den;
    bool operator<(const Crossing& other) const { return num * other.den < other.num * den; }
  };
  std::vector<Crossing> crossings;
  const uint8_t fill = fillColour();
  for (int64_t y = top; y <= bottom; ++y) {
    crossings.clear();
    for (const Edge& e : edges) {
      if (e.ya == e.yb || y < std::min(e.ya, e.yb) || y >= std::max(e.ya, e.yb)) continue;
      Wide den = e.yb - e.ya;
      Wide num = Wide{e.xa} * den + Wide{y - e.ya} * (e.xb - e.xa);
      if (den < 0) num = -num, den = -den;
      crossings.push_back({num, den});
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int64_t left = std::max(ceilDiv(crossings[i].num, crossings[i].den), clip_.left);
      const int64_t right = std::min(floorDiv(crossings[i + 1].num, crossings[i + 1].den), clip_.right);
      if (left <= right)
        std::fill(pixels_.begin() + y * width_ + left, pixels_.begin() + y * width_ + right + 1, fill);
    }
  }
  for (const Edge& e : edges) lineAbsolute(e.xa, e.ya, e.xb, e.yb, true);
}

void ScreenCanvas::drawArc(int x, int y, int startAngle, int endAngle, int radius) {
  if (radius < 0) return;
  ++changes_;
  const int64_t cx = x + originX_, cy = y + originY_;
  const AngleRange range(startAngle, endAngle);
  const uint8_t colour = drawColour_;
  forEachCirclePixel(Circle(radius), clip_.left - cx, clip_.right - cx, clip_.top - cy, clip_.bottom - cy,
                     [&](int64_t a, int64_t b) {
                       if (range.contains(a, b)) plot(cx + a, cy + b, colour);
                     });
}

void ScreenCanvas::drawCircle(int x, int y, int radius) {
  drawArc(x, y, 0, 360, radius);
}

// The sector is the part of the disc within the angles, the disc on each row
// reaching exactly to the circle's outermost pixels there; the outline (arc
// and radii) goes on top.
void ScreenCanvas::fillPie(int x, int y, int startAngle, int endAngle, int radius) {
  if (radius < 0) return;
  ++changes_;
  const int64_t cx = x + originX_, cy = y + originY_;
  const Circle circle(radius);
  const AngleRange range(startAngle, endAngle);
  const uint8_t fill = fillColour();
  const int64_t bLo = std::max<int64_t>(-radius, clip_.top - cy),
                bHi = std::min<int64_t>(radius, clip_.bottom - cy);
  for (int64_t b = bLo; b <= bHi; ++b) {
    const int64_t half = circle.halfWidth(std::abs(b));
    const int64_t aLo = std::max(-half, clip_.left - cx), aHi = std::min(half, clip_.right - cx);
    for (int64_t a = aLo; a <= aHi; ++a)
      if (range.contains(a, b)) plot(cx + a, cy + b, fill);
  }
  drawArc(x, y, startAngle, endAngle, radius);
  if (range.full) return;
  for (int angle : {startAngle, endAngle}) {
    const auto [a, b] = circlePixelAt(circle, radius, angle);
    lineAbsolute(cx, cy, cx + a, cy + b, false);
  }
}

}  // namespace spw
