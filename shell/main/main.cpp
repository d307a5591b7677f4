// The program: opens its screen, computes the default picture and ends on a
// key. The full start-up with configuration and menus replaces this.
#include "engine/current_picture.h"
#include "platform/sdl/sdl_system.h"
#include "shell/graphics_screen.h"

int main() {
  using namespace spw;
  SdlSystem system;
  attachSystem(system);
  initGraphics(800, 1);
  buildPalette(screen(), UserColour{}, paletteTable);
  pendingCommand = CmdCompute;
  renderPicture();
  if (pendingCommand != CmdExit) {
    // A key that stopped the picture also ends the program; otherwise wait.
    bool stoppedByKey = pictureParams.nextLine != 0;
    if (!stoppedByKey) machine().readKey();
  }
  closeGraphics();
  return 0;
}
