// Enlarging a part of the current picture: a white 4:3 frame dragged with
// the mouse over the picture, which it never damages.
#pragma once

#include "program/program_state.h"

namespace spw {

// A selection from the pointer's position while the left button is held;
// a short click inside the frame afterwards computes the framed part
// (Command::Compute); Command::Cancel when the symmetry question was
// cancelled.
Command zoomSelection(ProgramState& program);
// Offers to make a nearly symmetric rectangle exactly symmetric.
// Command::Compute on Ja and Nein, Command::Cancel on Abbruch.
Command askMakeSymmetric(ProgramState& program);
// The instructions, from "Zoom in Fenster".
// Command::Zoom on OK: the next event is the frame's left click.
Command zoomInstructions(ProgramState& program);

}  // namespace spw
