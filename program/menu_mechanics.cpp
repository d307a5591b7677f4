#include "program/menu_mechanics.h"

#include <string>

#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/help_viewer.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

void drawMenuItems(Toolkit& ui, const MenuItem* items, int count, int arrowX, int rightLimit) {
  ScreenCanvas& canvas = ui.screen();
  for (int i = 0; i < count; ++i) {
    const MenuItem& item = items[i];
    setBodyText(ui);
    // Our letters are taller than the rows were made for: a little lower
    // ones (5/4 of the font's own height instead of the body's 6/4) keep
    // neighbouring items apart. A text wider than the box gets narrower
    // letters instead of running over the edge.
    canvas.setTextStyle(TextFont::Small, 1);
    canvas.setUserCharSize(6, 4, 5, 4);
    auto width = [&] {
      return canvas.textWidth(item.before) + canvas.textWidth(item.hot) + canvas.textWidth(item.after) + 1;
    };
    for (int eighths = 7; eighths >= 5 && item.x + width() > rightLimit; --eighths)
      canvas.setUserCharSize(6 * eighths, 32, 5, 4);
    const int hotX = item.x + canvas.textWidth(item.before);
    canvas.setColor(item.available ? 0 : 2);
    drawBoldText(ui, item.x, item.y, item.before);
    drawBoldText(ui, hotX + canvas.textWidth(item.hot), item.y, item.after);
    if (item.dialog) drawBoldText(ui, arrowX, item.y, "\xaf");
    canvas.setColor(item.available ? 10 : 2);
    drawBoldText(ui, hotX, item.y, item.hot);
  }
  setBodyText(ui);
}

void moveToMenu(Toolkit& ui, char letter) {
  const char pairs[4] = {kKeyEscape, kScanEscape, letter, 0};
  stuffKeys(ui, std::string_view(pairs, 4));
}

void closeMenuWithoutCommand(ProgramState& program, const MenuBox& box, bool helpAsked) {
  restoreAreaInThirds(program.ui, box.area);
  pollPointer(program.ui);
  if (program.ui.mousePointer.y < 27 && program.ui.mousePointer.x >= box.titleLow &&
      program.ui.mousePointer.x <= box.titleHigh)
    waitRelease(program.ui);
  if (helpAsked) {
    runHelpViewer(program);
    // The menu opens again after the help, unless the help was left with the
    // right button (which closes the bar) or the program is ending: a letter
    // left in the buffer would stop the next computation at once.
    if (!program.ui.exitRequested && (program.ui.mousePointer.buttons & 2) == 0) {
      const char pairs[2] = {box.ownLetter, 0};
      stuffKeys(program.ui, std::string_view(pairs, 2));
    }
  }
  const bool overHelpTitle = program.ui.mousePointer.buttons == 1 && program.ui.mousePointer.y < 27 &&
                             program.ui.mousePointer.x > program.ui.screen().maxX() - 65;
  if (!overHelpTitle) program.helpTopic = 1;
}

}  // namespace spw
