#include "program/program.h"

#include <cstdio>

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
#include "ui/early_end.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

void enterWorkingDirectory(ProgramState& program) {
  if (program.appConfig.workDir.empty()) return;
  if (program.ui.system.drives().changeDirectory(program.appConfig.workDir) != 0) {
    printConsoleLine(program.console, "Ung\x81ltiges Arbeitsverzeichnis!");
    errorBeepOnConsole(program.ui.system);
  }
}

constexpr uint64_t kLeastFreeMemory = 230000;

void startUp(ProgramState& program, const std::map<char, std::string>& mappedDrives) {
  if (freeMemoryBytes() < kLeastFreeMemory) {
    printConsoleLine(program.console, "Nicht genug Speicher vorhanden !");
    std::fflush(stdout);
    throw EarlyEnd{1};
  }
  readConfig(program);
  // After the configuration, which is looked for in the host's working
  // directory: the start may move to an ancestor that has a DOS path.
  program.ui.system.drives().start(mappedDrives);
  enterWorkingDirectory(program);
  initGraphics(program.ui.system, program.appConfig.startResolution, program.appConfig.driverNr);
  buildPalette(
      program.ui.screen(),
      UserColour{program.appConfig.userColourR, program.appConfig.userColourG, program.appConfig.userColourB},
      program.paletteTable);
  initPointer(program.ui);
  setScreenPointerRanges(program.ui);
  program.menuAtStart = true;
  drawStartScreen(program);
  program.helpTopic = 1;
  ask(program, Command::None);
  program.pictureParams.iterLimit = 500;
  program.pictureParams.depth = 200;
  program.pictureParams.nextLine = 0;
}

enum class EventKind { Key, Left, Right, BothButtons };

struct Event {
  EventKind kind = EventKind::Key;
  uint8_t key = 0;
};

// The event the last step asked for, or else the next one the user gives.
Event nextEvent(ProgramState& program) {
  Toolkit& ui = program.ui;
  // The first pass opens the menu bar as after a change of resolution.
  if (program.menuAtStart) ask(program, Command::Resolution);
  program.menuAtStart = false;
  switch (requested(program)) {
    case Command::Resolution:
      showPointer(ui);
      ask(program, Command::None);
      return {EventKind::Right};
    case Command::ReopenMenu:
      ask(program, Command::None);
      return {EventKind::Key, kKeyEscape};
    case Command::Zoom:
      ask(program, Command::None);
      return {EventKind::Left};
    default:
      break;
  }
  uint8_t key = waitClickOrKey(program.ui);
  // Both buttons together end the program; the loop's test sees them.
  if (program.ui.mousePointer.buttons == 3) return {EventKind::BothButtons};
  if (program.ui.mousePointer.buttons & 2) return {EventKind::Right};
  if (program.ui.mousePointer.buttons & 1) return {EventKind::Left};
  return {EventKind::Key, key};
}

void openMenuFromKey(ProgramState& program) {
  menuDispatcher(program);
  if (requested(program) == Command::Resolution) {
    if (program.pointerWasShown) showPointer(program.ui);
    ask(program, Command::ReopenMenu);
  } else if ((program.ui.mousePointer.buttons & 2) && program.pointerWasShown) {
    hidePointer(program.ui);
  }
  waitRelease(program.ui);
}

void handle(ProgramState& program, const Event& event) {
  switch (event.kind) {
    case EventKind::Key:
      if (event.key == 0) {
        uint8_t scan = program.ui.system.readKey();
        program.lastKey = scan;
        if (scan == kScanAltX || scan == kScanAltF4) ask(program, Command::Exit);
        if (scan == kScanF1) {
          runHelpViewer(program);
          // The click that closed the help does not open the menu bar.
          waitRelease(program.ui);
        }
        return;
      }
      program.lastKey = event.key;
      if (event.key == kKeyEscape) openMenuFromKey(program);
      return;
    case EventKind::Left:
      if (!program.ui.mousePointer.shown) showPointer(program.ui);
      if (program.picturePresent)
        zoomSelection(program);
      else
        program.ui.system.waitForInput();  // the held button would end the next wait at once
      return;
    case EventKind::BothButtons:
      return;
    case EventKind::Right:
      if (program.ui.mousePointer.shown || !program.ui.mousePointer.present) {
        menuDispatcher(program);
        hidePointer(program.ui);
        waitRelease(program.ui);
      } else {
        showPointer(program.ui);
        waitRelease(program.ui);
      }
      return;
  }
}

// The computation or the print a step asked for, with the pointer hidden;
// an interrupted computation and every print open the menu bar again.
void runLongOperation(ProgramState& program) {
  Toolkit& ui = program.ui;
  const Command asked = requested(program);
  if (asked != Command::Compute && asked != Command::Print) return;
  program.pointerWasShown = ui.mousePointer.shown;
  hidePointer(ui);
  switch (asked) {
    case Command::Compute:
      renderPicture(program);
      if (program.pictureParams.nextLine > 0 && !ui.exitRequested) ask(program, Command::ReopenMenu);
      break;
    default:
      printCommand(program);
      if (!ui.exitRequested) ask(program, Command::ReopenMenu);
      break;
  }
  if (program.pointerWasShown) showPointer(ui);
}

}  // namespace

void setScreenPointerRanges(Toolkit& ui) {
  setPointerLimits(ui, 0, ui.screen().maxX(), 0, ui.screen().maxY());
  if (ui.screen().width() == 800 && ui.appConfig.driverNr800 == 35)
    setPointerLimits(ui, 0, 800, 0, ui.screen().maxY());
}

int runProgram(ProgramState& program, const std::map<char, std::string>& mappedDrives) {
  startUp(program, mappedDrives);
  do {
    handle(program, nextEvent(program));
    runLongOperation(program);
  } while (!program.ui.exitRequested && program.ui.mousePointer.buttons != 3);

  closeGraphics(program.ui.system);
  if (changeDirectory(program.ui.system.drives().startHostDirectory())) updateConfig(program);
  printConsoleFarewell(program.console);
  return 0;
}

int runProgram(System& system, const std::map<char, std::string>& mappedDrives) {
  try {
    Toolkit ui(system);
    ProgramState program(ui);
    return runProgram(program, mappedDrives);
  } catch (const EarlyEnd& end) {
    return end.exitCode;
  }
}

}  // namespace spw
