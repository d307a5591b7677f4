// The dialog "Druckereinrichtung" of the file menu.
#pragma once

#include "program/program_state.h"

namespace spw {

// Edits the printer model, the port and the left margin; OK stores them
// (the configuration file takes them over at exit), Abbruch leaves
// Command::Cancel.
void runPrinterSetupDialog(ProgramState& program);

}  // namespace spw
