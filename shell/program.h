// The program as a whole: start-up, the main loop and shutdown, on whatever
// backend it is given.
#pragma once

#include "platform/system.h"

namespace spw {

// Runs the program to its end and returns its exit code; faults before the
// graphics mode end the process with their own code.
int runProgram(System& system);

}  // namespace spw
