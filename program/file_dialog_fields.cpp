// The text fields of the file dialog: the line editor in 10-pixel cells,
// the name field with its checks, and the mask field.
#include <algorithm>
#include <string>

#include "config/app_config.h"
#include "platform/dos_drives.h"
#include "platform/dos_names.h"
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
using toolkit::PointerHidden;

namespace {

// Reads and edits one line of text on the screen, then turns what was typed into a directory, a
// working name or a file mask. The editor changes the caller's string in place and returns the
// command that ended it, which the field functions check before they store anything. They share
// State: a refused entry steps focus back by one and sets the Tab command, so that the dialog loop
// enters the same field again. The directory is changed before the name is looked up, because the
// lookup has to see the new file list.
constexpr uint8_t kBlack = 0, kGrey = 3, kWhite = 15;
// Leaves 12 cells for a name, 8 + 1 + 3 characters, so a directory may take 30 of the 42.
constexpr size_t kMaxDirectoryShown = kNameFieldLength - 12;

// A length of 3 marks the mask field, which holds an extension without its point; the point is
// therefore refused there and accepted in the name field. Lower-case codes are refused, so later
// checks can compare with 'A' to 'Z' alone.
bool allowedInField(uint8_t c, size_t maxLen) {
  if (c == '.') return maxLen != 3;
  if (c >= '0' && c <= '9') return true;
  if (c >= 'A' && c <= 'Z') return true;
  switch (c) {
    case ' ':
    case '#':
    case '*':
    case '-':
    case ':':
    case '?':
    case '\\':
    case '_':
    case '~':  // the short names of long host names
    case 0x8E:
    case 0x99:
    case 0x9A:
      return true;
    default:
      return false;
  }
}

// The small letters are hot-key commands, not typed text: key() returns 0 for a printable
// character, so typing cannot end the edit by accident.
bool endsEditing(uint8_t command) {
  switch (command) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case 'd':
    case 'h':
    case 'l':
    case 'm':
    case 'p':
    case 'v':
    case 'x':
    case KeyPrevField:
    case KeyClickOutside:
      return true;
    default:
      return false;
  }
}

// One line of text in cells, edited in place.
class LineEditor {
  Toolkit& ui_;

 public:
  // The text is held by reference and must outlive the editor. Edits reach the caller's string
  // even when Escape ends the run, so a caller that wants to discard them passes a copy.
  LineEditor(Toolkit& ui, int x, int y, int xr, const Rect& area, std::string& text, size_t maxLen)
      : ui_(ui), x_(x), y_(y), xr_(xr), area_(area), text_(text), maxLen_(maxLen) {}

  uint8_t run() {
    if (text_.size() > maxLen_) text_.resize(maxLen_);
    // The cursor starts behind the last character, or on the last cell when the field is full: 5
    // characters in 42 cells give 6, 42 characters give 42.
    c_ = std::min(text_.size() + 1, maxLen_);
    // While editing, the text is padded to exactly maxLen_ characters. Each edit below keeps that
    // length, so index c_ - 1 is valid for any cursor cell.
    text_.resize(maxLen_, ' ');
    pollPointer(ui_);
    // A button still held from the click that chose the field also places the cursor.
    if (ui_.mousePointer.buttons & 1) moveToPointer();
    setBodyText(ui_);
    uint8_t command = 0;
    while (!endsEditing(command)) {
      const toolkit::CursorPlace place{cellX(c_) - 4, y_ + 11, true};
      const toolkit::InputEvent event = toolkit::waitKeyOrButton(ui_, &place);
      eraseCursor();
      // The right button leaves with the last command, which was none that ends editing.
      if (ui_.mousePointer.buttons & 2) break;
      command = event.keyRead ? key(event.key) : click();
    }
    // The cursor goes first; then the padding is taken off again, so the caller gets no trailing
    // blanks, while blanks inside the text stay.
    eraseCursor();
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    return command;
  }

 private:
  // The centre of cell k, counted from 1: cell 1 lies at x_ + 13, cell 2 at x_ + 23.
  int cellX(size_t k) const { return x_ + 13 + 10 * static_cast<int>(k - 1); }

  // The cursor shares its rows with underscores: the whole field is drawn
  // again instead.
  void eraseCursor() { redraw(); }

  // Our letters are wider than the cells: a neighbour reaches into a cell,
  // so a change clears the whole field and draws its whole text again, as
  // it looks when drawn at once.
  void redraw() {
    PointerHidden hidden(ui_);
    fillArea(ui_, {x_ + 5, y_ + 1, xr_ + 1, y_ + 20}, kGrey);
    ui_.screen().setColor(kBlack);
    drawGridText(ui_, cellX(1), y_ + 9, text_);
    setBodyText(ui_);
  }

  void moveToPointer() {
    const int px = ui_.mousePointer.x;
    // Turns a pixel into a cell: with x_ = 100, a pointer at 123 gives 24 / 10 = 2, the cell
    // centred there. Left of the field gives cell 1, and beyond the end the last cell; blanks
    // behind the text can be reached too.
    c_ = px < x_ ? 1 : std::clamp<size_t>(static_cast<size_t>(std::max(0, (px - x_ + 1) / 10)), 1, maxLen_);
  }

  uint8_t click() {
    if (!inside(area_, ui_.mousePointer.x, ui_.mousePointer.y)) return KeyClickOutside;
    moveToPointer();
    ui_.system.waitForInput();
    return 0;
  }

  uint8_t key(uint8_t key) {
    // A zero announces an extended key, whose scan code has to be fetched by a second read.
    if (key == 0) return extended(ui_.system.readKey());
    if (key == kKeyTab || key == kKeyEnter || key == kKeyEscape) return key;
    if (key == kKeyBackspace) {
      if (c_ > 1) {
        // Removes the character before the cursor, at index c_ - 2, and adds a blank at the end to
        // keep the length: with the cursor on cell 4 of "ABC", the C goes.
        text_.erase(c_ - 2, 1);
        text_.push_back(' ');
        --c_;
        redraw();
      }
      return 0;
    }
    if (!allowedInField(key, maxLen_)) return 0;
    // Inserting pushes the rest to the right and the resize drops what leaves the field. On the
    // last cell there is nothing to push, so the character is overwritten there even in insert
    // mode.
    if (ui_.insertMode && c_ < maxLen_) {
      text_.insert(c_ - 1, 1, static_cast<char>(key));
      text_.resize(maxLen_);
    } else {
      text_[c_ - 1] = static_cast<char>(key);
    }
    redraw();
    // The cursor stops on the last cell, so further typing replaces that character.
    if (c_ < maxLen_) ++c_;
    return 0;
  }

  uint8_t extended(uint8_t scan) {
    switch (scan) {
      case kScanLeft:
        if (c_ > 1) --c_;
        return 0;
      case kScanRight:
        if (c_ < maxLen_) ++c_;
        return 0;
      case kScanHome:
        c_ = 1;
        return 0;
      case kScanEnd: {
        const size_t blank = text_.find(' ');
        // Goes to the first blank, which is not always the end of the text: "A B" gives cell 2.
        // With no blank the field is full and the last cell is taken.
        c_ = blank == std::string::npos || blank + 1 > maxLen_ ? maxLen_ : blank + 1;
        return 0;
      }
      case kScanCtrlLeft:
        if (c_ > 2) {
          // The search starts before the backslash that may stand directly left of the cursor, or
          // a second press would not move. In "C:\DOS\A" the cursor goes from cell 9 to 8, the A,
          // then to 4, the D, then to 1.
          const size_t at = text_.rfind('\\', c_ - 3);
          c_ = at == std::string::npos ? 1 : at + 2;
        } else if (c_ == 2) {
          c_ = 1;
        }
        return 0;
      case kScanCtrlRight: {
        // The search includes the cursor's own cell and stops behind the backslash found: in
        // "C:\DOS\A" from cell 1 to 4, then to 8. With no backslash left it acts like End.
        const size_t at = text_.find('\\', c_ - 1);
        if (at != std::string::npos) {
          c_ = std::min(at + 2, maxLen_);
        } else {
          const size_t blank = text_.find(' ');
          c_ = blank == std::string::npos || blank + 1 > maxLen_ ? maxLen_ : blank + 1;
        }
        return 0;
      }
      case kScanIns:
        toggleInsertMode(ui_);
        return 0;
      case kScanDel:
        text_.erase(c_ - 1, 1);
        text_.push_back(' ');
        redraw();
        return 0;
      default:
        // Passes the field's own hot key, so that pressing it inside the field gives 0 and editing
        // goes on.
        return dialogHotKey(scan, maxLen_ == 3 ? 'm' : 'p');
    }
  }

  int x_ = 0, y_ = 0, xr_ = 0;
  Rect area_;
  std::string& text_;
  size_t maxLen_ = 0;
  // The cursor's cell, from 1 to maxLen_; the character under it is text_[c_ - 1].
  size_t c_ = 1;
};

void clearNameField(Toolkit& ui, State& s) {
  fillArea(ui, {s.box.left + 18, s.box.top + 71, s.box.right - 19, s.box.top + 90}, kGrey);
}

// The offsets match those of the editor started by runNameField (left + 13 + 13 = left + 26, top +
// 70 + 9 = top + 79), so the text does not jump when editing begins.
void drawNameFieldText(Toolkit& ui, State& s, const std::string& text) {
  PointerHidden hidden(ui);
  clearNameField(ui, s);
  ui.screen().setColor(kBlack);
  drawGridText(ui, s.box.left + 26, s.box.top + 79, text.substr(0, kNameFieldLength));
  setBodyText(ui);
}

struct SplitName {
  std::string directory, name, extension;
};
// Cuts behind the last backslash or colon: "C:\DOS\A.TXT" gives "C:\DOS\", "A" and ".TXT". The
// directory keeps its final backslash and the extension its point; a part that is absent stays
// empty.
SplitName splitTypedText(const std::string& text) {
  SplitName split;
  const size_t cut = text.find_last_of("\\:");
  split.directory = cut == std::string::npos ? "" : text.substr(0, cut + 1);
  std::string rest = cut == std::string::npos ? text : text.substr(cut + 1);
  // As DOS reads a name: the extension starts at the first point.
  const size_t point = rest.find('.');
  split.name = rest.substr(0, point);
  if (point != std::string::npos) split.extension = rest.substr(point);
  return split;
}

// The name as DOS keeps it: upper case, base 8, extension 3.
std::string dosForm(const std::string& name, const std::string& extension) {
  auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // Longer parts are cut, not refused: "LONGFILENAME" with ".TEXT" becomes "LONGFILE.TEX". A lone
  // point at the end is dropped, so "NAME." counts as a name without an extension.
  std::string result = trimmed(name.substr(0, 8));
  if (!extension.empty()) result += "." + trimmed(extension.substr(1, 3));
  if (!result.empty() && result.back() == '.') result.pop_back();
  return upperDos(result);
}

// The question after a faulty entry. Ok: back into the field with the text
// (`kept`, or the faulty text as typed when empty); Abbruch: the field as it
// was. False when the program ends.
bool askToCorrect(Toolkit& ui, State& s, int halfWidth, int bottom, const std::string& line1,
                  const std::string& line2, const std::string& kept = "") {
  uint8_t answer = 0;
  {
    PointerHidden hidden(ui);
    answer = askOkCancel(ui, {s.cx - halfWidth, s.box.top + 80, s.cx + halfWidth, s.box.top + bottom},
                         "Fehler", line1, line2);
  }
  setBodyText(ui);
  if (ui.exitRequested) return false;
  if (answer == kKeyEnter) {
    // Tab moves the focus on by one, so one step back leads into the same field: from 2 to 1, and
    // Tab gives 1 % 5 + 1 = 2. This needs the focus to be on the name field.
    s.focus -= 1;
    s.command = kKeyTab;
    // Without this the next run of the name field would replace the typed text by the working
    // name.
    s.rebuildNameText = false;
    if (!kept.empty()) s.nameText = kept;
  } else {
    drawNameFieldText(ui, s, shownDirectoryText(s.shownDirectory) + s.program->workFileName);
    s.command = 0;
  }
  return true;
}

void moveLamps(Toolkit& ui, State& s, char from, char to) {
  PointerHidden hidden(ui);
  if (from >= 'A' && from <= 'I') drawDriveLamp(ui, s, from - 'A' + 1, 2);
  if (to >= 'A' && to <= 'I') drawDriveLamp(ui, s, to - 'A' + 1, 11);
}

// Takes the typed directory; false when the field is left with a question.
bool enterTypedDirectory(Toolkit& ui, State& s, std::string directory, bool& changed) {
  // The final backslash goes, except in a root such as "C:\", where it is the third character and
  // has to stay.
  if (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
  // Only a full path from a drive's root is taken. A name typed without a directory arrives here
  // as an empty string and leads to the same question.
  const bool wellFormed = directory.size() >= 3 && directory[0] >= 'A' && directory[0] <= 'Z' &&
                          directory[1] == ':' && directory[2] == '\\';
  if (!wellFormed) {
    askToCorrect(ui, s, 185, 230, "Fehlerhafte oder fehlende Laufwerks-", "angabe !  Eingabe korrigieren ?");
    return false;
  }
  // Read before the change of directory, so that the lamp of the drive being left can be put out.
  const char before = ui.system.drives().currentDrive();
  const int result = ui.system.drives().changeDirectory(directory);
  if (result != 0) {
    const std::string letter(1, directory[0]);
    if (result == dosfault::kNotReady)
      askToCorrect(ui, s, 160, 225, "Laufwerk " + letter + " ist nicht bereit !", "Eingabe korrigieren ?");
    else if (result == dosfault::kInvalidDrive)
      askToCorrect(ui, s, 150, 225, "Ung\x81ltige Laufwerksangabe !", "Eingabe korrigieren ?");
    else
      askToCorrect(ui, s, 145, 225, "Ung\x81ltige Pfadangabe !", "Eingabe korrigieren ?");
    return false;
  }
  const char drive = directory[0];
  if (drive != before) {
    moveLamps(ui, s, before, drive);
    // Loading writes nothing, so the free space is left alone in that mode.
    if (s.mode != FileDialogMode::Load) {
      s.freeBytes = ui.system.drives().freeBytes(drive);
      showFreeSpace(ui, s);
    }
  }
  rereadDirectory(ui, s, false);
  changed = true;
  return true;
}

}  // namespace

std::string shownDirectoryText(const std::string& directory) {
  if (directory.size() <= kMaxDirectoryShown) return directory;
  // The drive, "...\" and as many whole directory names from the end as fit.
  const std::string head = directory.substr(0, 3) + "...\\";
  // Expects a directory that ends in a backslash; start marks the one before the tail kept so far.
  size_t start = directory.size() - 1;  // the final backslash
  for (;;) {
    const size_t previous = directory.rfind('\\', start - 1);
    if (previous == std::string::npos || previous < 3) break;
    // The seven characters of "C:\...\" leave 23 for the tail.
    // "C:\PROGRAMS\PICTURES\HOLIDAYS\SUMMER\" keeps "HOLIDAYS\SUMMER\" with 16, as PICTURES would
    // make it 25. If even the last name is too long, the head stands alone.
    if (head.size() + directory.size() - previous - 1 > kMaxDirectoryShown) break;
    start = previous;
  }
  return head + directory.substr(start + 1);
}

void drawGridText(Toolkit& ui, int x, int y, const std::string& text) {
  ScreenCanvas& canvas = ui.screen();
  // Letters differ in width, so each is centred on its own cell; the justification is set to left
  // again for the text drawn afterwards.
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  for (size_t k = 0; k < text.size(); ++k)
    drawBoldText(ui, x + 10 * static_cast<int>(k), y, text.substr(k, 1));
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
}

uint8_t editLineField(Toolkit& ui, int x, int y, int xr, const Rect& area, std::string& text, size_t maxLen) {
  return LineEditor(ui, x, y, xr, area, text, maxLen).run();
}

void runNameField(Toolkit& ui, State& s) {
  s.focus = FocusName;
  // Taken before the directory or the lookup can move the selection, so the old highlighted row
  // can still be found and put out.
  const int rememberedRow = s.files.selectedRow;
  if (s.rebuildNameText)
    s.nameText = shownDirectoryText(s.shownDirectory) + s.program->workFileName;
  else
    s.rebuildNameText = true;
  s.command = editLineField(ui, s.box.left + 13, s.box.top + 70, s.box.right - 20, nameFieldArea(s),
                            s.nameText, kNameFieldLength);
  // Any other command, Escape among them, leaves without a check, and the working name stays as it
  // was.
  switch (s.command) {
    case kKeyEnter:
    case kKeyTab:
    case KeyClickOutside:
    case KeyPrevField:
    case 'l':
    case 'd':
    case 'v':
    case 'm':
      break;
    default:
      return;
  }
  SplitName typed = splitTypedText(s.nameText);
  bool directoryChanged = false;
  int row = rememberedRow;
  // The directory part as the field shows it stands for the directory shown.
  if (typed.directory != s.shownDirectory && typed.directory != shownDirectoryText(s.shownDirectory)) {
    if (!enterTypedDirectory(ui, s, typed.directory, directoryChanged)) return;
    // The remembered row belonged to the list of the old directory and must not be redrawn in the
    // new one.
    row = 0;
  }
  std::string name = dosForm(typed.name, typed.extension);
  // An emptied field is accepted: it takes away the working name and the selection, and OK then
  // leads back here.
  if (name.empty()) {
    PointerHidden hidden(ui);
    if (row >= 1 && row <= 10) drawListRow(ui, s, s.files, row, false);
    s.files.selectedRow = 0;
    s.program->workFileName.clear();
    s.lastNameWritten.clear();
    return;
  }
  if (name.find('.') == std::string::npos) {
    const std::string& mask = ui.appConfig.defaultExtension;
    // A mask with wildcards cannot serve as an extension, so the mode chooses one: with "*" in
    // Load mode "BILD" becomes "BILD.SPW", with the mask "PCX" it becomes "BILD.PCX".
    if (mask.find_first_of("*?") != std::string::npos) {
      if (s.mode == FileDialogMode::Save && s.program->saveAsPcx)
        name += ".PCX";
      else if (s.mode == FileDialogMode::PrintFile)
        name += s.suggestedExtension;
      else
        name += ".SPW";
    } else {
      name += "." + upperDos(mask);
    }
    name = name.substr(0, 12);
  }
  // A name the field already held (the suggested one) is checked by OK.
  if (name != s.program->workFileName && refuseNoDosName(ui, s, name)) return;
  const bool found = findFileEntry(s, name);
  if (s.mode == FileDialogMode::Load && !found) {
    // The text offered for correction includes the extension just added, so the user sees the name
    // that was really looked for.
    const std::string completed = shownDirectoryText(s.shownDirectory) + name;
    if (askToCorrect(ui, s, 190, 230, "Datei '" + name + "' nicht vorhanden !", "Eingabe korrigieren ?",
                     completed) &&
        s.command == kKeyTab && directoryChanged)
      drawNameFieldText(ui, s, completed);
    return;
  }
  // An unchanged name in an unchanged directory needs no drawing.
  if (name != s.program->workFileName || directoryChanged) {
    s.program->workFileName = name;
    drawNameFieldText(ui, s, shownDirectoryText(s.shownDirectory) + s.program->workFileName);
    if (found) {
      PointerHidden hidden(ui);
      const int selected = s.files.selectedRow;
      // The old row is put out before the new one is lit; rows outside 1 to 10 are not visible in
      // the box.
      if (row >= 1 && row <= 10 && row != selected) drawListRow(ui, s, s.files, row, false);
      if (selected >= 1 && selected <= 10) drawListRow(ui, s, s.files, selected, true);
    }
  }
}

bool refuseNoDosName(Toolkit& ui, State& s, const std::string& name, const std::string& kept) {
  if (s.mode == FileDialogMode::Load || hasDosNameForm(name)) return false;
  // Ok goes into the name field from wherever the name was confirmed.
  const int focus = s.focus;
  // askToCorrect steps back from the current focus, so this has to be set first or Ok would lead
  // into some other part.
  s.focus = FocusName;
  askToCorrect(ui, s, 145, 225, "Ung\x81ltige Pfadangabe !", "Eingabe korrigieren ?", kept);
  // After Abbruch the command is 0 and the focus returns to the part where the name was confirmed.
  if (s.command != kKeyTab) s.focus = focus;
  return true;
}

void runMaskField(Toolkit& ui, State& s) {
  s.focus = FocusMask;
  auto label = [&s, &ui](uint8_t text, uint8_t underscore) {
    PointerHidden hidden(ui);
    setBodyText(ui);
    ui.screen().setColor(text);
    drawBoldText(ui, s.box.right - 117, s.box.top + 104, "Maske:");
    ui.screen().setColor(underscore);
    drawBoldText(ui, s.box.right - 117, s.box.top + 106, "_");
  };
  label(kWhite, kGrey);
  std::string& extension = s.program->appConfig.defaultExtension;
  // Edited as a copy, so Escape or a hot key to another part leaves the mask in force unchanged.
  std::string text = extension;
  s.command =
      editLineField(ui, s.box.right - 100, s.box.top + 121, s.box.right - 20, maskFieldArea(s), text, 3);
  if (s.command == kKeyEnter || s.command == kKeyTab || s.command == KeyClickOutside) {
    // An emptied field stands for all extensions.
    if (text.empty()) text = "*";
    if (text != extension) {
      extension = text;
      rereadDirectory(ui, s, true);
    }
    // Enter here only accepts the mask; left in place, the command would confirm the whole dialog
    // as OK.
    if (s.command != kKeyTab) s.command = 0;
  }
  label(kBlack, kBlack);
}

// Draws the working name, not nameText, so text typed but never accepted disappears from the
// field.
void redrawNameField(Toolkit& ui, State& s) {
  drawNameFieldText(ui, s, shownDirectoryText(s.shownDirectory) + s.program->workFileName);
}

}  // namespace spw::filedialog
