// The escape-time picture computed with GNU MPFR at 40 bits of precision,
// rounding to nearest after every operation in the engine's order: what the
// 48-bit software real must give, pixel for pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spw::testing {

struct Reference40Picture {
  std::string x1 = "-0.9", x2 = "2.3", y1 = "-1.2", y2 = "1.2";
  int limit = 500;
  int depth = 200;
  int formula = 1;
  int scheme = 1;
  int width = 640;
  int height = 0;  // 0: the height of the screen of that width
};

// Rows 0, rowStep, 2 * rowStep ... of the computed half (or whole) picture,
// each `width` colours, 0 where a point did not escape.
std::vector<std::vector<uint8_t>> reference40Rows(const Reference40Picture& p, int rowStep);

}  // namespace spw::testing
