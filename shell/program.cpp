/*
 * Runs the program once from start to end on the given system, which is attached first because the
 * later steps work through it. The configuration comes next, since it supplies the working
 * directory, the resolution and the user colour.
 */
#include "shell/program.h"

#include "config/config_file.h"
#include "engine/current_picture.h"
#include "platform/dos_files.h"
#include "shell/console.h"
#include "shell/graphics_screen.h"
#include "ui/mouse_pointer.h"

namespace spw {

namespace {

// A directory that cannot be entered gives a message and a beep, and the run goes on where it was.
void enterWorkingDirectory() {
  if (appConfig.workDir.empty()) return;
  auto host = hostPathFromDos(appConfig.workDir);
  if (!host || !changeDirectory(*host)) {
    printConsoleLine("Ung\x81ltiges Arbeitsverzeichnis!");
    errorBeepOnConsole();
  }
}

}  // namespace

int runProgram(System& system) {
  attachSystem(system);
  readConfig();
  const std::string startDirectory = currentDirectory();
  enterWorkingDirectory();
  initGraphics(appConfig.startResolution, appConfig.driverNr);
  buildPalette(screen(), UserColour{appConfig.userColourR, appConfig.userColourG, appConfig.userColourB},
               paletteTable);
  initPointer();
  helpTopic = 1;
  pendingCommand = CmdNone;
  pictureParams.iterLimit = 500;
  pictureParams.depth = 200;
  pictureParams.nextLine = 0;

  // Until the menus arrive: the start picture, then a key ends the run.
  pendingCommand = CmdCompute;
  renderPicture();
  if (pendingCommand != CmdExit && pictureParams.nextLine == 0) machine().readKey();

  closeGraphics();
  // The configuration is saved only after the return to the directory of the start has succeeded.
  if (changeDirectory(startDirectory)) updateConfig();
  printConsoleFarewell();
  detachSystem();
  return 0;
}

}  // namespace spw
