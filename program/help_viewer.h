// The on-line help: a window in the right part of the screen that shows one
// page at a time, with links, page turning and a short history.
#pragma once

#include <cstdint>
#include <functional>

#include "program/program_state.h"
#include "ui/dialog_skeleton.h"

namespace spw {

// Shows the help from page helpTopic until the user leaves it, then puts the
// screen back and sets helpTopic to 1. Closed with the right button, the
// button is still reported down; Alt-X or Alt-F4 ask for the end.
void runHelpViewer(ProgramState& program);

// Runs a dialog until it ends with anything but "Hilfe"; after "Hilfe" the
// help shows the topic and the dialog opens again, unless the help was left
// with the right button (then the dialog ends as cancelled) or the program
// is ending. Gives how the dialog ended.
DialogEnd runDialogWithHelp(ProgramState& program, uint8_t topic,
                            const std::function<DialogEnd()>& runDialog);

}  // namespace spw
