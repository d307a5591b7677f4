// The drive bar of the file dialog, the free space and the re-reading of a
// drive's current directory.
#include <algorithm>
#include <string>

#include "platform/dos_drives.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/file_dialog.h"
#include "program/file_dialog_state.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw::filedialog {

using toolkit::fillArea;
using toolkit::lineIn;
using toolkit::PointerHidden;

namespace {

constexpr uint8_t kBlack = 0, kDark = 1, kMid = 2, kGrey = 3, kFace = 4, kLight = 5, kLamp = 11, kWhite = 15;

// Drives count from 1, and the buttons stand 50 pixels apart: drive 1 starts at box left + 16,
// drive 9 at + 416.
int buttonX(State& s, int drive) {
  return s.box.left + 50 * drive - 34;
}

// The current drive may lie beyond I. It then has no button, and its number would be out of range
// for drivePresent.
bool isBarDrive(char letter) {
  return letter >= 'A' && letter <= 'I';
}

// Commands that belong to another part or to the whole dialog. KeyDriveChosen and 0 are not among
// them, so the bar keeps the focus after a choice and after a key it does not know.
bool endsBar(uint8_t command) {
  switch (command) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case 'd':
    case 'h':
    case 'm':
    case 'p':
    case 'v':
    case 'x':
    case KeyPrevField:
    case KeyLeftDriveBar:
      return true;
    default:
      return false;
  }
}

// The drive a Left or Right arrow leads to from the current one.
int neighbour(State& s, char current, int step) {
  // From C with D and E missing, a step to the right goes 4, 5, 6 and stops at F. From K a step to
  // the left gives 10, which is brought down to 9. The search stops at 1 and 9 without testing
  // whether they are present; chooseDrive turns down a missing one.
  int candidate = current - 'A' + 1 + step;
  if (step < 0 && candidate > 9) candidate = 9;
  while (candidate > 1 && candidate < 9 && !s.drivePresent[candidate]) candidate += step;
  return candidate;
}

void markDrive(Toolkit& ui, State& s, char letter, uint8_t lamp, uint8_t text) {
  if (!isBarDrive(letter)) return;
  PointerHidden hidden(ui);
  drawDriveLamp(ui, s, letter - 'A' + 1, lamp);
  drawDriveLetter(ui, s, letter - 'A' + 1, text);
}

void chooseDrive(Toolkit& ui, State& s, int candidate) {
  if (candidate < 1 || candidate > 9 || !s.drivePresent[candidate]) return;
  const char letter = static_cast<char>('A' + candidate - 1);
  const char current = ui.system.drives().currentDrive();
  if (letter != current) {
    // The lamp moves before the drive is tested, so the question about a drive that is not ready
    // appears with that drive marked. A refusal moves the lamp back and leaves the current drive
    // unchanged.
    markDrive(ui, s, current, kMid, kBlack);
    markDrive(ui, s, letter, kLamp, kWhite);
    const bool ready = askUntilReady(ui, s, letter);
    if (ui.exitRequested) return;
    if (!ready) {
      markDrive(ui, s, letter, kMid, kBlack);
      markDrive(ui, s, current, kLamp, kWhite);
    } else {
      ui.system.drives().changeDrive(letter);
      // The name was meant for the former drive's directory and is dropped along with the record
      // of what was last written.
      s.program->workFileName.clear();
      s.lastNameWritten.clear();
      if (s.mode != FileDialogMode::Load) showFreeSpace(ui, s);
    }
  }
  // Also reached when the current drive is chosen again or the new one was refused; without force,
  // rereadDirectory decides whether there is anything to do.
  rereadDirectory(ui, s, false);
}

// Gives the command for a key and sets candidate only together with KeyDriveChosen. A result of 0
// keeps the bar's loop running.
uint8_t barKey(Toolkit& ui, State& s, uint8_t key, int& candidate) {
  const char current = ui.system.drives().currentDrive();
  if (key == 0) {
    // The scan code after a zero must be fetched here, or the next read would take it for an
    // ordinary key.
    const uint8_t scan = ui.system.readKey();
    switch (scan) {
      case kScanLeft:
        if (current < 'B') return 0;
        candidate = neighbour(s, current, -1);
        return KeyDriveChosen;
      case kScanRight:
        if (current > 'H') return 0;
        candidate = neighbour(s, current, 1);
        return KeyDriveChosen;
      default:
        return dialogHotKey(scan, 'l');
    }
  }
  if (key >= 'A' && key <= 'I') {
    candidate = key - 'A' + 1;
    return KeyDriveChosen;
  }
  if (key == 'O') return kKeyEnter;
  if (key == '?') return 'h';
  return key;
}

}  // namespace

void drawDriveLamp(Toolkit& ui, State& s, int drive, uint8_t colour) {
  const int x = buttonX(s, drive), y = s.box.top + 44;
  fillArea(ui, {x + 23, y + 4, x + 26, y + 5}, colour);
}

// The letter is placed 34 pixels from the button's left edge, past its last column at 30.
void drawDriveLetter(Toolkit& ui, State& s, int drive, uint8_t colour) {
  setBodyText(ui);
  ui.screen().setColor(colour);
  drawBoldText(ui, s.box.left + 50 * drive, s.box.top + 50,
               std::string(1, static_cast<char>('A' + drive - 1)));
}

void drawDriveButtons(Toolkit& ui, State& s) {
  for (int drive = 1; drive <= 9; ++drive) {
    if (!s.drivePresent[drive]) continue;
    const int x = buttonX(s, drive), y = s.box.top + 44;
    fillArea(ui, {x, y, x + 30, y + 15}, kFace);
    fillArea(ui, {x, y, x + 30, y + 1}, kLight);
    fillArea(ui, {x, y, x + 1, y + 15}, kLight);
    fillArea(ui, {x, y + 14, x + 30, y + 15}, kDark);
    fillArea(ui, {x + 29, y, x + 30, y + 15}, kDark);
    // Only the lamp shows the current drive here. The letters are drawn black, as white is kept
    // for the time the bar has the focus.
    const bool current = ui.system.drives().currentDrive() == 'A' + drive - 1;
    drawDriveLamp(ui, s, drive, current ? kLamp : kMid);
    if (drive == 1) {
      fillArea(ui, {x + 12, y + 5, x + 18, y + 11}, kMid);
      lineIn(ui, x + 3, y + 8, x + 26, y + 8, kDark);
      lineIn(ui, x + 3, y + 9, x + 26, y + 9, kDark);
    } else if (drive == 2) {
      fillArea(ui, {x + 13, y + 6, x + 17, y + 11}, kMid);
      lineIn(ui, x + 7, y + 8, x + 23, y + 8, kDark);
      lineIn(ui, x + 7, y + 9, x + 23, y + 9, kDark);
    } else {
      for (int dy : {8, 10, 12}) lineIn(ui, x + 3, y + dy, x + 26, y + dy, kMid);
    }
    drawDriveLetter(ui, s, drive, kBlack);
  }
}

// Tests a drive by asking for its free space and repeats the question until it answers or the user
// gives up. The figure stays in freeBytes for showFreeSpace; after a false result it is -1.
bool askUntilReady(Toolkit& ui, State& s, char letter) {
  s.freeBytes = ui.system.drives().freeBytes(letter);
  while (s.freeBytes == -1) {
    uint8_t answer = 0;
    {
      PointerHidden hidden(ui);
      answer = askOkCancel(ui, {s.cx - 160, s.box.top + 80, s.cx + 160, s.box.top + 225}, "Fehler",
                           "Laufwerk " + std::string(1, letter) + " ist nicht bereit !", "Neu versuchen ?");
    }
    setBodyText(ui);
    // Any answer other than Enter counts as giving up, as does a request to end the program.
    if (ui.exitRequested || answer != kKeyEnter) return false;
    s.freeBytes = ui.system.drives().freeBytes(letter);
  }
  return true;
}

void runDriveBar(Toolkit& ui, State& s) {
  s.focus = FocusDriveBar;
  markDrive(ui, s, ui.system.drives().currentDrive(), kLamp, kWhite);
  // A command left by the part that ran before could end the loop before the first key.
  s.command = 0;
  while (!endsBar(s.command)) {
    const uint8_t key = waitClickOrKey(ui);
    if (ui.mousePointer.buttons & 2) break;
    int candidate = 0;
    if (ui.mousePointer.buttons & 1) {
      const int x = ui.mousePointer.x;
      if (inside(driveBarArea(s), x, ui.mousePointer.y)) {
        // Each drive owns 50 pixels, starting 2 before its button. Box left + 14 to + 63 gives 1,
        // + 64 gives 2, and the area's right end at + 462 gives 498 / 50 = 9, so the result stays
        // within 1 to 9.
        candidate = (x - s.box.left + 36) / 50;
        s.command = KeyDriveChosen;
      } else {
        s.command = KeyLeftDriveBar;
      }
    } else {
      s.command = barKey(ui, s, key, candidate);
    }
    if (s.command == KeyDriveChosen) {
      chooseDrive(ui, s, candidate);
      // An end asked for during the drive question becomes the command 'x', which leaves the bar.
      if (ui.exitRequested) {
        s.command = 'x';
        break;
      }
      // A button still held would be read as another click on the same drive.
      if (ui.mousePointer.buttons & 1) waitRelease(ui);
    }
  }
  // Asked again because the choice may have changed the drive. Only the letter loses its focus
  // colour; the lamp stays lit.
  const char current = ui.system.drives().currentDrive();
  if (isBarDrive(current)) {
    PointerHidden hidden(ui);
    drawDriveLetter(ui, s, current - 'A' + 1, kBlack);
  }
}

void showFreeSpace(Toolkit& ui, State& s) {
  PointerHidden hidden(ui);
  ScreenCanvas& canvas = ui.screen();
  fillArea(ui, {s.box.right - 115, s.box.bottom - 160, s.box.right - 4, s.box.bottom - 135}, kGrey);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
  canvas.setColor(kBlack);
  // Below 10000 the bytes are shown as they are, "9999 Byte frei"; from there on in units of 1024,
  // so 20480 gives "20 kByte frei". freeBytes must come from an askUntilReady call for the current
  // drive, whose letter is printed below.
  const std::string amount =
      s.freeBytes >= 10000 ? std::to_string(s.freeBytes / 1024) + " k" : std::to_string(s.freeBytes) + " ";
  // Today's disks have seven-digit figures: a smaller size keeps them inside
  // the box.
  const std::string line = amount + "Byte frei";
  int size = 4;
  canvas.setTextStyle(TextFont::Small, size);
  while (size > 1 && canvas.textWidth(line) > 110) canvas.setTextStyle(TextFont::Small, --size);
  canvas.outTextXY(s.box.right - 115, s.box.bottom - 153, line);
  canvas.outTextXY(s.box.right - 115, s.box.bottom - 141,
                   "in Laufwerk " + std::string(1, ui.system.drives().currentDrive()));
  setBodyText(ui);
}

// Brings the directory line and both lists up to the current drive's directory. With force they
// are redrawn even when the directory seems unchanged.
void rereadDirectory(Toolkit& ui, State& s, bool force) {
  std::string directory;
  char drive = ui.system.drives().currentDrive();
  // A medium taken out between the choice and the reading: ask as the drive
  // bar does, and fall back to the drive the program started on.
  while (ui.system.drives().currentDirectory(drive, directory) != 0) {
    if (askUntilReady(ui, s, drive)) continue;
    if (ui.exitRequested) return;
    // The larger letter wins, so a start on A or B falls back to C, while a start on E stays E.
    const char fallback = std::max(
        'C', ui.system.drives().startDirectory().empty() ? 'C' : ui.system.drives().startDirectory()[0]);
    // Already on the drive to fall back to: the display stays as it is, and the loop cannot go
    // round for ever.
    if (fallback == drive) return;
    markDrive(ui, s, drive, kMid, kBlack);
    ui.system.drives().changeDrive(fallback);
    drive = fallback;
    // White belongs to the bar while it has the focus; otherwise the letter is black.
    markDrive(ui, s, drive, kLamp, s.focus == FocusDriveBar ? kWhite : kBlack);
  }
  if (directory.back() != '\\') directory += '\\';
  // An unchanged path saves the work only on C and D. On the other drives the lists are read again
  // even when the path is the same.
  if (!force && directory == s.shownDirectory && (drive == 'C' || drive == 'D')) return;
  PointerHidden hidden(ui);
  fillArea(ui, {s.box.left + 18, s.box.top + 71, s.box.right - 18, s.box.top + 90}, kGrey);
  s.shownDirectory = directory;
  // The closing backslash is removed for the change, "C:\BILDER\" to "C:\BILDER". A root such as
  // "C:\" has three characters and keeps it, since "C:" alone does not name the root.
  ui.system.drives().changeDirectory(directory.size() > 3 ? directory.substr(0, directory.size() - 1)
                                                          : directory);
  ui.screen().setColor(kBlack);
  drawGridText(ui, s.box.left + 26, s.box.top + 79, shownDirectoryText(s.shownDirectory));
  setBodyText(ui);
  readDirectoryLists(ui, s);
}

}  // namespace spw::filedialog
