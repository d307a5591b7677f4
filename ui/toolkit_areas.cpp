// The menu bar panel, the gauge box and areas saved in three slices: boxes
// whose background goes into barSave or thirdsSave.
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

using toolkit::SavedBlock;

namespace {

constexpr int kMenuBarBottom = 26;
constexpr uint8_t kGaugeRed = 11;

SavedBlock barSave;
// Top, middle and bottom slice: one block may hold at most 64 KB, which a
// large dialog at 1024 x 768 exceeds.
SavedBlock thirdsSave[3];
bool pointerShownAtBar = false;

struct Thirds {
  int a = 0, b = 0;  // first rows of the middle and the bottom slice
};
Thirds thirdsOf(int y1, int y2) {
  const int d = y2 - y1;
  return {y1 + d / 3, y1 + (2 * d) / 3};
}

}  // namespace

void openMenuBarPanel() {
  pointerShownAtBar = mousePointer.shown;
  // Left hidden: the menu code shows it once the bar is complete.
  if (mousePointer.shown) hidePointer();
  const int maxX = screen().maxX();
  barSave.save({0, 0, maxX, kMenuBarBottom});
  drawPanel({0, 0, maxX, kMenuBarBottom}, 3, 5, 1);
}

void closeMenuBarPanel() {
  hidePointer();
  barSave.restore(0, 0);
  if (pointerShownAtBar) showPointer();
}

void saveAreaInThirds(const Rect& box) {
  const auto [x1, y1, x2, y2] = box;
  if (mousePointer.shown) hidePointer();
  const Thirds t = thirdsOf(y1, y2);
  // The slices share their boundary rows.
  thirdsSave[2].save({x1, t.b, x2, y2});
  thirdsSave[1].save({x1, t.a, x2, t.b});
  thirdsSave[0].save({x1, y1, x2, t.a});
}

void restoreAreaInThirds(const Rect& box) {
  const int x1 = box.left, y1 = box.top, y2 = box.bottom;
  const bool wasShown = mousePointer.shown;
  hidePointer();
  const Thirds t = thirdsOf(y1, y2);
  thirdsSave[0].restore(x1, y1);
  thirdsSave[1].restore(x1, t.a);
  thirdsSave[2].restore(x1, t.b);
  if (wasShown) showPointer();
}

void openGaugeBox(const Rect& box, int startWidth) {
  const auto [x1, y1, x2, y2] = box;
  barSave.save({x1, y1, x2, y2});
  drawPanel({x1, y1, x2, y2}, 3, 5, 1);
  drawSunkenWell({x1 + 15, y1 + 15, x2 - 15, y2 - 15}, 3);
  // The caller lengthens the bar with vertical lines in the colour left here.
  toolkit::fillArea({x1 + 17, y1 + 17, x1 + 17 + startWidth, y2 - 17}, kGaugeRed);
  screen().setColor(kGaugeRed);
}

void closeGaugeBox(const Rect& box) {
  const int x1 = box.left, y1 = box.top;
  barSave.restore(x1, y1);
}

}  // namespace spw
