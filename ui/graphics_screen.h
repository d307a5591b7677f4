// The graphics screen of the program: which backend it runs on, and starting
// and restarting the 256-colour mode.
#pragma once

#include "platform/system.h"

namespace spw {

// The backend the program runs on; attached once at start, before anything
// draws, and kept for the whole run.
void attachSystem(System& system);
void detachSystem();
System& machine();
inline ScreenCanvas& screen() {
  return machine().screen();
}

// Configured mode numbers: 0 means the width is not available; any number
// from 1 to 43 selects our display mode for that width.
constexpr int kLargestModeNumber = 43;

// Starts graphics at the given width with its configured mode number. On a
// fault writes the message on the console and ends the program with code 1.
void initGraphics(int width, int modeNumber);
// The same after a change of resolution: graphics is closed and started again.
void reinitGraphics(int width, int modeNumber);
void closeGraphics();

}  // namespace spw
