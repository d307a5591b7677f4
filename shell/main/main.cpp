// The program: reads its configuration, opens its screen, computes the
// start picture and ends on a key. The menus and dialogs grow from here.
#include "config/config_file.h"
#include "engine/current_picture.h"
#include "platform/dos_files.h"
#include "platform/sdl/sdl_system.h"
#include "shell/console.h"
#include "shell/graphics_screen.h"

int main() {
  using namespace spw;
  // Static, so that an early exit still closes the window and lets a last
  // warning tone play.
  static SdlSystem system;
  attachSystem(system);
  readConfig();
  const std::string startDirectory = currentDirectory();
  if (!appConfig.workDir.empty()) {
    auto host = hostPathFromDos(appConfig.workDir);
    if (!host || !changeDirectory(*host)) {
      printConsoleLine("Ung\x81ltiges Arbeitsverzeichnis!");
      errorBeepOnConsole();
    }
  }
  initGraphics(appConfig.startResolution, appConfig.driverNr);
  buildPalette(screen(), UserColour{appConfig.userColourR, appConfig.userColourG, appConfig.userColourB},
               paletteTable);
  pendingCommand = CmdCompute;
  renderPicture();
  // A key that stopped the picture also ends the program; otherwise wait.
  if (pendingCommand != CmdExit && pictureParams.nextLine == 0) machine().readKey();
  closeGraphics();
  if (changeDirectory(startDirectory)) updateConfig();
  printConsoleFarewell();
  return 0;
}
