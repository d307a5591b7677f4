// The "Parametereingabe" dialog: the picture's bounds, escape bound, depth
// and formula, edited on a copy that only OK stores.
#pragma once

#include <optional>

#include "program/program_state.h"

namespace spw {

// Gives the picture record as OK left it (from row 0, the scheme kept);
// Abbruch, Esc and a click outside give nothing and leave Command::Cancel.
std::optional<PictureParams> runParameterDialog(ProgramState& program);

}  // namespace spw
