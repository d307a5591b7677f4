// The file dialog: the one place where the user names a file, with a name
// field, the drive buttons, the file and directory lists and the mask.
#pragma once

#include <optional>
#include <string>

#include "program/program_state.h"

namespace spw {

// What the dialog names a file for.
enum class FileDialogMode { Load, Save, PrintFile };

// Gives the chosen name, in the current directory of the current drive (and
// kept as workFileName); nothing when the dialog was left with Abbruch
// (Command::Cancel) or for the end of the program (Command::Exit).
std::optional<std::string> runFileDialog(ProgramState& program, FileDialogMode mode);

}  // namespace spw
