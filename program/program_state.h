// Everything the running program keeps between one event and the next: the
// picture and its palette, the file names, the printer and its output, the
// help's place, and the toolkit it draws with. runProgram owns the one
// record and hands it by reference to the menus, dialogs and commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/app_config.h"
#include "config/config_text.h"
#include "engine/palette.h"
#include "engine/picture.h"
#include "engine/real.h"
#include "platform/system.h"
#include "print/printer_settings.h"
#include "program/command.h"
#include "program/console.h"
#include "ui/toolkit_state.h"

namespace spw {

namespace filedialog {
struct State;
}

using PictureParams = BasicPictureParams<Real>;

// The print command's output while it runs.
struct PrintRun {
  // Set when the user stopped the output (Esc) or gave up in a box
  // (Abbruch); cleared at the start of every print command.
  bool aborted = false;
  // Shown status and error boxes, so that waiting for a device starts anew
  // after the user had a box in front of him.
  unsigned boxesShown = 0;
};

struct ProgramState {
  explicit ProgramState(Toolkit& ui);
  ~ProgramState();
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  Toolkit& ui;           // the backend, the pointer and what the boxes keep
  AppConfig& appConfig;  // the configuration's settings that belong to no other record
  PictureParams pictureParams = defaultPictureParams<Real>();
  bool picturePresent = false;          // a computed or loaded picture is on the screen
  Command lastCommand = Command::None;  // the main loop's last or running command, for the dumps
  uint8_t lastKey = 0;                  // last key read by the main loop or the key stop
  uint8_t helpTopic = 1;                // the help page F1 opens
  DacPalette paletteTable{};            // what every palette index looks like
  bool menuAtStart = true;              // before the main loop's first pass, which opens the menu bar
  bool pointerWasShown = false;         // before the running computation or print hid it
  int helpPageOnScreen = 0;             // the page the open help window shows, 0 while closed

  std::string pictureFileName;  // the name (no directory) last confirmed with OK
  std::string workFileName;     // the file dialog's working name; after OK equal to pictureFileName
  bool saveAsPcx = false;       // the format of the save command: true PCX, false SPW

  PrinterSettings printerSettings;
  PrintRun printRun;
  // The settings as read at start; the configuration is rewritten at exit
  // only when they changed.
  ComparedSettings settingsAtStart;
  // Where a rewrite goes when the file read may not take it: the installed
  // default, or one in a directory the user cannot write.
  bool configIsInstalledDefault = false;
  std::string userConfigDirectory;
  Console console;  // where the messages before and after the graphics mode go
  // What the file dialog keeps from one opening to the next: the lists, the
  // focus, the drives.
  std::unique_ptr<filedialog::State> fileDialog;
};

// Where the main loop stands, as the driver's dumps show it: the end once
// Alt-X or Alt-F4 asked for it, else the command it took last (or that a
// menu gave while the bar stays open).
inline Command requested(const ProgramState& program) {
  return program.ui.exitRequested ? Command::Exit : program.lastCommand;
}

// A step that ends in Abbruch after an error box: an Alt-X in the box only
// closed the box.
inline Command cancelledAfterBox(ProgramState& program) {
  program.ui.exitRequested = false;
  return Command::Cancel;
}

}  // namespace spw
