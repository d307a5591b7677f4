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

namespace {

// Paints the shaded shapes from filled rectangles and one-pixel lines: buttons, wells, scroll
// parts and panels, plus the dialog buttons and titles that carry text. Larger parts are composed
// of smaller ones, so a scroll bar is a well with two arrow buttons, each on a small button face.
// Painting runs from back to front, and later strokes may cover earlier ones. The canvas's current
// colour is shared state: the faces and wells set it last, and labels or marks drawn next rely on
// it.
constexpr uint8_t kBlack = 0;
constexpr uint8_t kDarkGrey = 1;
constexpr uint8_t kButtonFace = 2;
constexpr uint8_t kLightGrey = 3;
constexpr uint8_t kButtonLight = 4;
constexpr uint8_t kPanelLight = 5;

// Goes through lineIn, which changes the canvas's current colour, so a colour set before a run of
// edge lines is lost after it.
void hLine(Toolkit& ui, int x1, int x2, int y, uint8_t colour) {
  lineIn(ui, x1, y, x2, y, colour);
}
void vLine(Toolkit& ui, int x, int y1, int y2, uint8_t colour) {
  lineIn(ui, x, y1, x, y2, colour);
}

// The sunken look shared by both button sizes.
void drawPressedEdges(Toolkit& ui, int x1, int y1, int x2, int y2, uint8_t light) {
  // Dark takes the top and left, light the bottom and right, each two pixels thick. The line ends
  // are staggered so that no pixel is drawn twice and the corners look mitred.
  hLine(ui, x1 + 1, x2 - 1, y1 + 1, kDarkGrey);
  hLine(ui, x1 + 1, x2 - 2, y1 + 2, kDarkGrey);
  vLine(ui, x1 + 1, y1 + 3, y2 - 1, kDarkGrey);
  vLine(ui, x1 + 2, y1 + 3, y2 - 2, kDarkGrey);
  hLine(ui, x1 + 2, x2 - 1, y2 - 1, light);
  hLine(ui, x1 + 3, x2 - 1, y2 - 2, light);
  vLine(ui, x2 - 1, y1 + 2, y2 - 3, light);
  vLine(ui, x2 - 2, y1 + 3, y2 - 3, light);
}

// Leaves a one-pixel black frame around the fill; the bevels then start one pixel inside the box.
void fillFace(Toolkit& ui, int x1, int y1, int x2, int y2, uint8_t fill) {
  fillArea(ui, {x1, y1, x2, y2}, kBlack);
  fillArea(ui, {x1 + 1, y1 + 1, x2 - 1, y2 - 1}, fill);
}

// Fits exactly between the arrow buttons of drawScrollBar: the upper one ends at yTop + 20, the
// lower one begins at yBottom - 20.
void drawScrollWell(Toolkit& ui, int x, int yTop, int yBottom) {
  drawSunkenWell(ui, {x + 2, yTop + 21, x + 18, yBottom - 21}, kLightGrey);
}

}  // namespace

void drawButtonFace(Toolkit& ui, const Rect& box, uint8_t fill, bool pressed, uint8_t light) {
  const auto [x1, y1, x2, y2] = box;
  fillFace(ui, x1, y1, x2, y2, fill);
  if (pressed) {
    drawPressedEdges(ui, x1, y1, x2, y2, light);
  } else {
    for (int i = 1; i <= 3; ++i) {
      hLine(ui, x1 + 1, x2 - 1 - i, y1 + i, light);
      // Starts at y1 + 4 because the three light rows already cover y1 + 1 to y1 + 3.
      vLine(ui, x1 + i, y1 + 4, y2 - 1 - i, light);
    }
    for (int i = 1; i <= 3; ++i) {
      hLine(ui, x1 + i, x2 - 1, y2 - i, kDarkGrey);
      vLine(ui, x2 - i, y1 + i, y2 - 4, kDarkGrey);
    }
  }
  // The label colour for the caller: drawTextButton writes its text without choosing one.
  ui.screen().setColor(pressed ? kDarkGrey : kBlack);
}

void drawSmallButtonFace(Toolkit& ui, const Rect& box, uint8_t fill, bool pressed, uint8_t light) {
  const auto [x1, y1, x2, y2] = box;
  fillFace(ui, x1, y1, x2, y2, fill);
  if (pressed) {
    drawPressedEdges(ui, x1, y1, x2, y2, light);
  } else {
    hLine(ui, x1 + 1, x2 - 2, y1 + 1, light);
    hLine(ui, x1 + 1, x2 - 3, y1 + 2, light);
    vLine(ui, x1 + 1, y1 + 3, y2 - 1, light);
    vLine(ui, x1 + 2, y1 + 3, y2 - 2, light);
    // Must follow the light columns: both dark rows cover the lower end of one, which gives the
    // lower left corner to the shadow.
    hLine(ui, x1 + 1, x2 - 1, y2 - 1, kDarkGrey);
    hLine(ui, x1 + 2, x2 - 1, y2 - 2, kDarkGrey);
    vLine(ui, x2 - 1, y1 + 1, y2 - 3, kDarkGrey);
    vLine(ui, x2 - 2, y1 + 2, y2 - 3, kDarkGrey);
  }
  ui.screen().setColor(pressed ? kDarkGrey : kBlack);
}

void drawButtonAt(Toolkit& ui, int cx, int cy, int w, int h, bool pressed) {
  // The far edge is x1 + w, y1 + h, so an odd size reaches one pixel further down or right: h = 25
  // gives cy - 12 to cy + 13.
  const int x1 = cx - w / 2, y1 = cy - h / 2;
  drawButtonFace(ui, {x1, y1, x1 + w, y1 + h}, kButtonFace, pressed, kButtonLight);
}

void drawArrowButton(Toolkit& ui, int cx, int cy, int w, int h, bool pressed, Arrow direction) {
  const int x1 = cx - w / 2, y1 = cy - h / 2;
  drawSmallButtonFace(ui, {x1, y1, x1 + w, y1 + h}, kButtonFace, pressed, kButtonLight);
  // Picks up the colour the face has just left, dark grey when pressed and black otherwise.
  const uint8_t label = ui.screen().color();
  // Six rows from the apex to the 7-pixel base, widening by one pixel on
  // each side every second row after the first.
  const bool up = direction == Arrow::Up;
  for (int i = 0; i < 6; ++i) {
    const int half = (i + 1) / 2;
    // Up runs from the apex at cy - 2 down to the base at cy + 3; down is the mirror image, from
    // cy + 2 up to cy - 3.
    const int y = up ? cy - 2 + i : cy + 2 - i;
    hLine(ui, cx - half, cx + half, y, label);
  }
  ui.screen().putPixel(cx, cy, label);
}

void drawSunkenWell(Toolkit& ui, const Rect& box, uint8_t fill) {
  const auto [x1, y1, x2, y2] = box;
  // The fill stops two pixels short of the box on each side, and the edge lines below cover that
  // rim completely. A well therefore overwrites whatever stood in its box.
  fillArea(ui, {x1 + 2, y1 + 2, x2 - 2, y2 - 2}, fill);
  hLine(ui, x1, x2, y1, kDarkGrey);
  vLine(ui, x1, y1 + 1, y2, kDarkGrey);
  hLine(ui, x1 + 1, x2 - 1, y1 + 1, kDarkGrey);
  vLine(ui, x1 + 1, y1 + 2, y2 - 1, kDarkGrey);
  hLine(ui, x1 + 1, x2, y2, kPanelLight);
  vLine(ui, x2, y1 + 1, y2 - 1, kPanelLight);
  hLine(ui, x1 + 2, x2, y2 - 1, kPanelLight);
  vLine(ui, x2 - 1, y1 + 2, y2 - 2, kPanelLight);
  // drawCheckBox draws its mark straight after the well in this colour.
  ui.screen().setColor(kBlack);
}

void drawRadioRing(Toolkit& ui, int cx, int cy) {
  ScreenCanvas& canvas = ui.screen();
  // Two neighbouring radii make the ring two pixels thick, and the two angle ranges share no
  // degree.
  for (int radius : {5, 6}) {
    canvas.setColor(kPanelLight);
    canvas.drawArc(cx, cy, 241, 50, radius);
    canvas.setColor(kDarkGrey);
    canvas.drawArc(cx, cy, 51, 240, radius);
  }
  canvas.setColor(kBlack);
}

void drawScrollBar(Toolkit& ui, int x, int yTop, int yBottom) {
  drawScrollWell(ui, x, yTop, yBottom);
  drawArrowButton(ui, x + 10, yTop + 12, 16, 16, false, Arrow::Up);
  drawArrowButton(ui, x + 10, yBottom - 12, 16, 16, false, Arrow::Down);
}

void drawScrollThumb(Toolkit& ui, int x, int yTop, int yBottom, int yThumb) {
  // Repainting the whole well wipes the thumb from its former position; the arrow buttons lie
  // outside it and stay untouched.
  drawScrollWell(ui, x, yTop, yBottom);
  // As wide as the well. It stays within the well's height for yThumb from yTop + 28 to yBottom -
  // 27; nothing is clamped here.
  drawSmallButtonFace(ui, {x + 2, yThumb - 7, x + 18, yThumb + 6}, kButtonFace, false, kButtonLight);
  if (ui.thumbDragged) {
    hLine(ui, x + 6, x + 14, yThumb, kPanelLight);
    hLine(ui, x + 6, x + 14, yThumb - 1, kBlack);
  }
}

void drawPanel(Toolkit& ui, const Rect& box, uint8_t fill, uint8_t light, uint8_t dark) {
  const auto [x1, y1, x2, y2] = box;
  fillArea(ui, {x1, y1, x2, y2}, kBlack);
  fillArea(ui, {x1 + 2, y1 + 2, x2 - 2, y2 - 2}, fill);
  hLine(ui, x1 + 2, x2 - 2, y1 + 2, light);
  hLine(ui, x1 + 3, x2 - 3, y1 + 3, light);
  vLine(ui, x1 + 2, y1 + 3, y2 - 2, light);
  vLine(ui, x1 + 3, y1 + 4, y2 - 3, light);
  // The dark lines come after the light ones because they share corner pixels, such as x1 + 2, y2
  // - 2, and the later colour stays.
  hLine(ui, x1 + 2, x2 - 2, y2 - 2, dark);
  hLine(ui, x1 + 3, x2 - 2, y2 - 3, dark);
  vLine(ui, x2 - 2, y1 + 2, y2 - 4, dark);
  vLine(ui, x2 - 3, y1 + 3, y2 - 4, dark);
  ui.screen().setColor(kBlack);
}

void drawButtonRow(Toolkit& ui, const ButtonRow& row) {
  drawTextButton(ui, row.okX, row.okY, false, "OK");
  drawTextButton(ui, row.cancelX, row.cancelY, false, "Abbruch");
  if (row.hasHelp) drawTextButton(ui, row.helpX, row.helpY, false, "Hilfe");
}

// Repaints one button over its place in the row, so positions and labels must match drawButtonRow.
// A key other than Enter or 'h' selects the cancel button, and 'h' is taken without looking at
// hasHelp.
void drawRowButton(Toolkit& ui, const ButtonRow& row, uint8_t key, bool pressed) {
  if (key == kKeyEnter)
    drawTextButton(ui, row.okX, row.okY, pressed, "OK");
  else if (key == 'h')
    drawTextButton(ui, row.helpX, row.helpY, pressed, "Hilfe");
  else
    drawTextButton(ui, row.cancelX, row.cancelY, pressed, "Abbruch");
}

void drawDialogTitle(Toolkit& ui, int cx, int y, std::string_view title) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextStyle(TextFont::Small, 1);
  // Our title letters are taller than the room between the panel's top edge
  // and its rule: lower letters (7/4 instead of 4/2), two rows lower than asked.
  canvas.setUserCharSize(5, 2, 7, 4);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  canvas.setColor(ui.appConfig.titleShadow);
  // The shadow goes first, two pixels right of the title and one below, so that the title lies on
  // top.
  drawBoldText(ui, cx + 2, y + 3, title);
  canvas.setColor(ui.appConfig.titleColour);
  drawBoldText(ui, cx, y + 2, title);
}

}  // namespace spw
