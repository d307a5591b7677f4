// Reading SPIRWERK.CFG at start and writing its printer lines back at exit.
#pragma once

#include <string>

#include "config/config_text.h"
#include "program/program_state.h"

namespace spw {

// Finds the file (the current directory first, then the program's own),
// reads and checks it, and fills appConfig, printerSettings and the start
// formula and scheme of the picture. Every fault prints its message on the
// console and ends the program.
void readConfig(ProgramState& program);

// Rewrites the file when a printer setting or the small-picture load mode
// changed during the run; prints nothing otherwise.
void updateConfig(const ProgramState& program);

// Where the configuration file is: its path, relative when it lies in the
// current directory; empty when there is none.
std::string locateConfigFile(const std::string& programDirectory);

}  // namespace spw
