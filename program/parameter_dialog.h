// The "Parametereingabe" dialog: the picture's bounds, escape bound, depth
// and formula, edited on a copy that only OK stores.
#pragma once

#include "program/program_state.h"

namespace spw {

// OK stores the values and asks for a computation (Command::Compute); Abbruch,
// Esc and a click outside leave the picture alone (Command::Cancel).
void runParameterDialog(ProgramState& program);

}  // namespace spw
