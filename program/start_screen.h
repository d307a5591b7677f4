// The start screen: a floor grid with rays, the block-letter title, the
// hint box, two suns and the colour bar of the picture palette.
#pragma once

#include "program/program_state.h"

namespace spw {

// Draws the start screen on the (black) screen; picturePresent becomes false.
void drawStartScreen(ProgramState& program);

}  // namespace spw
