// A box on the screen by its inclusive corners, left/top to right/bottom.
#pragma once

namespace spw {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace spw
