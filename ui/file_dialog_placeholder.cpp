// Stands in for the file dialog until it joins this branch.
#include "engine/current_picture.h"
#include "ui/file_dialog.h"

namespace spw {

std::string pictureFileName;
std::string workFileName;
bool saveAsPcx = false;

void runFileDialog(char /*mode*/) {
  pendingCommand = CmdCancel;
}

}  // namespace spw
