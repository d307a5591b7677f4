// The "Laden", "Speichern (SPW)" and "Speichern (PCX)" commands of the
// "Datei" menu: a name from the file dialog, then the screen read back into
// the file or the file drawn into the screen.
#pragma once

namespace spw {

void loadPictureCommand();
// The format comes from saveAsPcx, which the menu item sets.
void savePictureCommand();

}  // namespace spw
