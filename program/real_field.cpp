// The real field: a 13-column text of digits, sign, blanks and one point.
// Only Tab, Enter and a click elsewhere take the typed text; the other
// leaving keys keep the value.
#include "program/real_field.h"

#include <algorithm>

#include "engine/real_text.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

using toolkit::fillArea;
using toolkit::lineIn;
using toolkit::PointerHidden;

namespace {

constexpr uint8_t kFieldGrey = 3;
constexpr int kColumns = 13;

bool isLeavingKey(uint8_t key) {
  switch (key) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case 'B':
    case 'F':
    case 'I':
    case 'X':
    case 'Y':
    case 'f':
    case 'h':
    case KeyPrevField:
    case KeyClickOutside:
      return true;
    default:
      return false;
  }
}

bool isRealCharacter(uint8_t c) {
  return c == ' ' || c == '+' || c == '-' || c == '.' || c == ',' || (c >= '0' && c <= '9');
}

std::string paddedText(Real value) {
  std::string text = realFieldText(value);
  text.resize(kColumns, ' ');
  return text;
}

class RealField {
  Toolkit& ui_;

 public:
  RealField(Toolkit& ui, int x, int y) : ui_(ui), x_(x), y_(y) {}

  uint8_t edit(Real value) {
    text_ = paddedText(value);
    column_ = 1;
    if (ui_.mousePointer.buttons & 1) followPointer();
    return toolkit::editCells(ui_, *this);
  }

  const std::string& text() const { return text_; }

  void eraseCursor() {
    PointerHidden hidden(ui_);
    drawCursor(kFieldGrey);
  }

  void showValue(Real value) {
    text_ = realFieldText(value);
    redraw();
  }

 private:
  // The shared edit loop drives the steps below.
  template <class Field>
  friend uint8_t toolkit::editCells(Toolkit& ui, Field& field);
  toolkit::CursorPlace cursorPlace() const { return {cellX(column_), y_ + 11}; }
  static bool leaves(uint8_t key) { return isLeavingKey(key); }
  int cellX(int column) const { return x_ + 10 * column - 5; }

  void drawCursor(uint8_t colour) {
    const int left = cellX(column_) - 1;
    lineIn(ui_, left, y_ + 18, left + 9, y_ + 18, colour);
    lineIn(ui_, left, y_ + 19, left + 9, y_ + 19, colour);
  }

  // Our letters are wider than the cells: a neighbour reaches into a cell,
  // so a change clears the whole field and draws its whole text again, as
  // it looks when drawn at once.
  void redraw() {
    PointerHidden hidden(ui_);
    // The last column's digit reaches beyond x + 133: the whole inside of the well.
    fillArea(ui_, {x_ + 2, y_ + 2, x_ + 137, y_ + 20}, kFieldGrey);
    setBodyText(ui_);
    ui_.screen().setColor(0);
    drawSpacedText(ui_, x_ + 5, y_ + kRealTextDy, text_);
  }

  void moveCursor(int column) {
    if (column == column_) return;
    PointerHidden hidden(ui_);
    drawCursor(kFieldGrey);
    column_ = column;
  }

  bool inside(int px, int py) const {
    return px >= x_ - 28 && px <= x_ + 142 && py >= y_ - 3 && py <= y_ + 25;
  }

  void followPointer() {
    const int px = ui_.mousePointer.x;
    moveCursor(px < x_ + 5 ? 1 : std::min((px - x_ + 5) / 10, kColumns));
  }

  void typeCharacter(char c) {
    if (c == ',') c = '.';
    const auto at = static_cast<size_t>(column_) - 1;
    if (ui_.insertMode && column_ < kColumns) {
      text_.insert(at, 1, c);
      text_.pop_back();
    } else {
      text_[at] = c;
    }
    redraw();
    if (column_ < kColumns) ++column_;
  }

  // Closes the gap at column with a blank at the end.
  void removeAt(int column) {
    text_.erase(static_cast<size_t>(column) - 1, 1);
    text_.push_back(' ');
    redraw();
  }

  uint8_t ordinaryKey(uint8_t key) {
    if (key == 'H' || key == '?') return 'h';
    if (isRealCharacter(key)) {
      typeCharacter(static_cast<char>(key));
      return 0;
    }
    if (key == kKeyBackspace) {
      if (column_ > 1) {
        // The cursor goes with the character it stood behind.
        eraseCursor();
        removeAt(column_ - 1);
        --column_;
      }
      return 0;
    }
    if (key == 'A') return kKeyEscape;
    if (key == 'O') return kKeyEnter;
    return key;
  }

  uint8_t extendedKey(uint8_t scan) {
    switch (scan) {
      case kScanShiftTab:
        return KeyPrevField;
      case kScanAltY:
      case kScanAltZ:
        return 'Y';
      case kScanAltI:
        return 'I';
      case kScanAltX:
        return 'X';
      case kScanAltB:
        return 'B';
      case kScanF1:
        return 'h';
      case kScanAlt1:
        return 'F';
      case kScanAlt2:
        return 'f';
      case kScanHome:
      case kScanCtrlLeft:
        moveCursor(1);
        return 0;
      case kScanLeft:
        if (column_ >= 2) moveCursor(column_ - 1);
        return 0;
      case kScanRight:
        if (column_ <= kColumns - 1) moveCursor(column_ + 1);
        return 0;
      case kScanEnd:
      case kScanCtrlRight: {
        // The sign column does not count as the end.
        const size_t blank = text_.find(' ', 1);
        moveCursor(blank == std::string::npos ? kColumns : std::min(static_cast<int>(blank) + 1, kColumns));
        return 0;
      }
      case kScanIns:
        toggleInsertMode(ui_);
        return 0;
      case kScanDel:
        removeAt(column_);
        return 0;
      case kScanAltF4:
        ui_.exitRequested = true;
        return 0;
      default:
        return 0;
    }
  }

  int x_ = 0, y_ = 0;
  std::string text_;
  int column_ = 1;
};

// The typed text as a value: trimmed, and leading blanks skipped; a text
// without a number in it, such as a lone sign, is 0.
Real valueOfText(std::string text) {
  const size_t start = text.find_first_not_of(' ');
  Real value{};
  if (start == std::string::npos || !realFromText(std::string_view(text).substr(start), value))
    value = Real{};
  return value;
}

}  // namespace

std::string realFieldText(Real value) {
  std::string text = formatReal(value);
  trimNumberText(text);
  return text;
}

void drawSpacedText(Toolkit& ui, int x, int y, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int cx = x + 10 * static_cast<int>(i) + (text[i] == '.' ? 2 : 0);
    drawBoldText(ui, cx, y, text.substr(i, 1));
  }
}

bool isBadRealText(std::string_view text) {
  if (text.empty()) return true;
  bool digit = false, point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    if (c == '.') {
      if (point) return true;
      point = true;
    }
    if ((c == '+' || c == '-' || c == ' ') && digit) return true;
  }
  return false;
}

void editRealField(Toolkit& ui, int x, int y, Real& value, uint8_t& key) {
  // A bound field starts afresh: only an Alt-X or Alt-F4 in it ends the program.
  ui.exitRequested = false;
  RealField field(ui, x, y);
  for (;;) {
    key = field.edit(value);
    field.eraseCursor();
    if (key != KeyClickOutside && key != kKeyTab && key != kKeyEnter)
      return;  // the typed text stays on the screen
    std::string text = field.text();
    trimNumberText(text);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    const bool bad = isBadRealText(text);
    if (bad) {
      errorBeep(ui);
      waitRelease(ui);
      key = 0;
    } else {
      value = valueOfText(text);
    }
    field.showValue(value);
    if (!bad) return;
  }
}

}  // namespace spw
