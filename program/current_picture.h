// The program's one record of the current picture and the flags that belong
// with it.
#pragma once

#include <cstdint>

#include "engine/picture.h"
#include "engine/real.h"
#include "program/program_state.h"
#include "ui/toolkit_state.h"

namespace spw {

// Stores a new picture; the next computation starts from row 0. Each gives
// the command that computes it.
Command setPicture(ProgramState& program, Real x1, Real x2, Real y1, Real y2, uint16_t iterLimit,
                   uint16_t depth, uint8_t formula);
Command setPreset(ProgramState& program, const Preset& preset);
// The same for a record a dialog gave.
Command setPicture(ProgramState& program, const PictureParams& picture);

// Computes the current picture on the program's screen from nextLine on,
// testing the keyboard after every row; Alt-X or Alt-F4 ask for the end.
void renderPicture(ProgramState& program);

}  // namespace spw
