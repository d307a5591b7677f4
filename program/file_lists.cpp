// The file list and the directory list of the file dialog: read from the
// drive, sorted once, drawn ten rows at a time and scrolled by keys, arrows
// and the thumb.
#include <algorithm>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "platform/dos_drives.h"
#include "platform/keys.h"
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

constexpr uint8_t kBlack = 0, kGrey = 3, kLight = 5, kWhite = 15;
// The scroll arithmetic below also writes this count out as 9, 10 and 11, so those numbers must
// change along with it.
constexpr int kRows = 10;

// Gives the row now drawn highlighted, 0 for none. It can differ from selectedRow, which may lie
// outside the window; drawListRow keeps it in step with the screen.
int& lit(State& s, const ListState& list) {
  return s.litRows[list.isFileList ? 0 : 1];
}

// Every error number of a search, in the box's top left corner.
void reportSearchEnd(Toolkit& ui, State& s, int result, int beeps) {
  if (result == dosfault::kNoMoreFiles) return;
  for (int i = 0; i < beeps; ++i) errorBeep(ui);
  PointerHidden hidden(ui);
  ui.screen().setColor(kBlack);
  drawBoldText(ui, s.box.left + 4, s.box.top + 10, std::to_string(result));
}

std::vector<std::string> searchNames(Toolkit& ui, State& s, const std::string& pattern, bool directories,
                                     int beeps) {
  std::vector<DosEntry> found;
  // Each list is counted on its own: many files never cut the directories.
  const int result = directories ? ui.system.drives().searchDirectories(pattern, found)
                                 : ui.system.drives().search(pattern, false, found);
  std::vector<std::string> names;
  // Entries of the other kind are dropped here. Names found before an error are still returned.
  for (const DosEntry& entry : found)
    if (entry.directory == directories) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  reportSearchEnd(ui, s, result, beeps);
  return names;
}

// Maps first onto the track: 1 gives y1 + 30, and count() - 9, the last full page, gives y2 - 28.
// With 30 entries, a travel of 120 and first 11 the thumb lands at 10 * 120 / 20 + y1 + 30 = y1 +
// 90. Needs more than ten entries, as exactly ten would divide by zero.
int thumbFor(const ListState& list) {
  const int64_t travel = list.y2 - list.y1 - 58;
  return static_cast<int>((list.first - 1) * travel / (list.count() - 10)) + list.y1 + 30;
}

void drawThumb(Toolkit& ui, ListState& list) {
  if (list.count() <= kRows) return;
  // Kept because listClick measures a press against it to tell a grab from a jump.
  list.thumbY = thumbFor(list);
  drawScrollThumb(ui, list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
}

void drawWholeList(Toolkit& ui, State& s, ListState& list, bool selectedShown) {
  fillArea(ui, {list.x1 + 2, list.y1 + 2, list.x2 - 2, list.y2 - 2}, kGrey);
  lit(s, list) = 0;
  for (int row = 1; row <= std::min(kRows, list.count()); ++row)
    drawListRow(ui, s, list, row, selectedShown && row == list.selectedRow);
  if (list.count() > kRows) {
    drawScrollBar(ui, list.x1 + 126, list.y1 + 2, list.y2 - 2);
    // The top position is right for first == 1, which readDirectoryLists sets before both of its
    // calls.
    list.thumbY = list.y1 + 30;
    drawScrollThumb(ui, list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
  }
}

// selectedRow may fail this test: the arrows and the thumb keep the selected entry and let its row
// run out of the window.
bool inRows(int row) {
  return row >= 1 && row <= kRows;
}

// After a change of first: a step of one moves nine rows as one block and
// draws only the row that comes in.
void redrawList(Toolkit& ui, State& s, ListState& list) {
  PointerHidden hidden(ui);
  ScreenCanvas& canvas = ui.screen();
  const int step = list.first - list.firstAtRedraw;
  const int left = list.x1 + 4, right = list.x2 - 29;
  int& shown = lit(s, list);
  if ((step == 1 || step == -1) && list.count() > kRows) {
    // For a step of 1, rows 2 to 10 move up by 17 pixels, the height of a row; for -1, rows 1 to 9
    // move down by as much.
    const int top = list.rowTop(step == 1 ? 2 : 1), bottom = list.rowTop(step == 1 ? 10 : 9) + 16;
    std::vector<uint8_t> block(ScreenCanvas::imageSize(left, top, right, bottom));
    canvas.getImage(left, top, right, bottom, block.data());
    canvas.putImage(left, top - 17 * step, block.data());
    // The highlight travels with the block: row 5 lit and a step of 1 leaves it on row 4, and one
    // pushed out becomes 0. With nothing lit, a step of -1 turns 0 into 1, which is set back below
    // because row 1 is drawn fresh and unlit.
    shown = inRows(shown - step) ? shown - step : 0;
    if (step == 1 && shown == 10) shown = 0;
    if (step == -1 && shown == 1) shown = 0;
    drawListRow(ui, s, list, step == 1 ? 10 : 1, false);
  } else {
    shown = 0;
    for (int row = 1; row <= std::min(kRows, list.count()); ++row) drawListRow(ui, s, list, row, false);
  }
  // shown refers into s.litRows, so drawListRow changes it through lit. After an arrow step the
  // selection has shifted with the block and nothing is repainted. After Down at row 10 the old
  // highlight sits on row 9 and goes back to row 10, which also stores the new entry's name.
  if (shown != list.selectedRow) {
    if (inRows(shown)) drawListRow(ui, s, list, shown, false);
    if (inRows(list.selectedRow)) drawListRow(ui, s, list, list.selectedRow, true);
  }
  drawThumb(ui, list);
  // The next call works out its step from this, so it must match what is now on the screen.
  list.firstAtRedraw = list.first;
}

void select(Toolkit& ui, State& s, ListState& list, int row) {
  PointerHidden hidden(ui);
  if (inRows(lit(s, list))) drawListRow(ui, s, list, lit(s, list), false);
  list.selectedRow = row;
  if (inRows(row)) drawListRow(ui, s, list, row, true);
}

// Scrolls so that the selected row is visible again: at the bottom when it
// lies below, at the top when above. True when it had to.
bool bringIntoView(Toolkit& ui, State& s, ListState& list) {
  // The selected entry, first + selectedRow - 1, stays the same: first 5 with row 13 is entry 17
  // and becomes first 8 with row 10.
  if (list.selectedRow > kRows) {
    list.first += list.selectedRow - kRows;
    list.selectedRow = kRows;
  } else if (list.selectedRow < 1) {
    list.first += list.selectedRow - 1;
    list.selectedRow = 1;
  } else {
    return false;
  }
  redrawList(ui, s, list);
  return true;
}

void keyUp(Toolkit& ui, State& s, ListState& list) {
  // A press that has to bring the selection back into view does just that and moves it no further.
  if (list.count() == 0 || bringIntoView(ui, s, list)) return;
  if (list.selectedRow >= 2) {
    select(ui, s, list, list.selectedRow - 1);
  } else if (list.first >= 2 && list.count() >= 11) {
    // selectedRow stays 1 while the window moves, so the selection passes to the entry before.
    --list.first;
    redrawList(ui, s, list);
  }
}

void keyDown(Toolkit& ui, State& s, ListState& list) {
  // Stops at the last entry, unless that entry is scrolled out of view and still has to be brought
  // back.
  if (list.first + list.selectedRow - 1 >= list.count() && inRows(list.selectedRow)) return;
  if (bringIntoView(ui, s, list)) return;
  if (list.selectedRow <= 9) {
    select(ui, s, list, list.selectedRow + 1);
  } else if (list.first <= list.count() - 10) {
    ++list.first;
    redrawList(ui, s, list);
  }
}

void keyHome(Toolkit& ui, State& s, ListState& list) {
  if (list.first > 1) {
    list.first = 1;
    list.selectedRow = 1;
    redrawList(ui, s, list);
  } else if (list.count() > 0) {
    select(ui, s, list, 1);
  }
}

void keyEnd(Toolkit& ui, State& s, ListState& list) {
  if (list.count() == 0) return;
  if (list.count() <= kRows) {
    select(ui, s, list, list.count());
  } else if (list.first < list.count() - 9) {
    // With 25 entries first becomes 16, so the ten rows show entries 16 to 25.
    list.first = list.count() - 9;
    list.selectedRow = kRows;
    redrawList(ui, s, list);
  } else {
    select(ui, s, list, kRows);
  }
}

void keyPageUp(Toolkit& ui, State& s, ListState& list) {
  if (list.count() == 0 || bringIntoView(ui, s, list)) return;
  if (list.first <= 1) {
    select(ui, s, list, 1);
    return;
  }
  // selectedRow is left alone, so the selection moves with the page: first 25 becomes 15, and 7
  // becomes 1.
  list.first = list.first <= 10 ? 1 : list.first - 10;
  redrawList(ui, s, list);
}

void keyPageDown(Toolkit& ui, State& s, ListState& list) {
  if (list.first + list.selectedRow - 1 >= list.count() && inRows(list.selectedRow)) return;
  if (bringIntoView(ui, s, list)) return;
  if (list.count() >= 11) {
    if (list.first < list.count() - 9) {
      // With 25 entries first runs 1, 11, 16: the last jump is cut short so that the window stays
      // full.
      list.first = std::min(list.first + 10, list.count() - 9);
      redrawList(ui, s, list);
    } else {
      select(ui, s, list, kRows);
    }
  } else {
    select(ui, s, list, list.count());
  }
}

// The first of a list for a thumb at the pointer's y.
int firstForThumb(const ListState& list, int y) {
  // With 30 entries and y2 - y1 - 58 = 120, a pointer at y1 + 84 gives p = 60 and 60 * 20 / 120 +
  // 1 = 11. Anything above y1 + 24 gives 1, and the cap below keeps ten entries in the window.
  const int64_t p = std::max(0, y - list.y1 - 24);
  const int64_t first = p * (list.count() - 10) / (list.y2 - list.y1 - 58) + 1;
  return static_cast<int>(std::min<int64_t>(first, list.count() - 9));
}

void moveFirstTo(Toolkit& ui, State& s, ListState& list, int newFirst) {
  if (newFirst == list.first) return;
  // Keeps the same entry selected: going from first 1 with row 3 to first 11 gives row -7, which
  // is still entry 3.
  list.selectedRow += list.first - newFirst;
  list.first = newFirst;
  redrawList(ui, s, list);
}

// One arrow of the scroll bar, held: a step, a pause, then quick steps.
void holdArrow(Toolkit& ui, State& s, ListState& list, bool up) {
  const int cx = list.x2 - 14, cy = up ? list.y1 + 14 : list.y2 - 14;
  {
    PointerHidden hidden(ui);
    drawArrowButton(ui, cx, cy, 16, 16, true, up ? Arrow::Up : Arrow::Down);
  }
  System& system = ui.system;
  // The step comes before the first look at the button, so a short click still scrolls by one
  // entry.
  for (int repeat = 0;; ++repeat) {
    if (up && list.first > 1) {
      --list.first;
      ++list.selectedRow;
      redrawList(ui, s, list);
    } else if (!up && list.first <= list.count() - 10) {
      ++list.first;
      --list.selectedRow;
      redrawList(ui, s, list);
    }
    pollPointer(ui);
    if (ui.mousePointer.buttons == 0) break;
    // Milliseconds; the wait ends early when the button is released.
    const uint64_t until = system.millis() + (repeat == 0 ? 300 : 20);
    while (system.millis() < until && ui.mousePointer.buttons != 0) {
      system.waitForInput();
      pollPointer(ui);
    }
    if (ui.mousePointer.buttons == 0) break;
  }
  PointerHidden hidden(ui);
  drawArrowButton(ui, cx, cy, 16, 16, false, up ? Arrow::Up : Arrow::Down);
}

void dragThumb(Toolkit& ui, State& s, ListState& list) {
  // Set before the first drawing and cleared before the last, so that the flag holds for the whole
  // drag.
  ui.thumbDragged = true;
  {
    PointerHidden hidden(ui);
    drawScrollThumb(ui, list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
  }
  for (;;) {
    pollPointer(ui);
    if (ui.mousePointer.buttons == 0) break;
    moveFirstTo(ui, s, list, firstForThumb(list, ui.mousePointer.y));
    ui.system.waitForInput();
  }
  ui.thumbDragged = false;
  PointerHidden hidden(ui);
  drawScrollThumb(ui, list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
}

uint8_t listClick(Toolkit& ui, State& s, ListState& list) {
  const int x = ui.mousePointer.x, y = ui.mousePointer.y;
  if (!inside(listArea(list), x, y)) return KeyClickOutside;
  if (x < list.x2 - 25) {
    // Rows are 17 pixels high: y1 + 19 gives 33 / 17 = 1 and y1 + 20 gives 34 / 17 = 2. Clicks
    // below the last row count as row 10.
    const int row = y < list.y1 + 4 ? 0 : std::min(kRows, (y - list.y1 + 14) / 17);
    if (row > 0 && row != list.selectedRow && list.first + row - 1 <= list.count()) select(ui, s, list, row);
    if (row >= 1 && list.first + row - 1 <= list.count() && isDoubleClick(ui)) return kKeyEnter;
    return 0;
  }
  // With fewer than ten entries firstForThumb would give a first below 1, so the bar must not
  // react then.
  if (x < list.x2 - 5 && list.count() > kRows) {
    // The scroll bar's column: its arrows at the ends, the thumb's track between.
    const Rect upArrow{list.x2 - 25, list.y1 + 6, list.x2 - 6, list.y1 + 23};
    const Rect downArrow{list.x2 - 25, list.y2 - 23, list.x2 - 6, list.y2 - 5};
    const Rect track{list.x2 - 25, list.y1 + 24, list.x2 - 6, list.y2 - 24};
    if (inside(upArrow, x, y)) {
      holdArrow(ui, s, list, true);
    } else if (inside(downArrow, x, y)) {
      holdArrow(ui, s, list, false);
    } else if (inside(track, x, y)) {
      if (std::abs(y - list.thumbY) < 8) {
        dragThumb(ui, s, list);
      } else {
        moveFirstTo(ui, s, list, firstForThumb(list, y));
        // Without this wait, runList's loop would take the button still held as another click.
        waitRelease(ui);
      }
    }
    return 0;
  }
  waitRelease(ui);
  return 0;
}

uint8_t listKey(Toolkit& ui, State& s, ListState& list, uint8_t key) {
  // A 0 announces an extended key; its scan code is the next value to read, as with the DOS
  // keyboard functions.
  if (key == 0) {
    const uint8_t scan = ui.system.readKey();
    switch (scan) {
      case kScanUp:
        keyUp(ui, s, list);
        return 0;
      case kScanDown:
        keyDown(ui, s, list);
        return 0;
      case kScanHome:
        keyHome(ui, s, list);
        return 0;
      case kScanEnd:
        keyEnd(ui, s, list);
        return 0;
      case kScanPgUp:
        keyPageUp(ui, s, list);
        return 0;
      case kScanPgDn:
        keyPageDown(ui, s, list);
        return 0;
      default:
        // 'd' and 'v' are the lists' own letters, on which endsList does not leave the list in
        // question.
        return dialogHotKey(scan, list.isFileList ? 'd' : 'v');
    }
  }
  switch (key) {
    case 'A':
      return kKeyEscape;
    case 'H':
    case '?':
      return 'h';
    case 'O':
      return kKeyEnter;
    case kKeyEnter:
    case kKeyEscape:
    case kKeyTab:
      return key;
    default:
      return 0;
  }
}

bool endsList(const ListState& list, uint8_t command) {
  switch (command) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case 'h':
    case 'l':
    case 'm':
    case 'p':
    case 'x':
    case KeyPrevField:
    case KeyClickOutside:
      return true;
    case 'v':
      return list.isFileList;
    case 'd':
      return !list.isFileList;
    default:
      return false;
  }
}

void drawListLabel(Toolkit& ui, State& s, const ListState& list, uint8_t text, uint8_t underscore) {
  const int x = list.isFileList ? s.box.left + 16 : s.box.left + 181;
  PointerHidden hidden(ui);
  setBodyText(ui);
  ui.screen().setColor(text);
  drawBoldText(ui, x, s.box.top + 104, list.isFileList ? "Datei:" : "Verzeichnis:");
  ui.screen().setColor(underscore);
  drawBoldText(ui, x, s.box.top + 106, "_");
}

// The working name in the name field, when the list changed it.
void showChosenName(Toolkit& ui, State& s) {
  // Names passed over while more keys wait are not drawn; runList calls this again on later
  // rounds, so the last one still appears.
  if (ui.system.keyPressed() || s.program->workFileName == s.lastNameWritten) return;
  // The whole field anew: the old name's underscores lie below the rows of
  // its letters, and the directory's last letter reaches into the name's.
  redrawNameField(ui, s);
  s.lastNameWritten = s.program->workFileName;
}

void runList(Toolkit& ui, State& s, ListState& list) {
  s.focus = list.isFileList ? FocusFileList : FocusDirList;
  drawListLabel(ui, s, list, kWhite, kGrey);
  if (list.isFileList) {
    if (list.selectedRow < 1 && list.count() > 0) select(ui, s, list, 1);
    if (list.count() == 0) {
      // Both are emptied together, so showChosenName sees no change.
      s.program->workFileName.clear();
      s.lastNameWritten.clear();
    }
  } else {
    list.firstAtRedraw = list.first;
    // readDirectoryLists draws this list without a highlight; selecting here lights the row and
    // fills s.chosenDirectory.
    if (inRows(list.selectedRow) && list.first + list.selectedRow - 1 <= list.count())
      select(ui, s, list, list.selectedRow);
  }
  WheelReader wheel(ui.system);
  for (;;) {
    if (list.isFileList && ui.mousePointer.buttons == 0) showChosenName(ui, s);
    int steps = 0;
    const uint8_t key = waitClickKeyOrWheel(ui, steps);
    // Cleared on each round, so that leaving by the right button returns with 0.
    s.command = 0;
    if (steps != 0) {
      // A wheel step is a press of Up or Down.
      for (; steps > 0; --steps) keyUp(ui, s, list);
      for (; steps < 0; ++steps) keyDown(ui, s, list);
      continue;
    }
    if (ui.mousePointer.buttons & 2) break;
    if (ui.mousePointer.buttons & 1) {
      s.command = listClick(ui, s, list);
      // With the button still down the loop comes back to listClick, so dragging across the rows
      // moves the selection.
      if (s.command == 0 && ui.mousePointer.buttons != 0) ui.system.waitForInput();
    } else {
      s.command = listKey(ui, s, list, key);
    }
    if (endsList(list, s.command)) break;
  }
  drawListLabel(ui, s, list, kBlack, kBlack);
}

}  // namespace

// Lighting a row is also what chooses its entry: the name goes to workFileName or chosenDirectory.
// A caller that wants only the picture must pass false.
void drawListRow(Toolkit& ui, State& s, ListState& list, int row, bool selected) {
  // first 11 and row 3 give index 12, the thirteenth entry. A row without an entry changes
  // nothing, not even the lit row.
  const int index = list.first + row - 2;
  if (index < 0 || index >= list.count()) return;
  const int top = list.rowTop(row);
  fillArea(ui, {list.x1 + 4, top, list.x2 - 29, top + 16}, selected ? kLight : kGrey);
  lineIn(ui, list.x1 + 4, top - 1, list.x2 - 29, top - 1, kGrey);
  setBodyText(ui);
  ScreenCanvas& canvas = ui.screen();
  const std::string& name = list.names[static_cast<size_t>(index)];
  // Wide letters and the "~" of short names: narrower letters keep a long
  // name off the scroll bar. Our letters are also taller than a row: a
  // little lower ones keep an underscore above the next row.
  const int room = list.x2 - 29 - (list.x1 + 6);
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(6, 4, 5, 4);
  narrowToFit(ui, name, room, 6, 4, 5, 4);
  canvas.setColor(kBlack);
  drawBoldText(ui, list.x1 + 6, top + 7, name);
  setBodyText(ui);
  if (selected) {
    (list.isFileList ? s.program->workFileName : s.chosenDirectory) = list.names[static_cast<size_t>(index)];
    lit(s, list) = row;
  } else if (lit(s, list) == row) {
    lit(s, list) = 0;
  }
}

void freeLists(State& s) {
  // Swapping with an empty vector gives up the old storage, which clear() need not do.
  std::vector<std::string>().swap(s.files.names);
  std::vector<std::string>().swap(s.dirs.names);
  s.litRows = {0, 0};
}

bool findFileEntry(State& s, const std::string& name) {
  ListState& files = s.files;
  const auto at = std::find(files.names.begin(), files.names.end(), name);
  if (at == files.names.end()) return false;
  // The reverse of the index in drawListRow: index 12 with first 11 gives row 3. The row may lie
  // beyond 10, since first is not moved.
  files.selectedRow = static_cast<int>(at - files.names.begin()) + 1 - files.first + 1;
  return true;
}

void readDirectoryLists(Toolkit& ui, State& s) {
  freeLists(s);
  PointerHidden hidden(ui);
  s.files.names = searchNames(ui, s, s.shownDirectory + "*." + ui.appConfig.defaultExtension, false, 2);
  s.dirs.names = searchNames(ui, s, s.shownDirectory + "*.*", true, 3);

  ListState& files = s.files;
  // Must be set before findFileEntry, which counts its row from first.
  files.first = files.firstAtRedraw = 1;
  files.selectedRow = 0;
  // A name that is not in the directory is cleared, unless keepSuggestedName spares it; the flag
  // is used up by doing so.
  if (!findFileEntry(s, s.program->workFileName)) {
    if (s.keepSuggestedName)
      s.keepSuggestedName = false;
    else
      s.program->workFileName.clear();
  }
  if (!s.program->workFileName.empty()) redrawNameField(ui, s);
  s.lastNameWritten = s.program->workFileName;
  drawWholeList(ui, s, files, true);

  ListState& dirs = s.dirs;
  dirs.first = dirs.firstAtRedraw = 1;
  dirs.selectedRow = 1;
  // "." stands for the directory itself. Its slot becomes the entry for the root, and the
  // selection starts one row lower, normally on "..".
  if (!dirs.names.empty() && dirs.names[0] == ".") {
    dirs.names[0] = "\\";
    dirs.selectedRow = 2;
  }
  drawWholeList(ui, s, dirs, false);
}

void runFileList(Toolkit& ui, State& s) {
  runList(ui, s, s.files);
}
void runDirList(Toolkit& ui, State& s) {
  runList(ui, s, s.dirs);
}

}  // namespace spw::filedialog
