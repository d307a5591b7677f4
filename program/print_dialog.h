// The dialog "Drucken" of the file menu.
#pragma once

#include "program/program_state.h"

namespace spw {

// Edits the print options (black areas, turned print, strength, frame); OK
// stores them and asks the main loop to print (Command::Print), Abbruch leaves
// Command::Cancel. Sets printDevice to the port's name.
void runPrintDialog(ProgramState& program);

}  // namespace spw
