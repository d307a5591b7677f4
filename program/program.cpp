#include "program/program.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/keys.h"
#include "platform/memory_info.h"
#include "program/config_file.h"
#include "program/console.h"
#include "program/current_picture.h"
#include "program/current_zoom.h"
#include "program/help_viewer.h"
#include "program/menus.h"
#include "program/print_command.h"
#include "program/start_screen.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

void enterWorkingDirectory() {
  if (appConfig.workDir.empty()) return;
  if (dosDrives().changeDirectory(appConfig.workDir) != 0) {
    printConsoleLine("Ung\x81ltiges Arbeitsverzeichnis!");
    errorBeepOnConsole();
  }
}

constexpr uint64_t kLeastFreeMemory = 230000;

void startUp(ProgramState& program, const std::map<char, std::string>& mappedDrives) {
  if (freeMemoryBytes() < kLeastFreeMemory) {
    printConsoleLine("Nicht genug Speicher vorhanden !");
    std::fflush(stdout);
    std::exit(1);
  }
  readConfig(program);
  // After the configuration, which is looked for in the host's working
  // directory: the start may move to an ancestor that has a DOS path.
  dosDrives().start(mappedDrives);
  enterWorkingDirectory();
  initGraphics(appConfig.startResolution, appConfig.driverNr);
  buildPalette(screen(), UserColour{appConfig.userColourR, appConfig.userColourG, appConfig.userColourB},
               program.paletteTable);
  initPointer();
  setScreenPointerRanges();
  program.menuAtStart = true;
  drawStartScreen(program);
  program.helpTopic = 1;
  pendingCommand = CmdNone;
  program.pictureParams.iterLimit = 500;
  program.pictureParams.depth = 200;
  program.pictureParams.nextLine = 0;
}

enum class EventKind { Key, Left, Right, BothButtons };

struct Event {
  EventKind kind = EventKind::Key;
  uint8_t key = 0;
};

Event nextEvent(ProgramState& program) {
  if (program.menuAtStart || pendingCommand == CmdResolution) {
    showPointer();
    program.menuAtStart = false;
    pendingCommand = CmdNone;
    return {EventKind::Right};
  }
  if (pendingCommand == CmdReopenMenu) {
    pendingCommand = CmdNone;
    return {EventKind::Key, kKeyEscape};
  }
  if (pendingCommand == CmdZoom) {
    pendingCommand = CmdNone;
    return {EventKind::Left};
  }
  uint8_t key = waitClickOrKey();
  // Both buttons together end the program; the loop's test sees them.
  if (mousePointer.buttons == 3) return {EventKind::BothButtons};
  if (mousePointer.buttons & 2) return {EventKind::Right};
  if (mousePointer.buttons & 1) return {EventKind::Left};
  return {EventKind::Key, key};
}

void openMenuFromKey(ProgramState& program) {
  menuDispatcher(program);
  if (pendingCommand == CmdResolution) {
    if (program.pointerWasShown) showPointer();
    pendingCommand = CmdReopenMenu;
  } else if ((mousePointer.buttons & 2) && program.pointerWasShown) {
    hidePointer();
  }
  waitRelease();
}

void handle(ProgramState& program, const Event& event) {
  switch (event.kind) {
    case EventKind::Key:
      if (event.key == 0) {
        uint8_t scan = machine().readKey();
        program.lastKey = scan;
        if (scan == kScanAltX || scan == kScanAltF4) pendingCommand = CmdExit;
        if (scan == kScanF1) {
          runHelpViewer(program);
          // The click that closed the help does not open the menu bar.
          waitRelease();
        }
        return;
      }
      program.lastKey = event.key;
      if (event.key == kKeyEscape) openMenuFromKey(program);
      return;
    case EventKind::Left:
      if (!mousePointer.shown) showPointer();
      if (program.picturePresent)
        zoomSelection(program);
      else
        machine().waitForInput();  // the held button would end the next wait at once
      return;
    case EventKind::BothButtons:
      return;
    case EventKind::Right:
      if (mousePointer.shown || !mousePointer.present) {
        menuDispatcher(program);
        hidePointer();
        waitRelease();
      } else {
        showPointer();
        waitRelease();
      }
      return;
  }
}

void runLongOperation(ProgramState& program) {
  if (pendingCommand != CmdCompute && pendingCommand != CmdPrint) return;
  program.pointerWasShown = mousePointer.shown;
  hidePointer();
  if (pendingCommand == CmdCompute) {
    renderPicture(program);
    if (program.pictureParams.nextLine > 0 && pendingCommand != CmdExit) pendingCommand = CmdReopenMenu;
  } else {
    printCommand(program);
    if (pendingCommand != CmdExit) pendingCommand = CmdReopenMenu;
  }
  if (program.pointerWasShown) showPointer();
}

}  // namespace

void setScreenPointerRanges() {
  setPointerLimits(0, screen().maxX(), 0, screen().maxY());
  if (screen().width() == 800 && appConfig.driverNr800 == 35) setPointerLimits(0, 800, 0, screen().maxY());
}

int runProgram(System& system, ProgramState& program, const std::map<char, std::string>& mappedDrives) {
  attachSystem(system);
  startUp(program, mappedDrives);
  do {
    handle(program, nextEvent(program));
    runLongOperation(program);
  } while (pendingCommand != CmdExit && mousePointer.buttons != 3);

  closeGraphics();
  if (changeDirectory(dosDrives().startHostDirectory())) updateConfig(program);
  printConsoleFarewell();
  detachSystem();
  return 0;
}

int runProgram(System& system, const std::map<char, std::string>& mappedDrives) {
  ProgramState program;
  return runProgram(system, program, mappedDrives);
}

}  // namespace spw
