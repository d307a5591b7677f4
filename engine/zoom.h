// The geometry of a zoom: a 4:3 frame anchored at its lower-left corner, and
// the bounds of the framed pixels' rectangle.
#pragma once

#include "engine/picture.h"

namespace spw {

struct ZoomFrame {
  int rx = 0;  // right edge
  int ty = 0;  // top edge
};

// The frame for a pointer at (px, py), which is kept above and right of the
// anchor (ax, ay): it grows with movement to the right and upwards alike and
// never leaves the screen.
inline ZoomFrame zoomFrameFor(int ax, int ay, int px, int py, int maxX) {
  ZoomFrame f;
  f.rx = px + (ay - py);
  const int h = ((f.rx - ax) * 3) / 4;
  if (h < ay) {
    f.ty = ay - h;
  } else {
    f.ty = 0;
    f.rx = ax + (ay * 4) / 3;
  }
  if (f.rx > maxX) {
    f.rx = maxX;
    f.ty = ay - ((maxX - ax) * 3) / 4;
  }
  if (f.rx == 798) f.rx = 799;
  return f;
}

// New bounds from the old ones for the frame's edge columns and rows, each
// rounded to ten decimals; nextLine becomes 0.
template <PictureReal R>
void applyZoomBounds(BasicPictureParams<R>& p, int ax, int ay, int rx, int ty, int maxX, int maxY) {
  const R dx = (p.x2 - p.x1) / realFromInt<R>(maxX);
  const R newX2 = roundReal(p.x1 + realFromInt<R>(rx) * dx);
  const R newX1 = roundReal(p.x1 + realFromInt<R>(ax) * dx);
  const R dy = (p.y1 - p.y2) / realFromInt<R>(maxY);
  const R newY1 = roundReal(p.y2 + realFromInt<R>(ay) * dy);
  const R newY2 = roundReal(p.y2 + realFromInt<R>(ty) * dy);
  p.x1 = newX1;
  p.x2 = newX2;
  p.y1 = newY1;
  p.y2 = newY2;
  p.nextLine = 0;
}

// The rectangle's centre lies within a twentieth of its height from the
// real axis, without being exactly symmetric.
template <PictureReal R>
bool isNearlySymmetric(const BasicPictureParams<R>& p) {
  if (p.y1 == -p.y2) return false;
  auto magnitude = [](R v) { return v < R{} ? -v : v; };
  return magnitude(p.y2 + p.y1) < magnitude(p.y2 - p.y1) / realFromInt<R>(10);
}

// Same height, centred on the real axis.
template <PictureReal R>
void makeSymmetric(BasicPictureParams<R>& p) {
  p.y1 = (p.y1 - p.y2) / realFromInt<R>(2);
  p.y2 = -p.y1;
}

}  // namespace spw
