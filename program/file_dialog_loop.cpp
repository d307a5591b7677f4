// The file dialog's loop: its parts run by the shared dialog loop, a
// click's part found in its hot spots, and OK, Abbruch and Hilfe confirmed
// before the dialog may end.
#include <memory>
#include <span>
#include <string>

#include "platform/dos_drives.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/file_dialog.h"
#include "program/file_dialog_state.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw::filedialog {

using toolkit::PointerHidden;

ButtonRow buttonRow(State& s) {
  ButtonRow row{s.box.right - 67,  s.box.bottom - 110, s.box.right - 67,
                s.box.bottom - 70, s.box.right - 67,   s.box.bottom - 30};
  row.reachX = 53;
  row.reachY = 16;
  return row;
}

namespace {

constexpr uint8_t kFocusKeys[6] = {0, 'l', 'p', 'd', 'v', 'm'};

bool targetExists(State& s, const std::string& name) {
  if (findFileEntry(s, name)) return true;
  std::unique_ptr<ByteSource> file;
  const int result = s.program->ui.system.drives().openForReading(name, file);
  return result != dosfault::kFileNotFound && result != dosfault::kPathNotFound;
}

void drawButton(Toolkit& ui, State& s, uint8_t command, bool pressed) {
  PointerHidden hidden(ui);
  drawRowButton(ui, buttonRow(s), command, pressed);
  setBodyText(ui);
}

// OK, Abbruch or Hilfe chosen: the checks before the dialog may end.
void confirm(Toolkit& ui, State& s) {
  const uint8_t chosen = ui.exitRequested ? kKeyEscape : s.command;
  drawButton(ui, s, chosen, true);
  showPointer(ui);
  if (ui.mousePointer.buttons & 1) waitRelease(ui);
  if (ui.exitRequested || s.command != kKeyEnter) return;
  if (s.program->workFileName.empty()) {
    s.command = kKeyTab;
    s.focus = FocusName;
    drawButton(ui, s, kKeyEnter, false);
    return;
  }
  // The name suggested, or kept after Abbruch at that question, may be none
  // that DOS can write.
  if (refuseNoDosName(ui, s, s.program->workFileName,
                      shownDirectoryText(s.shownDirectory) + s.program->workFileName)) {
    drawButton(ui, s, kKeyEnter, false);
    return;
  }
  if (s.mode != FileDialogMode::Load && targetExists(s, s.program->workFileName)) {
    uint8_t answer = 0;
    {
      PointerHidden hidden(ui);
      answer = askOkCancel(ui, {s.cx - 200, s.box.top + 80, s.cx + 200, s.box.top + 230}, "Hinweis",
                           "Datei '" + s.program->workFileName + "' bereits vorhanden !",
                           "Alte Datei \x81"
                           "berschreiben ?");
    }
    setBodyText(ui);
    if (ui.exitRequested) return;
    if (answer != kKeyEnter) {
      s.command = kKeyTab;
      s.focus = FocusDriveBar;
      drawButton(ui, s, kKeyEnter, false);
      return;
    }
  }
  if (s.mode == FileDialogMode::Save && !s.program->saveAsPcx) {
    const ScreenCanvas& canvas = ui.screen();
    const char drive = ui.system.drives().currentDrive();
    s.freeBytes = ui.system.drives().freeBytes(drive);
    const int64_t needed = int64_t{canvas.maxX()} * canvas.maxY() + 842 + 4095;
    if (s.freeBytes < needed) {
      {
        PointerHidden hidden(ui);
        showErrorBox(ui, {s.cx - 165, s.box.top + 80, s.cx + 165, s.box.top + 230},
                     "Auf Laufwerk " + std::string(1, drive) + " ist nicht mehr",
                     "genug Speicherplatz vorhanden !");
      }
      setBodyText(ui);
      s.command = kKeyTab;
      s.focus = 0;
      drawButton(ui, s, kKeyEnter, false);
    }
  }
}

bool endsDialog(uint8_t command) {
  return command == kKeyEnter || command == kKeyEscape || command == 'h';
}

// A part left with nothing to do next: the next key or click is waited for
// at once, without the pause a held button gets after a click beside the
// parts.
constexpr uint8_t KeyWaitAgain = 253;

// The parts as the shared dialog loop runs them: each leaves the command
// that comes next; OK, Abbruch, Hilfe and the end of the program are
// confirmed before the dialog may end.
class FileDialogSteps : public DialogSteps {
  Toolkit& ui_;
  State& s_;

 public:
  FileDialogSteps(Toolkit& ui, State& s) : ui_(ui), s_(s) {}
  bool actsDirectly(uint8_t command) const override {
    switch (command) {
      case kKeyTab:
      case kKeyEnter:
      case kKeyEscape:
      case 'd':
      case 'l':
      case 'm':
      case 'p':
      case 'v':
      case 'x':
      case KeyPrevField:
        return true;
      default:
        return false;
    }
  }

  uint8_t keyboardCommand(uint8_t key) override {
    if (key == 0) return dialogHotKey(ui_.system.readKey(), 0);
    if (key == '?' || key == 'H') return 'h';
    return key;
  }

  uint8_t clickCommand() const override {
    State& s = s_;
    const Rect& b = s.box;
    const HotSpot spots[] = {
        {driveBarArea(s_), 'l'},
        {nameFieldArea(s_), 'p'},
        {listArea(s.files), 'd'},
        {listArea(s.dirs), 'v'},
        // A row higher than the mask field takes its clicks.
        {{b.right - 120, b.top + 101, b.right - 14, b.top + 143}, 'm'},
    };
    return hotSpotKey(b, spots, buttonSpots(buttonRow(s_)), ui_.mousePointer.x, ui_.mousePointer.y);
  }

  std::span<const KeyAlias> aliases() const override {
    static constexpr KeyAlias kAliases[] = {{'A', kKeyEscape}, {'O', kKeyEnter}};
    return kAliases;
  }

  // The next wait sees the right button and gives Abbruch, confirmed.
  bool rightButtonEndsStep() const override { return false; }

  uint8_t dispatch(uint8_t command) override {
    State& s = s_;
    s.command = command;
    if (s.command == kKeyTab || s.command == KeyPrevField) {
      s.focus = s.command == kKeyTab ? s.focus % 5 + 1 : (s.focus + 3) % 5 + 1;
      s.command = kFocusKeys[s.focus];
    }
    const bool partRan = runPart();
    if (ui_.exitRequested || endsDialog(s.command)) {
      confirm(ui_, s_);
      setBodyText(ui_);
    }
    return partRan && s.command == 0 ? KeyWaitAgain : s.command;
  }

 private:
  // False when the command names no part.
  bool runPart() {
    State& s = s_;
    switch (s.command) {
      case 'l':
        runDriveBar(ui_, s_);
        return true;
      case 'p':
        runNameField(ui_, s_);
        return true;
      case 'd':
        runFileList(ui_, s_);
        return true;
      case 'v':
        runDirList(ui_, s_);
        if (s.command == kKeyEnter) {
          // Enter in the directory list changes into the directory, not OK.
          if (!s.dirs.names.empty()) {
            if (ui_.system.drives().changeDirectory(s.chosenDirectory) != 0) errorBeep(ui_);
            rereadDirectory(ui_, s_, false);
          }
          s.focus -= 1;
          s.command = kKeyTab;
          ui_.mousePointer.buttons = 0;
        }
        return true;
      case 'm':
        runMaskField(ui_, s_);
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void runDialogParts(Toolkit& ui, State& s) {
  showPointer(ui);
  waitRelease(ui);
  FileDialogSteps steps(ui, s);
  runDialogLoop(ui, steps);
}

}  // namespace spw::filedialog
