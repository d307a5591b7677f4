// The "Laden", "Speichern (SPW)" and "Speichern (PCX)" commands of the
// "Datei" menu: a name from the file dialog, then the screen read back into
// the file or the file drawn into the screen.
#pragma once

#include "program/program_state.h"

namespace spw {

void loadPictureCommand(ProgramState& program);
// The format comes from saveAsPcx, which the menu item sets.
void savePictureCommand(ProgramState& program);

}  // namespace spw
