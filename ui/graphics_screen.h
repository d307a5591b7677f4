// Starting and restarting the 256-colour mode of the backend the program
// runs on.
#pragma once

#include "platform/system.h"

namespace spw {

// Configured mode numbers: 0 means the width is not available; any number
// from 1 to 43 selects our display mode for that width.
constexpr int kLargestModeNumber = 43;

// Starts graphics at the given width with its configured mode number. On a
// fault writes the message on the console and ends the program with code 1.
void initGraphics(System& system, int width, int modeNumber);
// The same after a change of resolution: graphics is closed and started again.
void reinitGraphics(System& system, int width, int modeNumber);
void closeGraphics(System& system);

}  // namespace spw
