// F12: the screen as it is, without the mouse arrow, as a PNG picture in
// the user's pictures directory.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace spw {

struct ProgramState;
struct Toolkit;

// Where the shots go: XDG_PICTURES_DIR from user-dirs.dirs in the user's
// configuration directory (xdgConfigHome, ~/.config when that is empty or
// not absolute), else from the environment, else ~/Pictures when it is
// there, else the home directory itself.
std::string picturesDirectory(const std::string& xdgConfigHome, const std::string& home,
                              const std::string& environmentPictures);

// The screen with the arrow's block replaced by what it hides.
ScreenCanvas screenWithoutPointer(const Toolkit& ui);

// Writes the shot (spiralwerk-YYYYMMDD-HHMMSS.png, -2, -3 ... when that
// name is taken) and confirms it with a short tone; a failure gives one
// error beep and leaves no file.
void takeScreenshot(ProgramState& program);

}  // namespace spw
