// One screen area kept below an open box. The block is allocated when the
// box opens and freed when it is put back. An area too large for one image
// block (64 KB) is kept in bands of rows, so every box restores exactly.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "ui/rect.h"

namespace spw {

class SavedBlock {
 public:
  void save(ScreenCanvas& screen, const Rect& area) {
    auto [x1, y1, x2, y2] = area;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    bands_.clear();
    const int paddedWidth = (x2 - x1 + 1 + 7) / 8 * 8;
    const int rowsPerBand = std::max(1, (0xFFFF - 6) / paddedWidth);
    for (int top = y1; top <= y2; top += rowsPerBand) {
      const int bottom = std::min(y2, top + rowsPerBand - 1);
      Band& band = bands_.emplace_back();
      band.dy = top - y1;
      band.bytes.assign(ScreenCanvas::imageSize(x1, top, x2, bottom), 0);
      if (!band.bytes.empty()) screen.getImage(x1, top, x2, bottom, band.bytes.data());
    }
  }
  // Nothing happens when nothing is saved, so a stray close cannot paint.
  void restore(ScreenCanvas& screen, int x, int y) {
    for (const Band& band : bands_)
      if (!band.bytes.empty()) screen.putImage(x, y + band.dy, band.bytes.data());
    std::vector<Band>().swap(bands_);
  }
  bool empty() const { return bands_.empty(); }

 private:
  struct Band {
    int dy = 0;  // rows below the area's top
    std::vector<uint8_t> bytes;
  };
  std::vector<Band> bands_;
};

}  // namespace spw
