#include "program/menu_mechanics.h"

#include <string>

#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/help_viewer.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

void drawMenuItems(const MenuItem* items, int count, int arrowX, int rightLimit) {
  ScreenCanvas& canvas = screen();
  for (int i = 0; i < count; ++i) {
    const MenuItem& item = items[i];
    setBodyText();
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
    drawBoldText(item.x, item.y, item.before);
    drawBoldText(hotX + canvas.textWidth(item.hot), item.y, item.after);
    if (item.dialog) drawBoldText(arrowX, item.y, "\xaf");
    canvas.setColor(item.available ? 10 : 2);
    drawBoldText(hotX, item.y, item.hot);
  }
  setBodyText();
}

void moveToMenu(char letter) {
  const char pairs[4] = {kKeyEscape, kScanEscape, letter, 0};
  stuffKeys(std::string_view(pairs, 4));
}

void closeMenuWithoutCommand(ProgramState& program, const MenuBox& box, bool helpAsked) {
  restoreAreaInThirds(box.area);
  pollPointer();
  if (mousePointer.y < 27 && mousePointer.x >= box.titleLow && mousePointer.x <= box.titleHigh) waitRelease();
  if (helpAsked) {
    runHelpViewer(program);
    // The menu opens again after the help, unless the help was left with the
    // right button (which closes the bar) or the program is ending: a letter
    // left in the buffer would stop the next computation at once.
    if (pendingCommand != CmdExit && (mousePointer.buttons & 2) == 0) {
      const char pairs[2] = {box.ownLetter, 0};
      stuffKeys(std::string_view(pairs, 2));
    }
  }
  const bool overHelpTitle =
      mousePointer.buttons == 1 && mousePointer.y < 27 && mousePointer.x > screen().maxX() - 65;
  if (!overHelpTitle) program.helpTopic = 1;
}

}  // namespace spw
