// Text settings, bold text and the parts that carry a label.
#include "ui/graphics_screen.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

void setLabelFont(Toolkit& ui, int multX, int divX, int multY, int divY) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(multX, divX, multY, divY);
}

// A double chevron across cx-7..cx+8 and cy-3..cy+3: two 7-pixel chevrons
// side by side, each stroked twice one pixel apart.
void drawDoubleChevron(Toolkit& ui, int cx, int cy, bool right) {
  ScreenCanvas& canvas = ui.screen();
  for (int left : {cx - 7, cx + 1}) {
    for (int shift = 0; shift <= 1; ++shift) {
      const int back = left + shift + (right ? 0 : 6);
      const int tip = left + shift + (right ? 6 : 0);
      canvas.drawLine(back, cy - 3, tip, cy);
      canvas.drawLine(tip, cy, back, cy + 3);
    }
  }
}

}  // namespace

void setBodyText(Toolkit& ui) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextStyle(TextFont::Small, 6);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
}

void setLabelText(Toolkit& ui) {
  setLabelFont(ui, 2, 1, 3, 2);
}

void narrowToFit(Toolkit& ui, std::string_view text, int room, int multX, int divX, int multY, int divY) {
  ScreenCanvas& canvas = ui.screen();
  for (int eighths = 7; eighths >= 4 && canvas.textWidth(text) + 1 > room; --eighths)
    canvas.setUserCharSize(multX * eighths, divX * 8, multY, divY);
}

void drawBoldText(Toolkit& ui, int x, int y, std::string_view text) {
  ScreenCanvas& canvas = ui.screen();
  canvas.outTextXY(x, y, text);
  canvas.outTextXY(x + 1, y, text);
}

void drawTextButton(Toolkit& ui, int cx, int cy, bool pressed, std::string_view label) {
  drawButtonAt(ui, cx, cy, 100, 25, pressed);
  setLabelText(ui);
  // Inside the bevels with a pixel to spare on both sides.
  narrowToFit(ui, label, 100 - 8, 2, 1, 3, 2);
  ui.screen().setTextJustify(JustifyH::Centre, JustifyV::Centre);
  // Centred on the face between the bevels (rows cy - 8 to cy + 9): our
  // letters are taller than the old placement at cy - 1 left room for.
  drawBoldText(ui, cx, cy + 1, label);
}

void drawNavButton(Toolkit& ui, int cx, int cy, bool pressed, int kind, std::string_view label) {
  const bool relabel = kind == 2 || kind == 3;
  const bool disabled = kind == 1 || kind == 3;
  if (!relabel) drawButtonAt(ui, cx, cy, 66, 20, pressed);
  ScreenCanvas& canvas = ui.screen();
  canvas.setColor(pressed || disabled ? 1 : 0);
  setLabelFont(ui, 3, 2, 2, 2);
  if (label == ">" || label == "<") {
    drawDoubleChevron(ui, cx, cy, label == ">");
    return;
  }
  narrowToFit(ui, label, 66 - 8, 3, 2, 2, 2);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  drawBoldText(ui, cx, cy - 1, label);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
}

void drawCheckBox(Toolkit& ui, int cx, int cy, bool tickStyle, bool marked) {
  drawSunkenWell(ui, {cx - 7, cy - 5, cx + 8, cy + 10}, 3);
  if (!marked) return;
  if (tickStyle) {
    ScreenCanvas& canvas = ui.screen();
    canvas.drawLine(cx - 3, cy + 3, cx, cy + 6);
    canvas.drawLine(cx, cy + 6, cx + 4, cy - 2);
    canvas.drawLine(cx - 3, cy + 4, cx, cy + 7);
    canvas.drawLine(cx + 1, cy + 6, cx + 5, cy - 2);
  } else {
    drawBoldText(ui, cx - 3, cy - 1, "x");
  }
}

}  // namespace spw
