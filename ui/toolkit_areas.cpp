// The menu bar panel, the gauge box and areas saved in three slices: boxes
// whose background goes into the toolkit's barSave or thirdsSave.
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

using toolkit::SavedBlock;

namespace {

constexpr int kMenuBarBottom = 26;
constexpr uint8_t kGaugeRed = 11;

struct Thirds {
  int a = 0, b = 0;  // first rows of the middle and the bottom slice
};
Thirds thirdsOf(int y1, int y2) {
  const int d = y2 - y1;
  return {y1 + d / 3, y1 + (2 * d) / 3};
}

}  // namespace

void openMenuBarPanel(Toolkit& ui) {
  ui.pointerShownAtBar = ui.mousePointer.shown;
  // Left hidden: the menu code shows it once the bar is complete.
  if (ui.mousePointer.shown) hidePointer(ui);
  const int maxX = ui.screen().maxX();
  ui.barSave.save(ui.screen(), {0, 0, maxX, kMenuBarBottom});
  drawPanel(ui, {0, 0, maxX, kMenuBarBottom}, 3, 5, 1);
}

void closeMenuBarPanel(Toolkit& ui) {
  hidePointer(ui);
  ui.barSave.restore(ui.screen(), 0, 0);
  if (ui.pointerShownAtBar) showPointer(ui);
}

void saveAreaInThirds(Toolkit& ui, const Rect& box) {
  const auto [x1, y1, x2, y2] = box;
  if (ui.mousePointer.shown) hidePointer(ui);
  const Thirds t = thirdsOf(y1, y2);
  // The slices share their boundary rows.
  ui.thirdsSave[2].save(ui.screen(), {x1, t.b, x2, y2});
  ui.thirdsSave[1].save(ui.screen(), {x1, t.a, x2, t.b});
  ui.thirdsSave[0].save(ui.screen(), {x1, y1, x2, t.a});
}

void restoreAreaInThirds(Toolkit& ui, const Rect& box) {
  const int x1 = box.left, y1 = box.top, y2 = box.bottom;
  const bool wasShown = ui.mousePointer.shown;
  hidePointer(ui);
  const Thirds t = thirdsOf(y1, y2);
  ui.thirdsSave[0].restore(ui.screen(), x1, y1);
  ui.thirdsSave[1].restore(ui.screen(), x1, t.a);
  ui.thirdsSave[2].restore(ui.screen(), x1, t.b);
  if (wasShown) showPointer(ui);
}

void openGaugeBox(Toolkit& ui, const Rect& box, int startWidth) {
  const auto [x1, y1, x2, y2] = box;
  ui.barSave.save(ui.screen(), {x1, y1, x2, y2});
  drawPanel(ui, {x1, y1, x2, y2}, 3, 5, 1);
  drawSunkenWell(ui, {x1 + 15, y1 + 15, x2 - 15, y2 - 15}, 3);
  // The caller lengthens the bar with vertical lines in the colour left here.
  toolkit::fillArea(ui, {x1 + 17, y1 + 17, x1 + 17 + startWidth, y2 - 17}, kGaugeRed);
  ui.screen().setColor(kGaugeRed);
}

void closeGaugeBox(Toolkit& ui, const Rect& box) {
  const int x1 = box.left, y1 = box.top;
  ui.barSave.restore(ui.screen(), x1, y1);
}

}  // namespace spw
