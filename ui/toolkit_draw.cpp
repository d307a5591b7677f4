// The bevelled faces, wells and scroll parts every box is built from. No text
// here, so the shapes stand on their own.
#include "config/app_config.h"
#include "platform/keys.h"
#include "ui/graphics_screen.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

using toolkit::fillArea;
using toolkit::lineIn;

bool thumbDragged = false;

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kDarkGrey = 1;
constexpr uint8_t kButtonFace = 2;
constexpr uint8_t kLightGrey = 3;
constexpr uint8_t kButtonLight = 4;
constexpr uint8_t kPanelLight = 5;

void hLine(int x1, int x2, int y, uint8_t colour) {
  lineIn(x1, y, x2, y, colour);
}
void vLine(int x, int y1, int y2, uint8_t colour) {
  lineIn(x, y1, x, y2, colour);
}

// The sunken look shared by both button sizes.
void drawPressedEdges(int x1, int y1, int x2, int y2, uint8_t light) {
  hLine(x1 + 1, x2 - 1, y1 + 1, kDarkGrey);
  hLine(x1 + 1, x2 - 2, y1 + 2, kDarkGrey);
  vLine(x1 + 1, y1 + 3, y2 - 1, kDarkGrey);
  vLine(x1 + 2, y1 + 3, y2 - 2, kDarkGrey);
  hLine(x1 + 2, x2 - 1, y2 - 1, light);
  hLine(x1 + 3, x2 - 1, y2 - 2, light);
  vLine(x2 - 1, y1 + 2, y2 - 3, light);
  vLine(x2 - 2, y1 + 3, y2 - 3, light);
}

void fillFace(int x1, int y1, int x2, int y2, uint8_t fill) {
  fillArea({x1, y1, x2, y2}, kBlack);
  fillArea({x1 + 1, y1 + 1, x2 - 1, y2 - 1}, fill);
}

void drawScrollWell(int x, int yTop, int yBottom) {
  drawSunkenWell({x + 2, yTop + 21, x + 18, yBottom - 21}, kLightGrey);
}

}  // namespace

void drawButtonFace(const Rect& box, uint8_t fill, bool pressed, uint8_t light) {
  const auto [x1, y1, x2, y2] = box;
  fillFace(x1, y1, x2, y2, fill);
  if (pressed) {
    drawPressedEdges(x1, y1, x2, y2, light);
  } else {
    for (int i = 1; i <= 3; ++i) {
      hLine(x1 + 1, x2 - 1 - i, y1 + i, light);
      vLine(x1 + i, y1 + 4, y2 - 1 - i, light);
    }
    for (int i = 1; i <= 3; ++i) {
      hLine(x1 + i, x2 - 1, y2 - i, kDarkGrey);
      vLine(x2 - i, y1 + i, y2 - 4, kDarkGrey);
    }
  }
  screen().setColor(pressed ? kDarkGrey : kBlack);
}

void drawSmallButtonFace(const Rect& box, uint8_t fill, bool pressed, uint8_t light) {
  const auto [x1, y1, x2, y2] = box;
  fillFace(x1, y1, x2, y2, fill);
  if (pressed) {
    drawPressedEdges(x1, y1, x2, y2, light);
  } else {
    hLine(x1 + 1, x2 - 2, y1 + 1, light);
    hLine(x1 + 1, x2 - 3, y1 + 2, light);
    vLine(x1 + 1, y1 + 3, y2 - 1, light);
    vLine(x1 + 2, y1 + 3, y2 - 2, light);
    hLine(x1 + 1, x2 - 1, y2 - 1, kDarkGrey);
    hLine(x1 + 2, x2 - 1, y2 - 2, kDarkGrey);
    vLine(x2 - 1, y1 + 1, y2 - 3, kDarkGrey);
    vLine(x2 - 2, y1 + 2, y2 - 3, kDarkGrey);
  }
  screen().setColor(pressed ? kDarkGrey : kBlack);
}

void drawButtonAt(int cx, int cy, int w, int h, bool pressed) {
  const int x1 = cx - w / 2, y1 = cy - h / 2;
  drawButtonFace({x1, y1, x1 + w, y1 + h}, kButtonFace, pressed, kButtonLight);
}

void drawArrowButton(int cx, int cy, int w, int h, bool pressed, Arrow direction) {
  const int x1 = cx - w / 2, y1 = cy - h / 2;
  drawSmallButtonFace({x1, y1, x1 + w, y1 + h}, kButtonFace, pressed, kButtonLight);
  const uint8_t label = screen().color();
  // Six rows from the apex to the 7-pixel base, widening by one pixel on
  // each side every second row after the first.
  const bool up = direction == Arrow::Up;
  for (int i = 0; i < 6; ++i) {
    const int half = (i + 1) / 2;
    const int y = up ? cy - 2 + i : cy + 2 - i;
    hLine(cx - half, cx + half, y, label);
  }
  screen().putPixel(cx, cy, label);
}

void drawSunkenWell(const Rect& box, uint8_t fill) {
  const auto [x1, y1, x2, y2] = box;
  fillArea({x1 + 2, y1 + 2, x2 - 2, y2 - 2}, fill);
  hLine(x1, x2, y1, kDarkGrey);
  vLine(x1, y1 + 1, y2, kDarkGrey);
  hLine(x1 + 1, x2 - 1, y1 + 1, kDarkGrey);
  vLine(x1 + 1, y1 + 2, y2 - 1, kDarkGrey);
  hLine(x1 + 1, x2, y2, kPanelLight);
  vLine(x2, y1 + 1, y2 - 1, kPanelLight);
  hLine(x1 + 2, x2, y2 - 1, kPanelLight);
  vLine(x2 - 1, y1 + 2, y2 - 2, kPanelLight);
  screen().setColor(kBlack);
}

void drawRadioRing(int cx, int cy) {
  ScreenCanvas& canvas = screen();
  for (int radius : {5, 6}) {
    canvas.setColor(kPanelLight);
    canvas.drawArc(cx, cy, 241, 50, radius);
    canvas.setColor(kDarkGrey);
    canvas.drawArc(cx, cy, 51, 240, radius);
  }
  canvas.setColor(kBlack);
}

void drawScrollBar(int x, int yTop, int yBottom) {
  drawScrollWell(x, yTop, yBottom);
  drawArrowButton(x + 10, yTop + 12, 16, 16, false, Arrow::Up);
  drawArrowButton(x + 10, yBottom - 12, 16, 16, false, Arrow::Down);
}

void drawScrollThumb(int x, int yTop, int yBottom, int yThumb) {
  drawScrollWell(x, yTop, yBottom);
  drawSmallButtonFace({x + 2, yThumb - 7, x + 18, yThumb + 6}, kButtonFace, false, kButtonLight);
  if (thumbDragged) {
    hLine(x + 6, x + 14, yThumb, kPanelLight);
    hLine(x + 6, x + 14, yThumb - 1, kBlack);
  }
}

void drawPanel(const Rect& box, uint8_t fill, uint8_t light, uint8_t dark) {
  const auto [x1, y1, x2, y2] = box;
  fillArea({x1, y1, x2, y2}, kBlack);
  fillArea({x1 + 2, y1 + 2, x2 - 2, y2 - 2}, fill);
  hLine(x1 + 2, x2 - 2, y1 + 2, light);
  hLine(x1 + 3, x2 - 3, y1 + 3, light);
  vLine(x1 + 2, y1 + 3, y2 - 2, light);
  vLine(x1 + 3, y1 + 4, y2 - 3, light);
  hLine(x1 + 2, x2 - 2, y2 - 2, dark);
  hLine(x1 + 3, x2 - 2, y2 - 3, dark);
  vLine(x2 - 2, y1 + 2, y2 - 4, dark);
  vLine(x2 - 3, y1 + 3, y2 - 4, dark);
  screen().setColor(kBlack);
}

void drawButtonRow(const ButtonRow& row) {
  drawTextButton(row.okX, row.okY, false, "OK");
  drawTextButton(row.cancelX, row.cancelY, false, "Abbruch");
  if (row.hasHelp) drawTextButton(row.helpX, row.helpY, false, "Hilfe");
}

void drawRowButton(const ButtonRow& row, uint8_t key, bool pressed) {
  if (key == kKeyEnter)
    drawTextButton(row.okX, row.okY, pressed, "OK");
  else if (key == 'h')
    drawTextButton(row.helpX, row.helpY, pressed, "Hilfe");
  else
    drawTextButton(row.cancelX, row.cancelY, pressed, "Abbruch");
}

void drawDialogTitle(int cx, int y, std::string_view title) {
  ScreenCanvas& canvas = screen();
  canvas.setTextStyle(TextFont::Small, 1);
  // Our title letters are taller than the room between the panel's top edge
  // and its rule: lower letters (7/4 instead of 4/2), two rows lower than asked.
  canvas.setUserCharSize(5, 2, 7, 4);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  canvas.setColor(appConfig.titleShadow);
  drawBoldText(cx + 2, y + 3, title);
  canvas.setColor(appConfig.titleColour);
  drawBoldText(cx, y + 2, title);
}

}  // namespace spw
