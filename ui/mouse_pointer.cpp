/*
 * Draws the mouse arrow into the picture itself and keeps the pixels below it, so that it can move
 * or vanish again. Position, buttons and saved block live in ui.mousePointer; the block belongs to
 * the stored position, so it has to go back before that position changes. The waiting functions
 * poll in a loop, which moves the arrow and refreshes the buttons, and call waitForInput between
 * polls. Code that draws on the screen has to hide the arrow first and show it afterwards.
 */
#include "ui/mouse_pointer.h"

#include <algorithm>

#include "ui/graphics_screen.h"
#include "ui/toolkit_state.h"

namespace spw {

namespace {

uint8_t upperAscii(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// Saves the block under the arrow and draws the arrow there.
void paintArrow(Toolkit& ui, int x, int y) {
  ScreenCanvas& canvas = ui.screen();
  // At the right edge the block gets narrower: with maxX 639, x = 635 saves 5 columns instead of
  // 10. A full block takes 16 rows of 16 padded bytes plus 6, the 262 bytes of background.
  const int right = std::min(x + 9, canvas.maxX());
  canvas.getImage(x, y, right, y + 15, ui.mousePointer.background.data());
  drawPointerArrow(ui, x, y);
}

void restoreBackground(Toolkit& ui) {
  ui.screen().putImage(ui.mousePointer.x, ui.mousePointer.y, ui.mousePointer.background.data());
}

}  // namespace

void drawPointerArrow(Toolkit& ui, int x, int y) {
  ScreenCanvas& canvas = ui.screen();
  // The arrow must not change what the interrupted drawing had set.
  const uint8_t colour = canvas.color();
  const FillPattern pattern = canvas.fillPatternSetting();
  const uint8_t fill = canvas.fillColourSetting();
  canvas.setFillStyle(FillPattern::Solid, 15);
  canvas.setColor(15);
  canvas.fillPoly({{x + 1, y + 1}, {x + 1, y + 12}, {x + 4, y + 8}, {x + 9, y + 9}, {x + 1, y + 1}});
  canvas.fillBar(x + 4, y + 9, x + 5, y + 10);
  canvas.fillBar(x + 5, y + 11, x + 6, y + 12);
  canvas.fillBar(x + 6, y + 13, x + 7, y + 14);
  // The black outline covers the rim of the white body, so it comes second. Each entry holds start
  // x, start y, end x and end y, counted from the tip.
  canvas.setColor(0);
  const int lines[][4] = {{0, 0, 0, 12},  {0, 12, 2, 12}, {2, 11, 3, 11}, {3, 10, 5, 14}, {6, 15, 8, 15},
                          {8, 15, 8, 13}, {7, 12, 7, 11}, {6, 9, 9, 9},   {9, 8, 1, 0}};
  for (const auto& l : lines) canvas.drawLine(x + l[0], y + l[1], x + l[2], y + l[3]);
  canvas.putPixel(x + 6, y + 10, 0);
  canvas.setColor(colour);
  canvas.setFillStyle(pattern, fill);
}

void initPointer(Toolkit& ui) {
  System& system = ui.system;
  ui.mousePointer.present = system.mousePresent();
  ui.mousePointer.buttonCount = static_cast<uint16_t>(system.mouseButtonCount());
  if (ui.mousePointer.present) {
    system.setMouseRangeX(0, ui.screen().maxX());
    system.setMouseRangeY(0, ui.screen().maxY());
  }
  ui.mousePointer.shown = false;
}

void setPointerLimits(Toolkit& ui, int xMin, int xMax, int yMin, int yMax) {
  if (!ui.mousePointer.present) return;
  ui.system.setMouseRangeX(xMin, xMax);
  ui.system.setMouseRangeY(yMin, yMax);
}

void showPointer(Toolkit& ui) {
  if (!ui.mousePointer.present) {
    ui.mousePointer.buttons = 0;
    return;
  }
  // Showing a shown arrow again must not save the arrow itself as the
  // picture below it: that would come back on hiding and get into saved
  // and printed pictures.
  if (ui.mousePointer.shown) restoreBackground(ui);
  // A click that came meanwhile is left for the next poll, which acts on it.
  System::MouseReading mouse = ui.system.peekMouse();
  ui.mousePointer.x = static_cast<uint16_t>(mouse.x);
  ui.mousePointer.y = static_cast<uint16_t>(mouse.y);
  ui.mousePointer.buttons = mouse.buttons;
  paintArrow(ui, mouse.x, mouse.y);
  ui.mousePointer.shown = true;
}

void hidePointer(Toolkit& ui) {
  if (!ui.mousePointer.present || !ui.mousePointer.shown) return;
  restoreBackground(ui);
  ui.mousePointer.shown = false;
}

void pollPointer(Toolkit& ui) {
  if (!ui.mousePointer.present) {
    ui.mousePointer.buttons = 0;
    return;
  }
  System::MouseReading mouse = ui.system.readMouse();
  // x and y still hold the old place here, where the saved block belongs; a mouse at rest costs no
  // redraw.
  if (ui.mousePointer.shown && (mouse.x != ui.mousePointer.x || mouse.y != ui.mousePointer.y)) {
    restoreBackground(ui);
    paintArrow(ui, mouse.x, mouse.y);
  }
  ui.mousePointer.x = static_cast<uint16_t>(mouse.x);
  ui.mousePointer.y = static_cast<uint16_t>(mouse.y);
  ui.mousePointer.buttons = mouse.buttons;
}

namespace {

// With a null wheelSteps the wheel is not asked. A key that waits along with a pressed button is
// read and returned too, with the button still in ui.mousePointer.buttons.
uint8_t waitForEvent(Toolkit& ui, int* wheelSteps) {
  System& system = ui.system;
  if (ui.mousePointer.present) {
    for (;;) {
      pollPointer(ui);
      if (ui.mousePointer.buttons != 0 || system.keyPressed()) break;
      if (wheelSteps && (*wheelSteps = system.takeWheelSteps()) != 0) return 0;
      system.waitForInput();
    }
  } else {
    ui.mousePointer.buttons = 0;
    while (!system.keyPressed()) system.waitForInput();
  }
  if (!system.keyPressed()) return 0;
  return upperAscii(system.keys().read());
}

}  // namespace

uint8_t waitClickOrKey(Toolkit& ui) {
  return waitForEvent(ui, nullptr);
}

uint8_t waitClickKeyOrWheel(Toolkit& ui, int& wheelSteps) {
  wheelSteps = 0;
  return waitForEvent(ui, &wheelSteps);
}

// The value holdWheel(true) returns is handed back in the destructor, so nested readers have to
// end in reverse order, as scopes do.
WheelReader::WheelReader(System& system) : system_(system), heldBefore_(system.holdWheel(true)) {}

WheelReader::~WheelReader() {
  system_.holdWheel(heldBefore_);
}

void waitRelease(Toolkit& ui) {
  if (!ui.mousePointer.present) {
    ui.mousePointer.buttons = 0;
    return;
  }
  for (;;) {
    pollPointer(ui);
    if (ui.mousePointer.buttons == 0) break;
    ui.system.waitForInput();
  }
}

void setPointerPosition(Toolkit& ui, int x, int y) {
  if (!ui.mousePointer.present) return;
  const bool wasShown = ui.mousePointer.shown;
  // Hiding comes before the move and showing after it, since showPointer reads the mouse's new
  // place and saves the pixels there.
  if (wasShown) hidePointer(ui);
  ui.system.setMousePosition(x, y);
  if (wasShown) showPointer(ui);
}

}  // namespace spw
