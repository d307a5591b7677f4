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
// button is still reported down; Alt-X or Alt-F4 leave pendingCommand at
// Command::Exit.
void runHelpViewer(ProgramState& program);

// Runs a dialog until it ends with anything but "Hilfe"; after "Hilfe" the
// help shows the topic and the dialog opens again, unless the help was left
// with the right button (then pendingCommand is Command::Cancel) or the
// program is ending.
void runDialogWithHelp(ProgramState& program, uint8_t topic, const std::function<DialogEnd()>& runDialog);

}  // namespace spw
