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

namespace filedialog {

using toolkit::fillArea;
using toolkit::lineIn;
using toolkit::PointerHidden;

void drawDriveButtons(Toolkit& ui, State& s);

Rect driveBarArea(State& s) {
  const Rect& b = s.box;
  return {b.left + 14, b.top + 41, b.left + 462, b.top + 62};
}

Rect nameFieldArea(State& s) {
  const Rect& b = s.box;
  return {b.left + 13, b.top + 67, b.right - 14, b.top + 95};
}

Rect maskFieldArea(State& s) {
  const Rect& b = s.box;
  return {b.right - 120, b.top + 102, b.right - 14, b.top + 144};
}

// Three pixels wider than the list on the sides and below, and 19 higher at the top, so the label
// above the list belongs to it: the list starts at box top + 120, this area at + 101, the label at
// + 104.
Rect listArea(const ListState& list) {
  return {list.x1 - 3, list.y1 - 19, list.x2 + 3, list.y2 + 3};
}

// Turns a scan code into the command letter that the parts of the dialog share. ownKey is the
// letter of the part that asks: the drive bar passes 'l', so Alt-L pressed there gives 0, as an
// unknown key does, and the bar simply goes on.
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

void drawTitle(Toolkit& ui, State& s) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(5, 2, 7, 4);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  const char* title = s.mode == FileDialogMode::Load        ? "Bild laden"
                      : s.mode == FileDialogMode::PrintFile ? "Druckdateiname"
                                                            : "Bild speichern";
  const char* format = s.program->saveAsPcx ? "(PCX-Format)" : "(SPW-Format)";
  int x = s.cx, formatX = s.cx + 110;
  if (s.mode == FileDialogMode::Save) {
    // Title and format side by side, centred together by the font's widths.
    const int titleWidth = canvas.textWidth(title);
    // textWidth measures in the size that is set, so the format is measured in its own smaller
    // size and the title's size is set again before the title is drawn.
    canvas.setUserCharSize(3, 2, 2, 2);
    const int formatWidth = canvas.textWidth(format);
    canvas.setUserCharSize(5, 2, 7, 4);
    // Both texts are drawn around their centres. With widths 120 and 80 the pair takes 208 pixels:
    // left is cx - 104, the title's centre cx - 44 and the format's cx + 64, which leaves the 8
    // pixel gap from cx + 16 to cx + 24.
    const int left = s.cx - (titleWidth + 8 + formatWidth) / 2;
    x = left + titleWidth / 2;
    formatX = left + titleWidth + 8 + formatWidth / 2;
  }
  // Lower letters two rows lower, as drawDialogTitle draws every title.
  canvas.setColor(ui.appConfig.titleShadow);
  // The shadow goes first, two pixels right and one down, so that the title covers it.
  drawBoldText(ui, x + 2, s.box.top + 15, title);
  canvas.setColor(ui.appConfig.titleColour);
  drawBoldText(ui, x, s.box.top + 14, title);
  if (s.mode == FileDialogMode::Save) {
    canvas.setUserCharSize(3, 2, 2, 2);
    canvas.setColor(ui.appConfig.titleShadow);
    canvas.outTextXY(formatX + 1, s.box.top + 18, format);
    canvas.setColor(ui.appConfig.titleColour);
    canvas.outTextXY(formatX, s.box.top + 17, format);
  }
}

void drawLabel(Toolkit& ui, State& s, int x, const char* text) {
  ui.screen().setColor(kBlack);
  drawBoldText(ui, x, s.box.top + 104, text);
  // The underscore sits under the first letter and marks the key that goes with Alt: D, V and M
  // are the letters dialogHotKey knows for these labels.
  drawBoldText(ui, x, s.box.top + 106, "_");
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

// Fixes the geometry first, because the areas, the lists and the drive buttons are all measured
// from s.box. With maxX 639 and maxY 479 the box runs from (88, 49) to (550, 359) and cx is 319.
// The drive is not required to be ready here; checkDriveAtOpening sees to that afterwards.
void drawDialog(Toolkit& ui, State& s) {
  ScreenCanvas& canvas = ui.screen();
  s.box.left = canvas.maxX() / 2 - 231;
  s.box.right = s.box.left + 462;
  s.box.top = canvas.maxY() / 3 - 110;
  s.box.bottom = s.box.top + 310;
  s.cx = (s.box.left + s.box.right) / 2;
  s.files = listAt(true, s.box.left + 16, s.box.top + 120, s.box.left + 166, s.box.bottom - 15);
  s.dirs = listAt(false, s.box.left + 181, s.box.top + 120, s.box.left + 331, s.box.bottom - 15);
  // Must come before the background is saved, or the pointer would be saved with it and reappear
  // when the dialog closes.
  PointerHidden hidden(ui);
  saveAreaInThirds(ui, s.box);
  drawPanel(ui, s.box, 3, 5, 1);
  drawTitle(ui, s);
  lineIn(ui, s.box.left + 3, s.box.top + 30, s.box.right - 4, s.box.top + 30, kDark);
  lineIn(ui, s.box.left + 3, s.box.top + 31, s.box.right - 4, s.box.top + 31, kDark);
  lineIn(ui, s.box.left + 3, s.box.top + 32, s.box.right - 4, s.box.top + 32, kLight);
  lineIn(ui, s.box.left + 3, s.box.top + 33, s.box.right - 4, s.box.top + 33, kLight);
  setBodyText(ui);
  drawSunkenWell(ui, {s.box.left + 16, s.box.top + 69, s.box.right - 17, s.box.top + 92}, kGrey);
  drawLabel(ui, s, s.box.left + 16, "Datei:");
  drawSunkenWell(ui, {s.box.left + 16, s.box.top + 118, s.box.left + 166, s.box.bottom - 15}, kGrey);
  drawLabel(ui, s, s.box.left + 181, "Verzeichnis:");
  drawSunkenWell(ui, {s.box.left + 181, s.box.top + 118, s.box.left + 331, s.box.bottom - 15}, kGrey);
  drawLabel(ui, s, s.box.right - 117, "Maske:");
  drawSunkenWell(ui, {s.box.right - 117, s.box.top + 118, s.box.right - 17, s.box.top + 143}, kGrey);
  canvas.setColor(kBlack);
  drawBoldText(ui, s.box.right - 107, s.box.top + 130, "*.");
  drawGridText(ui, s.box.right - 87, s.box.top + 130, ui.appConfig.defaultExtension);
  drawButtonRow(ui, buttonRow(s));
  setBodyText(ui);

  std::string directory;
  // Drive 0 stands for the current one. When its directory cannot be read, the root of the drive
  // is shown instead, so the dialog still opens.
  if (ui.system.drives().currentDirectory(0, directory) != 0)
    directory = std::string(1, ui.system.drives().currentDrive()) + ":\\";
  // The shown directory ends in a backslash, which rereadDirectory relies on when it compares:
  // "C:\BILDER" gains one, "C:\" has it already.
  if (directory.back() != '\\') directory += '\\';
  s.shownDirectory = directory;
  canvas.setColor(kBlack);
  drawGridText(ui, s.box.left + 26, s.box.top + 79, shownDirectoryText(directory));
  setBodyText(ui);
  for (int drive = 1; drive <= 9; ++drive)
    s.drivePresent[drive] =
        drive <= 2 || ui.system.drives().totalBytes(static_cast<char>('A' + drive - 1)) != -1;
  drawDriveButtons(ui, s);
}

// The counterpart of drawDialog, to be called once for each drawing, as it puts back the
// background saved there.
void closeDialog(Toolkit& ui, State& s) {
  freeLists(s);
  PointerHidden hidden(ui);
  restoreAreaInThirds(ui, s.box);
}

// False when Alt-X ended the check; the dialog is closed then.
bool checkDriveAtOpening(Toolkit& ui, State& s) {
  // Kept to tell at the end whether the loop had to move to another drive.
  const char first = ui.system.drives().currentDrive();
  for (;;) {
    const char drive = ui.system.drives().currentDrive();
    const bool ready = askUntilReady(ui, s, drive);
    if (ui.exitRequested) {
      closeDialog(ui, s);
      return false;
    }
    if (ready) {
      // askUntilReady has just left the figure for this drive in freeBytes. Loading a picture
      // needs no free space, so it is not shown then.
      if (s.mode != FileDialogMode::Load) showFreeSpace(ui, s);
      break;
    }
    PointerHidden hidden(ui);
    if (drive >= 'A' && drive <= 'I') {
      drawDriveLamp(ui, s, drive - 'A' + 1, 2);
      drawDriveLetter(ui, s, drive - 'A' + 1, kBlack);
    }
    const std::string& start = ui.system.drives().startDirectory();
    // A start directory on D gives D; one on A or B, or none at all, gives C. The loop then checks
    // this drive in the same way and ends only with a ready drive or the end of the program.
    const char fallback = start.empty() || start[0] < 'C' ? 'C' : start[0];
    ui.system.drives().changeDrive(fallback);
    if (fallback >= 'A' && fallback <= 'I') drawDriveLamp(ui, s, fallback - 'A' + 1, 11);
  }
  // After a change of drive the directory line is out of date too, so it is redrawn along with the
  // lists. Otherwise drawDialog has written it already and only the lists are missing.
  if (ui.system.drives().currentDrive() != first)
    rereadDirectory(ui, s, true);
  else
    readDirectoryLists(ui, s);
  return true;
}

void setInitialFocus(Toolkit& ui, State& s) {
  // Up (read by the file list) brings a selected name below the list's last
  // row into view; Alt-P then goes on into the name field.
  const char up[2] = {0, static_cast<char>(kScanUp)};
  // A key without a character is stuffed as a zero byte and its scan code. The length is passed
  // explicitly because a text starting with zero would otherwise count as empty.
  if (s.mode == FileDialogMode::Load) {
    s.focus = FocusName;
    if (s.files.selectedRow > 10) stuffKeys(ui, std::string_view(up, 2));
  } else if (s.files.selectedRow < 11) {
    s.focus = FocusDriveBar;
  } else {
    s.focus = FocusName;
    const char upThenName[4] = {0, static_cast<char>(kScanUp), 0, static_cast<char>(kScanAltP)};
    stuffKeys(ui, std::string_view(upThenName, 4));
  }
  s.command = kKeyTab;
}

}  // namespace
}  // namespace filedialog

std::optional<std::string> runFileDialog(ProgramState& program, FileDialogMode mode) {
  using namespace filedialog;
  State& s = *program.fileDialog;
  s.program = &program;
  s.mode = mode;
  program.helpTopic = 1;
  // The dialog works on this copy. pictureFileName takes it over only on OK, so a cancelled dialog
  // leaves the picture's name as it was.
  program.workFileName = program.pictureFileName;
  s.keepSuggestedName = false;
  if (mode != FileDialogMode::Load) {
    // The ending includes its point: "BILD.PCX" gives ".PCX", and a name without a point gives an
    // empty ending.
    const size_t point = program.workFileName.rfind('.');
    s.suggestedExtension = point == std::string::npos ? "" : program.workFileName.substr(point);
    // The suggested name follows the format that will be written: with saveAsPcx off, "BILD.PCX"
    // becomes "BILD.SPW". Other endings and the names of print files stay as they are.
    if (mode == FileDialogMode::Save && point != std::string::npos) {
      const std::string base = program.workFileName.substr(0, point);
      if (s.suggestedExtension == ".PCX" && !program.saveAsPcx) program.workFileName = base + ".SPW";
      if (s.suggestedExtension == ".SPW" && program.saveAsPcx) program.workFileName = base + ".PCX";
    }
    s.keepSuggestedName = true;
  }
  // Comes before the drawing, which asks the drives for their directories and sizes.
  program.ui.system.drives().refreshDrives();
  const DialogEnd end = runDialogWithHelp(program, mode == FileDialogMode::Load ? 14 : 9, [&] {
    // Both are reset inside the callable, so that each opening of the dialog starts with the name
    // field unwritten.
    s.rebuildNameText = true;
    s.lastNameWritten.clear();
    drawDialog(program.ui, s);
    // No closeDialog on this path: the check has already closed the dialog, and a second call
    // would restore the background twice.
    if (!checkDriveAtOpening(program.ui, s)) return DialogEnd::Exit;
    setInitialFocus(program.ui, s);
    runDialogParts(program.ui, s);
    const DialogEnd left = program.ui.exitRequested ? DialogEnd::Exit : dialogEndOf(s.command);
    closeDialog(program.ui, s);
    if (left == DialogEnd::Ok) program.pictureFileName = program.workFileName;
    return left;
  });
  // Nothing is chosen when the dialog was left with Abbruch or for the end.
  if (end == DialogEnd::Cancel || program.ui.exitRequested) return std::nullopt;
  return program.workFileName;
}

}  // namespace spw
