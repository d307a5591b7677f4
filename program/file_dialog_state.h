// What the parts of the file dialog share while it is open: the box, the
// directory shown, the name being worked on, the focus and the two lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "program/file_dialog.h"
#include "ui/rect.h"
#include "ui/toolkit.h"

namespace spw::filedialog {

constexpr int FocusDriveBar = 1, FocusName = 2, FocusFileList = 3, FocusDirList = 4, FocusMask = 5;
constexpr uint8_t KeyLeftDriveBar = 254, KeyDriveChosen = 255;
constexpr size_t kNameFieldLength = 42;

// One list box: its sorted names and what is visible of them.
struct ListState {
  bool isFileList = true;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::vector<std::string> names;
  int first = 1;        // number of the first visible entry, from 1
  int selectedRow = 0;  // row of the selected entry; may lie outside 1..10
  int firstAtRedraw = 1;
  int thumbY = 0;
  int count() const { return static_cast<int>(names.size()); }
  int rowTop(int row) const { return y1 + 2 + 17 * (row - 1); }
};

struct State {
  FileDialogMode mode = FileDialogMode::Load;
  Rect box;
  int cx = 0;
  bool drivePresent[10] = {};  // 1..9 for A..I
  std::string shownDirectory;  // with the final backslash
  std::string nameText;        // what the name field holds when it is edited
  bool rebuildNameText = true;
  bool keepSuggestedName = false;
  std::string lastNameWritten;
  int64_t freeBytes = -1;
  std::string suggestedExtension;
  int focus = FocusName;
  uint8_t command = kKeyTab;
  ListState files, dirs;
  std::string chosenDirectory;
  // The row of each list drawn highlighted on the screen, 0 for none; kept
  // apart from the selected row, which may lie outside the box.
  std::array<int, 2> litRows{};
  ProgramState* program = nullptr;  // the file names it works on, while it is open
};

// Where a click reaches a part: the dialog's hot spot for it, and the part's
// own test of a click that leaves it.
Rect driveBarArea(State& s);
Rect nameFieldArea(State& s);
Rect maskFieldArea(State& s);
Rect listArea(const ListState& list);

// The command of a hot key of the dialog (Alt-L, Alt-P, Alt-D, Alt-V, Alt-M,
// F1, Alt-X, Alt-F4, Shift-Tab), 0 for other keys and for the own key of
// the part that has the focus.
uint8_t dialogHotKey(uint8_t scan, uint8_t ownKey);

// The text of the name field for a directory and a name: a directory too
// long to leave room for a name shows its drive, "...\" and the longest
// tail of whole directory names that does.
std::string shownDirectoryText(const std::string& directory);
// Draws text in 10-pixel cells, character k centred at x + 10 (k - 1).
void drawGridText(Toolkit& ui, int x, int y, const std::string& text);
// The name field's text drawn anew: directory and working name.
void redrawNameField(Toolkit& ui, State& s);

// The OK, Abbruch and Hilfe buttons.
ButtonRow buttonRow(State& s);
// Runs the parts from the focus until OK, Abbruch, Hilfe or the end of the
// program; the command that ended it stays in the state.
void runDialogParts(Toolkit& ui, State& s);

// The lists.
void readDirectoryLists(Toolkit& ui, State& s);
bool findFileEntry(State& s, const std::string& name);
void drawListRow(Toolkit& ui, State& s, ListState& list, int row, bool selected);
void runFileList(Toolkit& ui, State& s);
void runDirList(Toolkit& ui, State& s);
void freeLists(State& s);

// The other parts.
// A click outside area leaves the field.
uint8_t editLineField(Toolkit& ui, int x, int y, int xr, const Rect& area, std::string& text, size_t maxLen);
// In the save and print modes a name that is no DOS name (an empty base, a
// blank, a second point) is refused before anything is written, with the
// question of a path that cannot be used; Ok goes back into the name field
// with `kept`, or with the text typed when that is empty. True when the
// name was refused.
bool refuseNoDosName(Toolkit& ui, State& s, const std::string& name, const std::string& kept = "");
void runDriveBar(Toolkit& ui, State& s);
void runNameField(Toolkit& ui, State& s);
void runMaskField(Toolkit& ui, State& s);
void rereadDirectory(Toolkit& ui, State& s, bool force);
void showFreeSpace(Toolkit& ui, State& s);
void drawDriveLamp(Toolkit& ui, State& s, int drive, uint8_t colour);
void drawDriveLetter(Toolkit& ui, State& s, int drive, uint8_t colour);
// Asks until the drive is ready or the user gives up; false then (also on
// Alt-X, with the end of the program asked for).
bool askUntilReady(Toolkit& ui, State& s, char letter);

}  // namespace spw::filedialog
