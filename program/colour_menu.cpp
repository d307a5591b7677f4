// The "Farboptionen" pull-down: the colour scheme as three choices (steps
// per colour, white, inverse order) with a sample strip beside every steps
// item. The choice applies to the next computation only.
#include <string>

#include "engine/schemes.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/menu_mechanics.h"
#include "program/menus.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

constexpr MenuBox kBox{{220, 24, 510, 327}, 18, 'F', 221, 354, 0};
constexpr int kRingX = 237;
constexpr int kStripX = 253;  // the black bar in front of every strip

// The radio items top to bottom; "Variante 2" sits below the rule.
struct StepsRow {
  SchemeSteps steps{};
  int ringY = 0;
  int stripTop = 0;
  int clickTop = 0, clickBottom = 0;
  int greyX1 = 0, greyX2 = 0;  // the grey group's place in the strip
};
// The order matters: colourOptionsMenu picks rows by index for its keys. Click ranges include both
// ends and adjoin, except for 202 to 216 around the rule, where a click closes the menu.
constexpr StepsRow kRows[] = {
    {SchemeSteps::Four, 42, 47, 27, 61, 453, 484},
    {SchemeSteps::Eight, 77, 82, 62, 96, 453, 484},
    {SchemeSteps::Twelve, 112, 117, 97, 131, 465, 500},
    {SchemeSteps::Seventeen, 147, 152, 132, 166, 465, 498},
    {SchemeSteps::ThirtyFour, 182, 187, 167, 201, 465, 498},
    {SchemeSteps::Dynamic, 232, 237, 217, 251, 465, 498},
};
constexpr int kRowCount = 6;
constexpr int kWhiteBoxY = 274, kInverseBoxY = 304;

// Colour 0 marks the row and colour 3 wipes the mark again; the ring around it is drawn once, in
// drawItems.
void drawDisc(Toolkit& ui, int row, uint8_t colour) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setFillStyle(FillPattern::Solid, colour);
  canvas.setColor(colour);
  canvas.fillPie(kRingX, kRows[row].ringY, 0, 360, 3);
  canvas.setColor(0);
}

void drawCheckBoxes(Toolkit& ui, const SchemeChoice& choice) {
  ui.screen().setColor(0);
  drawCheckBox(ui, kRingX, kWhiteBoxY, true, choice.white);
  drawCheckBox(ui, kRingX, kInverseBoxY, true, choice.inverse);
}

// One strip: the palette colours of that row's scheme in list order. The
// 34-step lists serve the dynamic row too, which has no list of its own.
void drawStrip(Toolkit& ui, const StepsRow& row, const SchemeChoice& choice) {
  ScreenCanvas& canvas = ui.screen();
  const int top = row.stripTop, bottom = top + 9;
  canvas.setFillStyle(FillPattern::Solid, 0);
  canvas.fillBar(kStripX, top, kStripX + 7, bottom);
  SchemeChoice shown = choice;
  if (shown.steps == SchemeSteps::Dynamic) shown.steps = SchemeSteps::ThirtyFour;
  const SchemeColours colours = schemeColours(schemeNumber(shown));
  // Without white there is one group fewer, and dividing by the smaller number keeps perGroup at
  // the steps of one group.
  const int groups = choice.white ? kGroupCount : kGroupCount - 1;
  const int perGroup = colours.count / groups;
  for (int i = 0; i < colours.count; ++i) {
    int x = 0, w = 0;
    switch (shown.steps) {
      case SchemeSteps::Four:
        // Groups of four 8-pixel or eight 4-pixel steps are both 32 pixels wide and follow without
        // a gap: in the four-step row, colour 24 would start at 261 + 192 = 453, which is greyX1.
        x = 261 + 8 * i, w = 8;
        break;
      case SchemeSteps::Eight:
        x = 261 + 4 * i, w = 4;
        break;
      default:
        w = shown.steps == SchemeSteps::Twelve ? 3 : shown.steps == SchemeSteps::Seventeen ? 2 : 1;
        // Here groups start kGroupSize apart whatever the step width, and the steps lie w pixels
        // apart inside them.
        x = 261 + kGroupSize * (i / perGroup) + w * (i % perGroup);
        break;
    }
    canvas.setFillStyle(FillPattern::Solid, colours.list[static_cast<size_t>(i)]);
    canvas.fillBar(x, top, x + w - 1, bottom);
  }
  // The strip is not cleared before a redraw, so grey steps left from before white was switched
  // off are painted over here.
  if (!choice.white) {
    canvas.setFillStyle(FillPattern::Solid, 3);
    canvas.fillBar(row.greyX1, top, row.greyX2, bottom);
  }
}

// Each row previews its own steps with the current white and inverse settings, so a toggle means
// redrawing all strips, while a new choice of steps does not.
void drawStrips(Toolkit& ui, const SchemeChoice& choice) {
  for (const StepsRow& row : kRows) {
    SchemeChoice rowChoice = choice;
    rowChoice.steps = row.steps;
    drawStrip(ui, row, rowChoice);
  }
}

// A rule of box-drawing dashes across the box, narrowed like the item texts
// when our font makes it wider than the box.
void drawRuleLine(Toolkit& ui, int y, bool bold) {
  ScreenCanvas& canvas = ui.screen();
  const std::string rule(27, '\xc4');
  const int x = kBox.area.left + 10;
  setBodyText(ui);
  // The rule is measured at body size first, then narrowed from 42/32 to 24/32 until it ends by x
  // = 506; the last width is used even if it is still too wide. The final setBodyText undoes the
  // change.
  for (int eighths = 7; eighths >= 4 && x + canvas.textWidth(rule) > kBox.area.right - 4; --eighths)
    canvas.setUserCharSize(6 * eighths, 32, 6, 4);
  canvas.setColor(0);
  if (bold)
    drawBoldText(ui, x, y, rule);
  else
    canvas.outTextXY(x, y, rule);
  setBodyText(ui);
}

void drawItems(Toolkit& ui) {
  constexpr int x = kBox.area.left + 33;
  // The fourth field is the character the key switch in colourOptionsMenu answers to. It must be
  // unique, so 17 uses 7 and 34 uses 3, because 12 and 4 already hold 1 and 4.
  const MenuItem items[] = {
      {34, x, "", "4", " Abstufungen pro Farbe", false, 0, 0, true},
      {69, x, "", "8", " Abstufungen pro Farbe", false, 0, 0, true},
      {104, x, "", "1", "2 Abstufungen pro Farbe", false, 0, 0, true},
      {139, x, "1", "7", " Abstufungen pro Farbe", false, 0, 0, true},
      {174, x, "", "3", "4 Abstufungen pro Farbe", false, 0, 0, true},
      {224, x, "", "V", "ariante 2 (dynamisch)", false, 0, 0, true},
      {274, x, "", "w", "ei\xe1 verwenden", false, 0, 0, true},
      {304, x, "", "i", "nverse Helligkeitsfolge", false, 0, 0, true},
  };
  drawMenuItems(ui, items, 8, 0, kBox.area.right - 4);
  drawRuleLine(ui, 204, false);
  drawRuleLine(ui, 254, true);
  for (const StepsRow& row : kRows) drawRadioRing(ui, kRingX, row.ringY);
}

// There is no end test: each SchemeSteps value needs a row in kRows, or the search runs past the
// table.
int rowOf(SchemeSteps steps) {
  int row = 0;
  while (kRows[row].steps != steps) ++row;
  return row;
}

}  // namespace

// Works on a copy of the scheme choice. Each way out, Escape and a click outside included, is a
// break that reaches the one write after the loop, so toggles made before leaving are kept. A
// toggle leaves the menu open, while picking a row closes it.
void colourOptionsMenu(ProgramState& program) {
  program.helpTopic = static_cast<uint8_t>(kBox.helpTopic);
  SchemeChoice choice = schemeChoice(program.pictureParams.scheme);
  hidePointer(program.ui);
  openMenuBox(program.ui, kBox.area);
  drawItems(program.ui);
  drawDisc(program.ui, rowOf(choice.steps), 0);
  drawCheckBoxes(program.ui, choice);
  drawStrips(program.ui, choice);
  showPointer(program.ui);
  // A button still down from opening the menu would otherwise count as a click in it.
  waitRelease(program.ui);

  bool help = false;
  for (;;) {
    uint8_t key = waitClickOrKey(program.ui);
    int chosenRow = -1;
    bool toggleWhite = false, toggleInverse = false, byKey = false;
    if (program.ui.mousePointer.buttons != 0) {
      const int x = program.ui.mousePointer.x, y = program.ui.mousePointer.y;
      // Any button state but the first alone, or a click on or beyond the side edges, closes the
      // menu.
      if (program.ui.mousePointer.buttons != 1 || x <= kBox.area.left || x >= kBox.area.right) break;
      for (int row = 0; row < kRowCount; ++row)
        if (y >= kRows[row].clickTop && y <= kRows[row].clickBottom) chosenRow = row;
      toggleWhite = y >= 264 && y <= 293;
      toggleInverse = y >= 294 && y <= 324;
      if (chosenRow < 0 && !toggleWhite && !toggleInverse) break;
    } else if (key == 0) {
      // A 0 announces an extended key, whose scan code takes a second read.
      const uint8_t scan = program.ui.system.readKey();
      if (scan == kScanAltX || scan == kScanAltF4) {
        program.ui.exitRequested = true;
        break;
      }
      if (scan == kScanF1 || scan == kScanAltH) {
        help = true;
        break;
      }
      if (scan == kScanLeft || scan == kScanAltB) moveToMenu(program.ui, 'B');
      if (scan == kScanRight || scan == kScanAltA) moveToMenu(program.ui, 'A');
      if (scan == kScanAltD) moveToMenu(program.ui, 'D');
      continue;
    } else {
      byKey = true;
      switch (key) {
        case '4':
          chosenRow = 0;
          break;
        case '8':
          chosenRow = 1;
          break;
        case '1':
          chosenRow = 2;
          break;
        case '7':
          chosenRow = 3;
          break;
        case '3':
          chosenRow = 4;
          break;
        case 'V':
          chosenRow = 5;
          break;
        case 'W':
          toggleWhite = true;
          break;
        case 'I':
          toggleInverse = true;
          break;
        case 'B':
        case 'A':
        case 'D':
        case ' ':
          moveToMenu(program.ui, static_cast<char>(key));
          break;
        case 'H':
        case '?':
          help = true;
          break;
        default:
          break;
      }
      if (help || key == kKeyEnter || key == kKeyEscape) break;
    }
    if (toggleWhite || toggleInverse) {
      if (toggleWhite) choice.white = !choice.white;
      if (toggleInverse) choice.inverse = !choice.inverse;
      hidePointer(program.ui);
      drawCheckBoxes(program.ui, choice);
      drawStrips(program.ui, choice);
      showPointer(program.ui);
      // A click toggles once, however long the button stays down.
      if (!byKey) waitRelease(program.ui);
      continue;
    }
    if (chosenRow < 0) continue;
    hidePointer(program.ui);
    // Wipe first, then mark: if the chosen row is the marked one, the other order would leave its
    // ring empty.
    drawDisc(program.ui, rowOf(choice.steps), 3);
    drawDisc(program.ui, chosenRow, 0);
    showPointer(program.ui);
    choice.steps = kRows[chosenRow].steps;
    // With a click the new disc shows until the button is released; a key has no such time, so the
    // menu waits 400 ms.
    if (byKey) program.ui.system.delayMs(400);
    waitRelease(program.ui);
    break;
  }
  program.pictureParams.scheme = static_cast<uint8_t>(schemeNumber(choice));
  closeMenuWithoutCommand(program, kBox, help);
}

}  // namespace spw
