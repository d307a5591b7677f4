// A box on the screen by its inclusive corners, left/top to right/bottom.
#pragma once

namespace spw {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The point lies on the box or its edge.
constexpr bool inside(const Rect& box, int x, int y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

}  // namespace spw
