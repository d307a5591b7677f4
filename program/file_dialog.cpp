// The file dialog: drawn, its drive checked, its parts run one after the
// other by the command each leaves behind, and the name confirmed.
#include "program/file_dialog.h"

#include <memory>
#include <span>
#include <string>

#include "config/app_config.h"
#include "platform/dos_drives.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/file_dialog_state.h"
#include "program/help_viewer.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

std::string pictureFileName;
std::string workFileName;
bool saveAsPcx = false;

namespace filedialog {

using toolkit::fillArea;
using toolkit::lineIn;
using toolkit::PointerHidden;

void drawDriveButtons();

State& state() {
  static State s;
  return s;
}

Rect driveBarArea() {
  const Rect& b = state().box;
  return {b.left + 14, b.top + 41, b.left + 462, b.top + 62};
}

Rect nameFieldArea() {
  const Rect& b = state().box;
  return {b.left + 13, b.top + 67, b.right - 14, b.top + 95};
}

Rect maskFieldArea() {
  const Rect& b = state().box;
  return {b.right - 120, b.top + 102, b.right - 14, b.top + 144};
}

Rect listArea(const ListState& list) {
  return {list.x1 - 3, list.y1 - 19, list.x2 + 3, list.y2 + 3};
}

uint8_t dialogHotKey(uint8_t scan, uint8_t ownKey) {
  uint8_t command = 0;
  switch (scan) {
    case kScanAltL:
      command = 'l';
      break;
    case kScanAltP:
      command = 'p';
      break;
    case kScanAltD:
      command = 'd';
      break;
    case kScanAltV:
      command = 'v';
      break;
    case kScanAltM:
      command = 'm';
      break;
    case kScanF1:
      command = 'h';
      break;
    case kScanAltX:
    case kScanAltF4:
      command = 'x';
      break;
    case kScanShiftTab:
      command = KeyPrevField;
      break;
    default:
      break;
  }
  return command == ownKey ? 0 : command;
}

namespace {

constexpr uint8_t kBlack = 0, kDark = 1, kGrey = 3, kLight = 5;

constexpr uint8_t kFocusKeys[6] = {0, 'l', 'p', 'd', 'v', 'm'};

ButtonRow buttonRow() {
  const State& s = state();
  ButtonRow row{s.box.right - 67,  s.box.bottom - 110, s.box.right - 67,
                s.box.bottom - 70, s.box.right - 67,   s.box.bottom - 30};
  row.reachX = 53;
  row.reachY = 16;
  return row;
}

void drawTitle() {
  const State& s = state();
  ScreenCanvas& canvas = screen();
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(5, 2, 7, 4);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  const char* title = s.mode == FileDialogMode::Load        ? "Bild laden"
                      : s.mode == FileDialogMode::PrintFile ? "Druckdateiname"
                                                            : "Bild speichern";
  const char* format = saveAsPcx ? "(PCX-Format)" : "(SPW-Format)";
  int x = s.cx, formatX = s.cx + 110;
  if (s.mode == FileDialogMode::Save) {
    // Title and format side by side, centred together by the font's widths.
    const int titleWidth = canvas.textWidth(title);
    canvas.setUserCharSize(3, 2, 2, 2);
    const int formatWidth = canvas.textWidth(format);
    canvas.setUserCharSize(5, 2, 7, 4);
    const int left = s.cx - (titleWidth + 8 + formatWidth) / 2;
    x = left + titleWidth / 2;
    formatX = left + titleWidth + 8 + formatWidth / 2;
  }
  // Lower letters two rows lower, as drawDialogTitle draws every title.
  canvas.setColor(appConfig.titleShadow);
  drawBoldText(x + 2, s.box.top + 15, title);
  canvas.setColor(appConfig.titleColour);
  drawBoldText(x, s.box.top + 14, title);
  if (s.mode == FileDialogMode::Save) {
    canvas.setUserCharSize(3, 2, 2, 2);
    canvas.setColor(appConfig.titleShadow);
    canvas.outTextXY(formatX + 1, s.box.top + 18, format);
    canvas.setColor(appConfig.titleColour);
    canvas.outTextXY(formatX, s.box.top + 17, format);
  }
}

void drawLabel(int x, const char* text) {
  const State& s = state();
  screen().setColor(kBlack);
  drawBoldText(x, s.box.top + 104, text);
  drawBoldText(x, s.box.top + 106, "_");
}

ListState listAt(bool isFileList, int x1, int y1, int x2, int y2) {
  ListState list;
  list.isFileList = isFileList;
  list.x1 = x1;
  list.y1 = y1;
  list.x2 = x2;
  list.y2 = y2;
  return list;
}

void drawDialog() {
  State& s = state();
  ScreenCanvas& canvas = screen();
  s.box.left = canvas.maxX() / 2 - 231;
  s.box.right = s.box.left + 462;
  s.box.top = canvas.maxY() / 3 - 110;
  s.box.bottom = s.box.top + 310;
  s.cx = (s.box.left + s.box.right) / 2;
  s.files = listAt(true, s.box.left + 16, s.box.top + 120, s.box.left + 166, s.box.bottom - 15);
  s.dirs = listAt(false, s.box.left + 181, s.box.top + 120, s.box.left + 331, s.box.bottom - 15);
  PointerHidden hidden;
  saveAreaInThirds(s.box);
  drawPanel(s.box, 3, 5, 1);
  drawTitle();
  lineIn(s.box.left + 3, s.box.top + 30, s.box.right - 4, s.box.top + 30, kDark);
  lineIn(s.box.left + 3, s.box.top + 31, s.box.right - 4, s.box.top + 31, kDark);
  lineIn(s.box.left + 3, s.box.top + 32, s.box.right - 4, s.box.top + 32, kLight);
  lineIn(s.box.left + 3, s.box.top + 33, s.box.right - 4, s.box.top + 33, kLight);
  setBodyText();
  drawSunkenWell({s.box.left + 16, s.box.top + 69, s.box.right - 17, s.box.top + 92}, kGrey);
  drawLabel(s.box.left + 16, "Datei:");
  drawSunkenWell({s.box.left + 16, s.box.top + 118, s.box.left + 166, s.box.bottom - 15}, kGrey);
  drawLabel(s.box.left + 181, "Verzeichnis:");
  drawSunkenWell({s.box.left + 181, s.box.top + 118, s.box.left + 331, s.box.bottom - 15}, kGrey);
  drawLabel(s.box.right - 117, "Maske:");
  drawSunkenWell({s.box.right - 117, s.box.top + 118, s.box.right - 17, s.box.top + 143}, kGrey);
  canvas.setColor(kBlack);
  drawBoldText(s.box.right - 107, s.box.top + 130, "*.");
  drawGridText(s.box.right - 87, s.box.top + 130, appConfig.defaultExtension);
  drawButtonRow(buttonRow());
  setBodyText();

  std::string directory;
  if (dosDrives().currentDirectory(0, directory) != 0)
    directory = std::string(1, dosDrives().currentDrive()) + ":\\";
  if (directory.back() != '\\') directory += '\\';
  s.shownDirectory = directory;
  canvas.setColor(kBlack);
  drawGridText(s.box.left + 26, s.box.top + 79, shownDirectoryText(directory));
  setBodyText();
  for (int drive = 1; drive <= 9; ++drive)
    s.drivePresent[drive] = drive <= 2 || dosDrives().totalBytes(static_cast<char>('A' + drive - 1)) != -1;
  drawDriveButtons();
}

void closeDialog() {
  const State& s = state();
  freeLists();
  PointerHidden hidden;
  restoreAreaInThirds(s.box);
}

// False when Alt-X ended the check; the dialog is closed then.
bool checkDriveAtOpening() {
  State& s = state();
  const char first = dosDrives().currentDrive();
  for (;;) {
    const char drive = dosDrives().currentDrive();
    const bool ready = askUntilReady(drive);
    if (pendingCommand == CmdExit) {
      closeDialog();
      return false;
    }
    if (ready) {
      if (s.mode != FileDialogMode::Load) showFreeSpace();
      break;
    }
    PointerHidden hidden;
    if (drive >= 'A' && drive <= 'I') {
      drawDriveLamp(drive - 'A' + 1, 2);
      drawDriveLetter(drive - 'A' + 1, kBlack);
    }
    const std::string& start = dosDrives().startDirectory();
    const char fallback = start.empty() || start[0] < 'C' ? 'C' : start[0];
    dosDrives().changeDrive(fallback);
    if (fallback >= 'A' && fallback <= 'I') drawDriveLamp(fallback - 'A' + 1, 11);
  }
  if (dosDrives().currentDrive() != first)
    rereadDirectory(true);
  else
    readDirectoryLists();
  return true;
}

void setInitialFocus() {
  State& s = state();
  if (s.mode == FileDialogMode::Load) {
    s.focus = FocusName;
    if (s.files.selectedRow > 10) stuffKeys(std::string_view("\0\x48", 2));
  } else if (s.files.selectedRow < 11) {
    s.focus = FocusDriveBar;
  } else {
    s.focus = FocusName;
    stuffKeys(std::string_view("\0\x48\0\x19", 4));
  }
  pendingCommand = CmdNone;
  s.command = kKeyTab;
}

bool targetExists(const std::string& name) {
  if (findFileEntry(name)) return true;
  std::unique_ptr<ByteSource> file;
  const int result = dosDrives().openForReading(name, file);
  return result != dosfault::kFileNotFound && result != dosfault::kPathNotFound;
}

void drawButton(uint8_t command, bool pressed) {
  PointerHidden hidden;
  drawRowButton(buttonRow(), command, pressed);
  setBodyText();
}

// OK, Abbruch or Hilfe chosen: the checks before the dialog may end.
void confirm() {
  State& s = state();
  const uint8_t chosen = pendingCommand == CmdExit ? kKeyEscape : s.command;
  drawButton(chosen, true);
  showPointer();
  if (mousePointer.buttons & 1) waitRelease();
  if (pendingCommand == CmdExit || s.command != kKeyEnter) return;
  if (workFileName.empty()) {
    s.command = kKeyTab;
    s.focus = FocusName;
    drawButton(kKeyEnter, false);
    return;
  }
  // The name suggested, or kept after Abbruch at that question, may be none
  // that DOS can write.
  if (refuseNoDosName(workFileName, shownDirectoryText(s.shownDirectory) + workFileName)) {
    drawButton(kKeyEnter, false);
    return;
  }
  if (s.mode != FileDialogMode::Load && targetExists(workFileName)) {
    uint8_t answer = 0;
    {
      PointerHidden hidden;
      answer = askOkCancel({s.cx - 200, s.box.top + 80, s.cx + 200, s.box.top + 230}, "Hinweis",
                           "Datei '" + workFileName + "' bereits vorhanden !",
                           "Alte Datei \x81"
                           "berschreiben ?");
    }
    setBodyText();
    if (pendingCommand == CmdExit) return;
    if (answer != kKeyEnter) {
      s.command = kKeyTab;
      s.focus = FocusDriveBar;
      drawButton(kKeyEnter, false);
      return;
    }
  }
  if (s.mode == FileDialogMode::Save && !saveAsPcx) {
    const ScreenCanvas& canvas = screen();
    const char drive = dosDrives().currentDrive();
    s.freeBytes = dosDrives().freeBytes(drive);
    const int64_t needed = int64_t{canvas.maxX()} * canvas.maxY() + 842 + 4095;
    if (s.freeBytes < needed) {
      {
        PointerHidden hidden;
        showErrorBox({s.cx - 165, s.box.top + 80, s.cx + 165, s.box.top + 230},
                     "Auf Laufwerk " + std::string(1, drive) + " ist nicht mehr",
                     "genug Speicherplatz vorhanden !");
      }
      setBodyText();
      s.command = kKeyTab;
      s.focus = 0;
      drawButton(kKeyEnter, false);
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
 public:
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
    if (key == 0) return dialogHotKey(machine().readKey(), 0);
    if (key == '?' || key == 'H') return 'h';
    return key;
  }

  uint8_t clickCommand() const override {
    const State& s = state();
    const Rect& b = s.box;
    const HotSpot spots[] = {
        {driveBarArea(), 'l'},
        {nameFieldArea(), 'p'},
        {listArea(s.files), 'd'},
        {listArea(s.dirs), 'v'},
        // A row higher than the mask field takes its clicks.
        {{b.right - 120, b.top + 101, b.right - 14, b.top + 143}, 'm'},
    };
    return hotSpotKey(b, spots, buttonSpots(buttonRow()), mousePointer.x, mousePointer.y);
  }

  std::span<const KeyAlias> aliases() const override {
    static constexpr KeyAlias kAliases[] = {{'A', kKeyEscape}, {'O', kKeyEnter}};
    return kAliases;
  }

  // The next wait sees the right button and gives Abbruch, confirmed.
  bool rightButtonEndsStep() const override { return false; }

  uint8_t dispatch(uint8_t command) override {
    State& s = state();
    s.command = command;
    if (s.command == kKeyTab || s.command == KeyPrevField) {
      s.focus = s.command == kKeyTab ? s.focus % 5 + 1 : (s.focus + 3) % 5 + 1;
      s.command = kFocusKeys[s.focus];
    }
    const bool partRan = runPart();
    if (pendingCommand == CmdExit || endsDialog(s.command)) {
      confirm();
      setBodyText();
    }
    return partRan && s.command == 0 ? KeyWaitAgain : s.command;
  }

 private:
  // False when the command names no part.
  static bool runPart() {
    State& s = state();
    switch (s.command) {
      case 'l':
        runDriveBar();
        return true;
      case 'p':
        runNameField();
        return true;
      case 'd':
        runFileList();
        return true;
      case 'v':
        runDirList();
        if (s.command == kKeyEnter) {
          // Enter in the directory list changes into the directory, not OK.
          if (!s.dirs.names.empty()) {
            if (dosDrives().changeDirectory(s.chosenDirectory) != 0) errorBeep();
            rereadDirectory(false);
          }
          s.focus -= 1;
          s.command = kKeyTab;
          mousePointer.buttons = 0;
        }
        return true;
      case 'm':
        runMaskField();
        return true;
      default:
        return false;
    }
  }
};

// Runs the parts until OK, Abbruch, Hilfe or the end of the program.
void runLoop() {
  showPointer();
  waitRelease();
  FileDialogSteps steps;
  runDialogLoop(steps);
}

}  // namespace
}  // namespace filedialog

void runFileDialog(FileDialogMode mode) {
  using namespace filedialog;
  State& s = state();
  s.mode = mode;
  helpTopic = 1;
  workFileName = pictureFileName;
  s.keepSuggestedName = false;
  if (mode != FileDialogMode::Load) {
    const size_t point = workFileName.rfind('.');
    s.suggestedExtension = point == std::string::npos ? "" : workFileName.substr(point);
    if (mode == FileDialogMode::Save && point != std::string::npos) {
      const std::string base = workFileName.substr(0, point);
      if (s.suggestedExtension == ".PCX" && !saveAsPcx) workFileName = base + ".SPW";
      if (s.suggestedExtension == ".SPW" && saveAsPcx) workFileName = base + ".PCX";
    }
    s.keepSuggestedName = true;
  }
  dosDrives().refreshDrives();
  for (;;) {
    s.rebuildNameText = true;
    s.lastNameWritten.clear();
    drawDialog();
    if (!checkDriveAtOpening()) return;
    setInitialFocus();
    runLoop();
    const uint8_t command = pendingCommand == CmdExit ? 'x' : s.command;
    closeDialog();
    if (command == kKeyEscape) pendingCommand = CmdCancel;
    if (command == kKeyEnter) pictureFileName = workFileName;
    if (command != 'h') return;
    helpTopic = mode == FileDialogMode::Load ? 14 : 9;
    runHelpViewer();
    if (mousePointer.buttons & 2) {
      pendingCommand = CmdCancel;
      return;
    }
    if (pendingCommand == CmdExit) return;
  }
}

}  // namespace spw
