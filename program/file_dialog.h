// The file dialog: the one place where the user names a file, with a name
// field, the drive buttons, the file and directory lists and the mask.
#pragma once

#include <string>

namespace spw {

// The name (no directory) last confirmed with OK; empty at start.
extern std::string pictureFileName;
// The dialog's working name; after OK equal to pictureFileName.
extern std::string workFileName;
// The format of the save command: true PCX, false SPW.
extern bool saveAsPcx;

// What the dialog names a file for.
enum class FileDialogMode { Load, Save, PrintFile };

// Afterwards pendingCommand is
// CmdCancel or CmdExit when nothing was chosen; otherwise workFileName is
// the chosen name in the current directory of the current drive.
void runFileDialog(FileDialogMode mode);

}  // namespace spw
