// The print command the main loop runs for Command::Print: it names the print
// file, opens the output, shows the busy box and sends the picture.
#pragma once

#include <string>

#include "print/raster_output.h"
#include "program/program_state.h"

namespace spw {

// Run with the pointer hidden.
void printCommand(ProgramState& program);

// The raster output of the screen for the colour scheme, through the
// printer port, with the busy box moved from the right to the left half in
// the middle of the picture.
PrintOutcome printPicture(ProgramState& program, int scheme);

// The print file's name: the name part of a picture file's name with the
// extension ".PRN".
std::string printFileName(const std::string& pictureName);

}  // namespace spw
