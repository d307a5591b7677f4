/*
 * Draws the expected boxes with the toolkit on a system of its own and returns their pixels row by
 * row, both edges included. Cutting the same rectangle out of a shot gives a vector in the same
 * order, so the two compare directly.
 */
#include "tests/support/print_boxes.h"

#include "config/app_config.h"
#include "tests/support/attached_system.h"
#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw::testing {

// The box of the printer status as it must look at 640 x 480.
std::vector<uint8_t> expectedStatusBox(const PrinterMessage& message, int& x1, int& y1, int& x2, int& y2) {
  AttachedSystem system;
  std::string error;
  system.startGraphics(640, error);
  system.ui.appConfig = AppConfig{};
  // The integer divisions fix the place at 139, 258 to 499, 388; 479 / 3 * 2 is 318, while 479 * 2
  // / 3 would be 319.
  x1 = 639 / 2 - 180;
  x2 = x1 + 360;
  y1 = 479 / 3 * 2 - 60;
  y2 = y1 + 130;
  openTitledPanel(system.ui, {x1, y1, x2, y2}, "Fehler");
  // Centred on line1 at 9 pixels a character, then 6 to the left: 20 characters start at x = 223.
  // The second line uses the same x.
  int x = (x1 + x2 - 9 * static_cast<int>(message.line1.size())) / 2 - 6;
  system.ui.screen().setColor(15);
  drawBoldText(system.ui, x, message.line2.empty() ? y1 + 55 : y1 + 45, message.line1);
  if (!message.line2.empty()) drawBoldText(system.ui, x, y1 + 66, message.line2);
  drawTextButton(system.ui, (x1 + x2) / 2, y2 - 30, false, "Abbruch");
  std::vector<uint8_t> box;
  for (int y = y1; y <= y2; ++y)
    for (int xx = x1; xx <= x2; ++xx) box.push_back(system.ui.screen().getPixel(xx, y));
  closeTitledPanel(system.ui, {x1, y1, x2, y2});
  return box;
}

std::vector<uint8_t> region(const IndexedImage& image, int x1, int y1, int x2, int y2) {
  std::vector<uint8_t> out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return out;
}

// A notice box as the toolkit draws it at 640 x 480 (the error box of the
// output), for comparing with the program's screen.
std::vector<uint8_t> expectedOutputError(const std::string& line1, const std::string& line2) {
  ScriptedSystem system;
  system.ui.appConfig = AppConfig{};
  // Puts the mouse in the screen's corner, outside the rectangle that is read.
  system.moveMouse(639, 479);
  std::vector<uint8_t> box;
  // Queued before the dialog is opened; the step copies the pixels first and then pushes Esc.
  system.then([&box](ScriptedSystem& s) {
    for (int y = 249; y <= 389; ++y)
      for (int x = 119; x <= 519; ++x) box.push_back(s.screen().getPixel(x, y));
    s.keys().push({27, 1});
  });
  askOkCancel(system.ui, {119, 249, 519, 389}, "Fehler", line1, line2);
  return box;
}

// Must stay the same rectangle as in expectedOutputError.
std::vector<uint8_t> errorBoxIn(const IndexedImage& shot) {
  return region(shot, 119, 249, 519, 389);
}

}  // namespace spw::testing
