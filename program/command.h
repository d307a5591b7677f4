// What the main loop is asked to do next: the menus and the commands give
// it, and the main loop switches on it. The end itself is the toolkit's
// exitRequested, which every box and field sets on Alt-X or Alt-F4. The
// values are the letters the driver's state dumps print.
#pragma once

#include <cstdint>

namespace spw {

enum class Command : uint8_t {
  None = 0,
  Compute = 'f',     // compute the current picture from nextLine on
  Print = 'd',       // print the screen with the printer settings
  Exit = 'x',        // end the program
  Loaded = 'l',      // a picture was loaded; the menu bar stays closed
  Resolution = 'a',  // the resolution changed; the menu bar opens again
  Zoom = 'z',        // the zoom window is chosen
  ReopenMenu = 'A',  // open the menu bar again, as after an interrupted computation
  Cancel = 27,       // a dialog or menu was left with Abbruch or Esc
};

}  // namespace spw
