#include "ui/mouse_pointer.h"

#include <algorithm>

#include "ui/graphics_screen.h"

namespace spw {

MousePointer mousePointer;

namespace {

uint8_t upperAscii(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// Saves the block under the arrow and draws the arrow there.
void paintArrow(int x, int y) {
  ScreenCanvas& canvas = screen();
  const int right = std::min(x + 9, canvas.maxX());
  canvas.getImage(x, y, right, y + 15, mousePointer.background.data());
  drawPointerArrow(x, y);
}

void restoreBackground() {
  screen().putImage(mousePointer.x, mousePointer.y, mousePointer.background.data());
}

}  // namespace

void drawPointerArrow(int x, int y) {
  ScreenCanvas& canvas = screen();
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
  canvas.setColor(0);
  const int lines[][4] = {{0, 0, 0, 12},  {0, 12, 2, 12}, {2, 11, 3, 11}, {3, 10, 5, 14}, {6, 15, 8, 15},
                          {8, 15, 8, 13}, {7, 12, 7, 11}, {6, 9, 9, 9},   {9, 8, 1, 0}};
  for (const auto& l : lines) canvas.drawLine(x + l[0], y + l[1], x + l[2], y + l[3]);
  canvas.putPixel(x + 6, y + 10, 0);
  canvas.setColor(colour);
  canvas.setFillStyle(pattern, fill);
}

void initPointer() {
  System& system = machine();
  mousePointer.present = system.mousePresent();
  mousePointer.buttonCount = static_cast<uint16_t>(system.mouseButtonCount());
  if (mousePointer.present) {
    system.setMouseRangeX(0, screen().maxX());
    system.setMouseRangeY(0, screen().maxY());
  }
  mousePointer.shown = false;
}

void setPointerLimits(int xMin, int xMax, int yMin, int yMax) {
  if (!mousePointer.present) return;
  machine().setMouseRangeX(xMin, xMax);
  machine().setMouseRangeY(yMin, yMax);
}

void showPointer() {
  if (!mousePointer.present) {
    mousePointer.buttons = 0;
    return;
  }
  // Showing a shown arrow again must not save the arrow itself as the
  // picture below it: that would come back on hiding and get into saved
  // and printed pictures.
  if (mousePointer.shown) restoreBackground();
  // A click that came meanwhile is left for the next poll, which acts on it.
  System::MouseReading mouse = machine().peekMouse();
  mousePointer.x = static_cast<uint16_t>(mouse.x);
  mousePointer.y = static_cast<uint16_t>(mouse.y);
  mousePointer.buttons = mouse.buttons;
  paintArrow(mouse.x, mouse.y);
  mousePointer.shown = true;
}

void hidePointer() {
  if (!mousePointer.present || !mousePointer.shown) return;
  restoreBackground();
  mousePointer.shown = false;
}

void pollPointer() {
  if (!mousePointer.present) {
    mousePointer.buttons = 0;
    return;
  }
  System::MouseReading mouse = machine().readMouse();
  if (mousePointer.shown && (mouse.x != mousePointer.x || mouse.y != mousePointer.y)) {
    restoreBackground();
    paintArrow(mouse.x, mouse.y);
  }
  mousePointer.x = static_cast<uint16_t>(mouse.x);
  mousePointer.y = static_cast<uint16_t>(mouse.y);
  mousePointer.buttons = mouse.buttons;
}

namespace {

uint8_t waitForEvent(int* wheelSteps) {
  System& system = machine();
  if (mousePointer.present) {
    for (;;) {
      pollPointer();
      if (mousePointer.buttons != 0 || system.keyPressed()) break;
      if (wheelSteps && (*wheelSteps = system.takeWheelSteps()) != 0) return 0;
      system.waitForInput();
    }
  } else {
    mousePointer.buttons = 0;
    while (!system.keyPressed()) system.waitForInput();
  }
  if (!system.keyPressed()) return 0;
  return upperAscii(system.keys().read());
}

}  // namespace

uint8_t waitClickOrKey() {
  return waitForEvent(nullptr);
}

uint8_t waitClickKeyOrWheel(int& wheelSteps) {
  wheelSteps = 0;
  return waitForEvent(&wheelSteps);
}

WheelReader::WheelReader() : heldBefore_(machine().holdWheel(true)) {}

WheelReader::~WheelReader() {
  machine().holdWheel(heldBefore_);
}

void waitRelease() {
  if (!mousePointer.present) {
    mousePointer.buttons = 0;
    return;
  }
  for (;;) {
    pollPointer();
    if (mousePointer.buttons == 0) break;
    machine().waitForInput();
  }
}

void setPointerPosition(int x, int y) {
  if (!mousePointer.present) return;
  const bool wasShown = mousePointer.shown;
  if (wasShown) hidePointer();
  machine().setMousePosition(x, y);
  if (wasShown) showPointer();
}

}  // namespace spw
