// The program as a whole: start-up, the main loop and shutdown, on whatever
// backend it is given.
#pragma once

#include <map>
#include <string>

#include "platform/system.h"
#include "program/program_state.h"

namespace spw {

// Runs the program to its end and returns its exit code, also that of a
// fault that ended it early. `mappedDrives` go to the DOS drives' start
// (letter -> host directory), for tests.
int runProgram(System& system, const std::map<char, std::string>& mappedDrives = {});
// The same on a state the caller keeps, to look at while the program runs;
// a fault that ends it early leaves as an EarlyEnd (ui/early_end.h).
int runProgram(ProgramState& program, const std::map<char, std::string>& mappedDrives = {});

}  // namespace spw
