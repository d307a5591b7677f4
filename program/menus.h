// The menu bar and its pull-down menus.
#pragma once

#include "program/program_state.h"

namespace spw {

// Draws the bar, lets the user choose until a command, Esc or the right
// button ends it, and closes the bar again. Gives what the last menu asked
// the main loop for: a computation, a print, the zoom frame, a new
// resolution, Command::Cancel after Abbruch, else Command::None.
Command menuDispatcher(ProgramState& program);

// The pull-down menus; each gives what its item asks the main loop for.
Command fileMenu(ProgramState& program);
Command computeMenu(ProgramState& program);
// The colour scheme: steps per colour, white and the order of brightness.
void colourOptionsMenu(ProgramState& program);
Command resolutionMenu(ProgramState& program);
// The system menu's box with the program's name, version and free memory.
void showInfoBox(ProgramState& program);

// The pointer's range: the whole screen (one pixel more to the right on the
// 800-pixel mode 35, as that mode wants).
void setScreenPointerRanges(Toolkit& ui);

// Switches the screen to another width and shows the start screen on it.
void changeResolution(ProgramState& program, int width);
// The same without the start screen: for a loaded picture of that width.
void switchResolution(ProgramState& program, int width);
// Draws the bar over the picture again, after a command took it away.
void drawMenuBar(Toolkit& ui);

}  // namespace spw
