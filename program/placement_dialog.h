// "Positionswahl": where a picture smaller than the screen is put, and how
// the background around it is prepared.
#pragma once

#include <string>

#include "ui/toolkit_state.h"

namespace spw {

struct Placement {
  bool cancelled = true;
  int xOff = 0, yOff = 0;
};

// width and height: the picture's; name: the file's, as shown. The chosen
// background mode stays in the configuration's smallPictureLoadMode, also
// when the dialog is cancelled.
Placement runPlacementDialog(Toolkit& ui, uint8_t& loadMode, int width, int height, const std::string& name);

}  // namespace spw
