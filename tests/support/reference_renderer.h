// A plain, separately written escape-time picture in double, used to check
// the engine's pictures pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace spw::testing {

struct ReferencePicture {
  double x1 = -0.9, x2 = 2.3, y1 = -1.2, y2 = 1.2;
  int limit = 500;
  int depth = 200;
  int formula = 1;
  int scheme = 1;
  int width = 640;
  int height = 0;  // 0: the height of the screen of that width
  // A continued computation starts here, at y2 + startRow * dy, on a
  // screen that is not cleared (rows above stay 0 in the result).
  int startRow = 0;
};

// The whole picture (row by row, width * height bytes) as the program
// computes it from row 0: not-escaped points stay 0.
std::vector<uint8_t> referencePixels(const ReferencePicture& p);

// The palette index list of a static scheme, written out from the rules.
std::vector<int> referenceSchemeList(int scheme);

}  // namespace spw::testing
