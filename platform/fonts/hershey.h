// Hershey stroke fonts in the .jhf text form: one glyph per line, a 5-column
// glyph number, a 3-column vertex count, then that many character pairs, each
// character minus 'R' a coordinate. The first pair holds the left and right
// bounds, " R" lifts the pen. y grows downwards; in the Roman fonts capitals
// run from -12 to the baseline at 9.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace spw {

struct HersheyGlyph {
  int number = 0;
  int left = 0;  // the advance is right - left
  int right = 0;
  std::vector<std::vector<Point>> strokes;  // pen-down polylines
};

// Parses every glyph of the text in order. Long glyphs may continue on the
// following lines, as in the original distribution. On a malformed glyph
// returns false and says where in error.
bool parseHershey(std::string_view text, std::vector<HersheyGlyph>& glyphs, std::string& error);

}  // namespace spw
