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
constexpr int kRows = 10;

// The row drawn highlighted on the screen, 0 for none; kept apart from the
// selected row, which may lie outside the box.
int litRow[2] = {0, 0};
int& lit(const ListState& list) {
  return litRow[list.isFileList ? 0 : 1];
}

// Every error number of a search, in the box's top left corner.
void reportSearchEnd(int result, int beeps) {
  if (result == dosfault::kNoMoreFiles) return;
  for (int i = 0; i < beeps; ++i) errorBeep();
  const State& s = state();
  PointerHidden hidden;
  screen().setColor(kBlack);
  drawBoldText(s.box.left + 4, s.box.top + 10, std::to_string(result));
}

std::vector<std::string> searchNames(const std::string& pattern, bool directories, int beeps) {
  std::vector<DosEntry> found;
  // Each list is counted on its own: many files never cut the directories.
  const int result =
      directories ? dosDrives().searchDirectories(pattern, found) : dosDrives().search(pattern, false, found);
  std::vector<std::string> names;
  for (const DosEntry& entry : found)
    if (entry.directory == directories) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  reportSearchEnd(result, beeps);
  return names;
}

int thumbFor(const ListState& list) {
  const int64_t travel = list.y2 - list.y1 - 58;
  return static_cast<int>((list.first - 1) * travel / (list.count() - 10)) + list.y1 + 30;
}

void drawThumb(ListState& list) {
  if (list.count() <= kRows) return;
  list.thumbY = thumbFor(list);
  drawScrollThumb(list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
}

void drawWholeList(ListState& list, bool selectedShown) {
  fillArea({list.x1 + 2, list.y1 + 2, list.x2 - 2, list.y2 - 2}, kGrey);
  lit(list) = 0;
  for (int row = 1; row <= std::min(kRows, list.count()); ++row)
    drawListRow(list, row, selectedShown && row == list.selectedRow);
  if (list.count() > kRows) {
    drawScrollBar(list.x1 + 126, list.y1 + 2, list.y2 - 2);
    list.thumbY = list.y1 + 30;
    drawScrollThumb(list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
  }
}

bool inRows(int row) {
  return row >= 1 && row <= kRows;
}

// After a change of first: a step of one moves nine rows as one block and
// draws only the row that comes in.
void redrawList(ListState& list) {
  PointerHidden hidden;
  ScreenCanvas& canvas = screen();
  const int step = list.first - list.firstAtRedraw;
  const int left = list.x1 + 4, right = list.x2 - 29;
  int& shown = lit(list);
  if ((step == 1 || step == -1) && list.count() > kRows) {
    const int top = list.rowTop(step == 1 ? 2 : 1), bottom = list.rowTop(step == 1 ? 10 : 9) + 16;
    std::vector<uint8_t> block(ScreenCanvas::imageSize(left, top, right, bottom));
    canvas.getImage(left, top, right, bottom, block.data());
    canvas.putImage(left, top - 17 * step, block.data());
    shown = inRows(shown - step) ? shown - step : 0;
    if (step == 1 && shown == 10) shown = 0;
    if (step == -1 && shown == 1) shown = 0;
    drawListRow(list, step == 1 ? 10 : 1, false);
  } else {
    shown = 0;
    for (int row = 1; row <= std::min(kRows, list.count()); ++row) drawListRow(list, row, false);
  }
  if (shown != list.selectedRow) {
    if (inRows(shown)) drawListRow(list, shown, false);
    if (inRows(list.selectedRow)) drawListRow(list, list.selectedRow, true);
  }
  drawThumb(list);
  list.firstAtRedraw = list.first;
}

void select(ListState& list, int row) {
  PointerHidden hidden;
  if (inRows(lit(list))) drawListRow(list, lit(list), false);
  list.selectedRow = row;
  if (inRows(row)) drawListRow(list, row, true);
}

// Scrolls so that the selected row is visible again: at the bottom when it
// lies below, at the top when above. True when it had to.
bool bringIntoView(ListState& list) {
  if (list.selectedRow > kRows) {
    list.first += list.selectedRow - kRows;
    list.selectedRow = kRows;
  } else if (list.selectedRow < 1) {
    list.first += list.selectedRow - 1;
    list.selectedRow = 1;
  } else {
    return false;
  }
  redrawList(list);
  return true;
}

void keyUp(ListState& list) {
  if (list.count() == 0 || bringIntoView(list)) return;
  if (list.selectedRow >= 2) {
    select(list, list.selectedRow - 1);
  } else if (list.first >= 2 && list.count() >= 11) {
    --list.first;
    redrawList(list);
  }
}

void keyDown(ListState& list) {
  if (list.first + list.selectedRow - 1 >= list.count() && inRows(list.selectedRow)) return;
  if (bringIntoView(list)) return;
  if (list.selectedRow <= 9) {
    select(list, list.selectedRow + 1);
  } else if (list.first <= list.count() - 10) {
    ++list.first;
    redrawList(list);
  }
}

void keyHome(ListState& list) {
  if (list.first > 1) {
    list.first = 1;
    list.selectedRow = 1;
    redrawList(list);
  } else if (list.count() > 0) {
    select(list, 1);
  }
}

void keyEnd(ListState& list) {
  if (list.count() == 0) return;
  if (list.count() <= kRows) {
    select(list, list.count());
  } else if (list.first < list.count() - 9) {
    list.first = list.count() - 9;
    list.selectedRow = kRows;
    redrawList(list);
  } else {
    select(list, kRows);
  }
}

void keyPageUp(ListState& list) {
  if (list.count() == 0 || bringIntoView(list)) return;
  if (list.first <= 1) {
    select(list, 1);
    return;
  }
  list.first = list.first <= 10 ? 1 : list.first - 10;
  redrawList(list);
}

void keyPageDown(ListState& list) {
  if (list.first + list.selectedRow - 1 >= list.count() && inRows(list.selectedRow)) return;
  if (bringIntoView(list)) return;
  if (list.count() >= 11) {
    if (list.first < list.count() - 9) {
      list.first = std::min(list.first + 10, list.count() - 9);
      redrawList(list);
    } else {
      select(list, kRows);
    }
  } else {
    select(list, list.count());
  }
}

// The first of a list for a thumb at the pointer's y.
int firstForThumb(const ListState& list, int y) {
  const int64_t p = std::max(0, y - list.y1 - 24);
  const int64_t first = p * (list.count() - 10) / (list.y2 - list.y1 - 58) + 1;
  return static_cast<int>(std::min<int64_t>(first, list.count() - 9));
}

void moveFirstTo(ListState& list, int newFirst) {
  if (newFirst == list.first) return;
  list.selectedRow += list.first - newFirst;
  list.first = newFirst;
  redrawList(list);
}

// One arrow of the scroll bar, held: a step, a pause, then quick steps.
void holdArrow(ListState& list, bool up) {
  const int cx = list.x2 - 14, cy = up ? list.y1 + 14 : list.y2 - 14;
  {
    PointerHidden hidden;
    drawArrowButton(cx, cy, 16, 16, true, up ? Arrow::Up : Arrow::Down);
  }
  System& system = machine();
  for (int repeat = 0;; ++repeat) {
    if (up && list.first > 1) {
      --list.first;
      ++list.selectedRow;
      redrawList(list);
    } else if (!up && list.first <= list.count() - 10) {
      ++list.first;
      --list.selectedRow;
      redrawList(list);
    }
    pollPointer();
    if (mousePointer.buttons == 0) break;
    const uint64_t until = system.millis() + (repeat == 0 ? 300 : 20);
    while (system.millis() < until && mousePointer.buttons != 0) {
      system.waitForInput();
      pollPointer();
    }
    if (mousePointer.buttons == 0) break;
  }
  PointerHidden hidden;
  drawArrowButton(cx, cy, 16, 16, false, up ? Arrow::Up : Arrow::Down);
}

void dragThumb(ListState& list) {
  thumbDragged = true;
  {
    PointerHidden hidden;
    drawScrollThumb(list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
  }
  for (;;) {
    pollPointer();
    if (mousePointer.buttons == 0) break;
    moveFirstTo(list, firstForThumb(list, mousePointer.y));
    machine().waitForInput();
  }
  thumbDragged = false;
  PointerHidden hidden;
  drawScrollThumb(list.x1 + 126, list.y1 + 2, list.y2 - 2, list.thumbY);
}

uint8_t listClick(ListState& list) {
  const int x = mousePointer.x, y = mousePointer.y;
  if (!inside(listArea(list), x, y)) return KeyClickOutside;
  if (x < list.x2 - 25) {
    const int row = y < list.y1 + 4 ? 0 : std::min(kRows, (y - list.y1 + 14) / 17);
    if (row > 0 && row != list.selectedRow && list.first + row - 1 <= list.count()) select(list, row);
    if (row >= 1 && list.first + row - 1 <= list.count() && isDoubleClick()) return kKeyEnter;
    return 0;
  }
  if (x < list.x2 - 5 && list.count() > kRows) {
    // The scroll bar's column: its arrows at the ends, the thumb's track between.
    const Rect upArrow{list.x2 - 25, list.y1 + 6, list.x2 - 6, list.y1 + 23};
    const Rect downArrow{list.x2 - 25, list.y2 - 23, list.x2 - 6, list.y2 - 5};
    const Rect track{list.x2 - 25, list.y1 + 24, list.x2 - 6, list.y2 - 24};
    if (inside(upArrow, x, y)) {
      holdArrow(list, true);
    } else if (inside(downArrow, x, y)) {
      holdArrow(list, false);
    } else if (inside(track, x, y)) {
      if (std::abs(y - list.thumbY) < 8) {
        dragThumb(list);
      } else {
        moveFirstTo(list, firstForThumb(list, y));
        waitRelease();
      }
    }
    return 0;
  }
  waitRelease();
  return 0;
}

uint8_t listKey(ListState& list, uint8_t key) {
  if (key == 0) {
    const uint8_t scan = machine().readKey();
    switch (scan) {
      case kScanUp:
        keyUp(list);
        return 0;
      case kScanDown:
        keyDown(list);
        return 0;
      case kScanHome:
        keyHome(list);
        return 0;
      case kScanEnd:
        keyEnd(list);
        return 0;
      case kScanPgUp:
        keyPageUp(list);
        return 0;
      case kScanPgDn:
        keyPageDown(list);
        return 0;
      default:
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

void drawListLabel(const ListState& list, uint8_t text, uint8_t underscore) {
  const State& s = state();
  const int x = list.isFileList ? s.box.left + 16 : s.box.left + 181;
  PointerHidden hidden;
  setBodyText();
  screen().setColor(text);
  drawBoldText(x, s.box.top + 104, list.isFileList ? "Datei:" : "Verzeichnis:");
  screen().setColor(underscore);
  drawBoldText(x, s.box.top + 106, "_");
}

// The working name in the name field, when the list changed it.
void showChosenName() {
  State& s = state();
  if (machine().keyPressed() || workFileName == s.lastNameWritten) return;
  // The whole field anew: the old name's underscores lie below the rows of
  // its letters, and the directory's last letter reaches into the name's.
  redrawNameField();
  s.lastNameWritten = workFileName;
}

void runList(ListState& list) {
  State& s = state();
  s.focus = list.isFileList ? FocusFileList : FocusDirList;
  drawListLabel(list, kWhite, kGrey);
  if (list.isFileList) {
    if (list.selectedRow < 1 && list.count() > 0) select(list, 1);
    if (list.count() == 0) {
      workFileName.clear();
      s.lastNameWritten.clear();
    }
  } else {
    list.firstAtRedraw = list.first;
    if (inRows(list.selectedRow) && list.first + list.selectedRow - 1 <= list.count())
      select(list, list.selectedRow);
  }
  WheelReader wheel;
  for (;;) {
    if (list.isFileList && mousePointer.buttons == 0) showChosenName();
    int steps = 0;
    const uint8_t key = waitClickKeyOrWheel(steps);
    s.command = 0;
    if (steps != 0) {
      // A wheel step is a press of Up or Down.
      for (; steps > 0; --steps) keyUp(list);
      for (; steps < 0; ++steps) keyDown(list);
      continue;
    }
    if (mousePointer.buttons & 2) break;
    if (mousePointer.buttons & 1) {
      s.command = listClick(list);
      if (s.command == 0 && mousePointer.buttons != 0) machine().waitForInput();
    } else {
      s.command = listKey(list, key);
    }
    if (endsList(list, s.command)) break;
  }
  drawListLabel(list, kBlack, kBlack);
}

}  // namespace

void drawListRow(ListState& list, int row, bool selected) {
  const int index = list.first + row - 2;
  if (index < 0 || index >= list.count()) return;
  const int top = list.rowTop(row);
  fillArea({list.x1 + 4, top, list.x2 - 29, top + 16}, selected ? kLight : kGrey);
  lineIn(list.x1 + 4, top - 1, list.x2 - 29, top - 1, kGrey);
  setBodyText();
  ScreenCanvas& canvas = screen();
  const std::string& name = list.names[static_cast<size_t>(index)];
  // Wide letters and the "~" of short names: narrower letters keep a long
  // name off the scroll bar. Our letters are also taller than a row: a
  // little lower ones keep an underscore above the next row.
  const int room = list.x2 - 29 - (list.x1 + 6);
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(6, 4, 5, 4);
  narrowToFit(name, room, 6, 4, 5, 4);
  canvas.setColor(kBlack);
  drawBoldText(list.x1 + 6, top + 7, name);
  setBodyText();
  if (selected) {
    (list.isFileList ? workFileName : state().chosenDirectory) = list.names[static_cast<size_t>(index)];
    lit(list) = row;
  } else if (lit(list) == row) {
    lit(list) = 0;
  }
}

void freeLists() {
  State& s = state();
  std::vector<std::string>().swap(s.files.names);
  std::vector<std::string>().swap(s.dirs.names);
  litRow[0] = litRow[1] = 0;
}

bool findFileEntry(const std::string& name) {
  ListState& files = state().files;
  const auto at = std::find(files.names.begin(), files.names.end(), name);
  if (at == files.names.end()) return false;
  files.selectedRow = static_cast<int>(at - files.names.begin()) + 1 - files.first + 1;
  return true;
}

void readDirectoryLists() {
  State& s = state();
  freeLists();
  PointerHidden hidden;
  s.files.names = searchNames(s.shownDirectory + "*." + appConfig.defaultExtension, false, 2);
  s.dirs.names = searchNames(s.shownDirectory + "*.*", true, 3);

  ListState& files = s.files;
  files.first = files.firstAtRedraw = 1;
  files.selectedRow = 0;
  if (!findFileEntry(workFileName)) {
    if (s.keepSuggestedName)
      s.keepSuggestedName = false;
    else
      workFileName.clear();
  }
  if (!workFileName.empty()) redrawNameField();
  s.lastNameWritten = workFileName;
  drawWholeList(files, true);

  ListState& dirs = s.dirs;
  dirs.first = dirs.firstAtRedraw = 1;
  dirs.selectedRow = 1;
  if (!dirs.names.empty() && dirs.names[0] == ".") {
    dirs.names[0] = "\\";
    dirs.selectedRow = 2;
  }
  drawWholeList(dirs, false);
}

void runFileList() {
  runList(state().files);
}
void runDirList() {
  runList(state().dirs);
}

}  // namespace spw::filedialog
