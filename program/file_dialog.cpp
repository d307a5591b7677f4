// The file dialog: drawn, its drive checked, its parts run (see
// file_dialog_loop.cpp), closed, and the name taken or the help shown.
#include "program/file_dialog.h"

#include <string>

#include "config/app_config.h"
#include "platform/dos_drives.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/file_dialog_state.h"
#include "program/help_viewer.h"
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
  // Up (read by the file list) brings a selected name below the list's last
  // row into view; Alt-P then goes on into the name field.
  const char up[2] = {0, static_cast<char>(kScanUp)};
  if (s.mode == FileDialogMode::Load) {
    s.focus = FocusName;
    if (s.files.selectedRow > 10) stuffKeys(std::string_view(up, 2));
  } else if (s.files.selectedRow < 11) {
    s.focus = FocusDriveBar;
  } else {
    s.focus = FocusName;
    const char upThenName[4] = {0, static_cast<char>(kScanUp), 0, static_cast<char>(kScanAltP)};
    stuffKeys(std::string_view(upThenName, 4));
  }
  pendingCommand = CmdNone;
  s.command = kKeyTab;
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
  runDialogWithHelp(mode == FileDialogMode::Load ? 14 : 9, [&s] {
    s.rebuildNameText = true;
    s.lastNameWritten.clear();
    drawDialog();
    if (!checkDriveAtOpening()) return DialogEnd::Exit;
    setInitialFocus();
    runDialogParts();
    const DialogEnd end = pendingCommand == CmdExit ? DialogEnd::Exit : dialogEndOf(s.command);
    closeDialog();
    if (end == DialogEnd::Cancel) pendingCommand = CmdCancel;
    if (end == DialogEnd::Ok) pictureFileName = workFileName;
    return end;
  });
}

}  // namespace spw
