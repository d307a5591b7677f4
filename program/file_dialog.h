// The file dialog: the one place where the user names a file, with a name
// field, the drive buttons, the file and directory lists and the mask.
#pragma once

#include <string>

#include "program/program_state.h"

namespace spw {

// What the dialog names a file for.
enum class FileDialogMode { Load, Save, PrintFile };

// Afterwards pendingCommand is
// Command::Cancel or Command::Exit when nothing was chosen; otherwise workFileName is
// the chosen name in the current directory of the current drive.
void runFileDialog(ProgramState& program, FileDialogMode mode);

}  // namespace spw
