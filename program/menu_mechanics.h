// What all pull-down menus share: items with a red hot character, grey when
// unavailable, and the way keys move on to the neighbouring menus.
#pragma once

#include <cstdint>
#include <string_view>

#include "program/program_state.h"
#include "ui/rect.h"

namespace spw {

// An item's text is drawn as three pieces that follow each other directly:
// what comes before the hot character, the hot character in red, the rest.
struct MenuItem {
  int y = 0;                // text row
  int x = 0;                // where the text starts
  std::string_view before;  // the text before the hot character
  std::string_view hot;     // the hot character
  std::string_view after;   // the rest
  bool dialog = false;      // carries a "»"
  int clickTop = 0, clickBottom = 0;
  bool available = true;
};

struct MenuBox {
  Rect area;  // the pull-down box
  int helpTopic = 0;
  char ownLetter = 0;               // stuffed after help so the menu opens again
  int titleLow = 0, titleHigh = 0;  // the menu's title in the bar (x range)
  int arrowX = 0;                   // x of the "»"
};

// rightLimit: the last column the texts may use.
void drawMenuItems(Toolkit& ui, const MenuItem* items, int count, int arrowX, int rightLimit);

// Stuffs Esc and the bar letter, so the dispatcher opens that menu next.
void moveToMenu(Toolkit& ui, char letter);

// Closes a menu that ends without a command, as every menu does.
void closeMenuWithoutCommand(ProgramState& program, const MenuBox& box, bool helpAsked);

}  // namespace spw
