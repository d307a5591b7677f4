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
#include "program/screenshot.h"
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
  program.lastCommand = Command::None;
  program.pictureParams.iterLimit = 500;
  program.pictureParams.depth = 200;
  program.pictureParams.nextLine = 0;
}

enum class EventKind { Key, Left, Right, BothButtons };

struct Event {
  EventKind kind = EventKind::Key;
  uint8_t key = 0;
};

// The event the last pass's command asks for, or else the next one the user
// gives.
Event nextEvent(ProgramState& program, Command command) {
  Toolkit& ui = program.ui;
  program.menuAtStart = false;
  switch (command) {
    case Command::Resolution:
      program.lastCommand = Command::None;
      showPointer(ui);
      return {EventKind::Right};
    case Command::ReopenMenu:
      program.lastCommand = Command::None;
      return {EventKind::Key, kKeyEscape};
    case Command::Zoom:
      program.lastCommand = Command::None;
      return {EventKind::Left};
    default:
      break;
  }
  uint8_t key = waitClickOrKey(ui);
  // Both buttons together end the program; the loop's test sees them.
  if (ui.mousePointer.buttons == 3) return {EventKind::BothButtons};
  if (ui.mousePointer.buttons & 2) return {EventKind::Right};
  if (ui.mousePointer.buttons & 1) return {EventKind::Left};
  return {EventKind::Key, key};
}

Command openMenuFromKey(ProgramState& program) {
  Command asked = menuDispatcher(program);
  if (asked == Command::Resolution) {
    if (program.pointerWasShown) showPointer(program.ui);
    asked = Command::ReopenMenu;
  } else if ((program.ui.mousePointer.buttons & 2) && program.pointerWasShown) {
    hidePointer(program.ui);
  }
  waitRelease(program.ui);
  return asked;
}

// The event's step; gives what it asks the main loop for.
Command handle(ProgramState& program, const Event& event) {
  switch (event.kind) {
    case EventKind::Key:
      if (event.key == 0) {
        uint8_t scan = program.ui.system.readKey();
        program.lastKey = scan;
        if (scan == kScanAltX || scan == kScanAltF4) program.ui.exitRequested = true;
        if (scan == kScanF1) {
          runHelpViewer(program);
          // The click that closed the help does not open the menu bar.
          waitRelease(program.ui);
        }
        return Command::None;
      }
      program.lastKey = event.key;
      return event.key == kKeyEscape ? openMenuFromKey(program) : Command::None;
    case EventKind::Left:
      if (!program.ui.mousePointer.shown) showPointer(program.ui);
      if (program.picturePresent) return zoomSelection(program);
      program.ui.system.waitForInput();  // the held button would end the next wait at once
      return Command::None;
    case EventKind::BothButtons:
      return Command::None;
    case EventKind::Right:
      if (program.ui.mousePointer.shown || !program.ui.mousePointer.present) {
        const Command asked = menuDispatcher(program);
        hidePointer(program.ui);
        waitRelease(program.ui);
        return asked;
      }
      showPointer(program.ui);
      waitRelease(program.ui);
      return Command::None;
  }
  return Command::None;
}

// The computation or the print the command asks for, with the pointer
// hidden; an interrupted computation and every print open the menu bar
// again. Gives the command for the next pass.
Command runLongOperation(ProgramState& program, Command command) {
  Toolkit& ui = program.ui;
  if (ui.exitRequested || (command != Command::Compute && command != Command::Print)) return command;
  program.pointerWasShown = ui.mousePointer.shown;
  hidePointer(ui);
  Command next = Command::None;
  switch (command) {
    case Command::Compute:
      program.lastCommand = Command::None;
      renderPicture(program);
      if (program.pictureParams.nextLine > 0 && !ui.exitRequested) next = Command::ReopenMenu;
      break;
    default:
      program.lastCommand = Command::Print;
      printCommand(program);
      next = Command::ReopenMenu;
      break;
  }
  program.lastCommand = next;
  if (program.pointerWasShown) showPointer(ui);
  return next;
}

}  // namespace

void setScreenPointerRanges(Toolkit& ui) {
  setPointerLimits(ui, 0, ui.screen().maxX(), 0, ui.screen().maxY());
  if (ui.screen().width() == 800 && ui.appConfig.driverNr800 == 35)
    setPointerLimits(ui, 0, 800, 0, ui.screen().maxY());
}

int runProgram(ProgramState& program, const std::map<char, std::string>& mappedDrives) {
  // F12 works from the first screen on, in every loop; the handler goes
  // with the records it refers to.
  struct ScreenshotKey {
    System& system;
    ~ScreenshotKey() { system.setScreenshotHandler(nullptr); }
  } screenshotKey{program.ui.system};
  program.ui.system.setScreenshotHandler([&program] { takeScreenshot(program); });
  startUp(program, mappedDrives);
  // The first pass opens the menu bar as after a change of resolution.
  Command command = Command::Resolution;
  do {
    command = handle(program, nextEvent(program, command));
    program.lastCommand = command;
    command = runLongOperation(program, command);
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
