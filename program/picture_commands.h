// The "Laden", "Speichern (SPW)" and "Speichern (PCX)" commands of the
// "Datei" menu: a name from the file dialog, then the screen read back into
// the file or the file drawn into the screen.
#pragma once

#include "program/program_state.h"

namespace spw {

// Each gives Command::Cancel when the dialog or an error ended it, the load
// Command::Loaded for a picture on the screen.
Command loadPictureCommand(ProgramState& program);
// The format comes from saveAsPcx, which the menu item sets.
Command savePictureCommand(ProgramState& program);

}  // namespace spw
