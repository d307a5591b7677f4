// The program as a whole: start-up, the main loop and shutdown, on whatever
// backend it is given.
#pragma once

#include <map>
#include <string>

#include "platform/system.h"
#include "program/program_state.h"

namespace spw {

// Runs the program to its end and returns its exit code; faults before the
// graphics mode end the process with their own code. `mappedDrives` go to
// the DOS drives' start (letter -> host directory), for tests.
int runProgram(System& system, const std::map<char, std::string>& mappedDrives = {});
// The same on a state the caller keeps, to look at while the program runs.
int runProgram(ProgramState& program, const std::map<char, std::string>& mappedDrives = {});

}  // namespace spw
