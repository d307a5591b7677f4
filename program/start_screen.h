// The start screen: a floor grid with rays, the block-letter title, the
// hint box, two suns and the colour bar of the picture palette.
#pragma once

namespace spw {

// Draws the start screen on the (black) screen; picturePresent becomes false.
void drawStartScreen();

extern bool menuAtStart;  // the first pass of the main loop opens the menu bar

}  // namespace spw
