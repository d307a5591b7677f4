// What a text comes to on the screen: lines and filled boxes in pixels,
// relative to the top left corner of the text's box (textWidth by
// textHeight). The canvas only has to move and clip them.
#pragma once

#include <cstdint>
#include <vector>

namespace spw {

enum class Shade : uint8_t { Solid, Light, Medium, Dark };

struct TextPrimitives {
  struct Line {
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  struct Box {  // inclusive corners, x1 <= x2 and y1 <= y2
    int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Shade shade = Shade::Solid;
  };
  std::vector<Line> lines;
  std::vector<Box> boxes;
};

// Whether a shaded box covers the absolute screen pixel (x, y): the patterns
// are tied to the screen so that neighbouring cells continue each other.
inline bool shadeCovers(Shade shade, int64_t x, int64_t y) {
  switch (shade) {
    case Shade::Solid:
      return true;
    case Shade::Light:
      return (x & 1) == 0 && (y & 1) == 0;
    case Shade::Medium:
      return ((x + y) & 1) == 0;
    case Shade::Dark:
      return !((x & 1) == 1 && (y & 1) == 1);
  }
  return true;
}

}  // namespace spw
