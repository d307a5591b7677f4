// The editor of the small unsigned number fields (print strength, frame,
// margin, escape bound and depth). The field hands the dialog's hot keys
// back as leaving keys.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"
#include "ui/toolkit_state.h"

namespace spw {

using toolkit::fillArea;
using toolkit::lineIn;
using toolkit::PointerHidden;

namespace {

constexpr uint8_t kFieldGrey = 3;

constexpr std::string_view kLeavingLetters = "BCDEFIKLMOPSTUXYdfr";

bool isLeavingKey(uint8_t key) {
  switch (key) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case KeyPrevField:
    case KeyClickOutside:
    case 'h':
      return true;
    default:
      return key != 0 && kLeavingLetters.find(static_cast<char>(key)) != std::string_view::npos;
  }
}

bool takesText(uint8_t key) {
  return key == kKeyTab || key == kKeyEnter || key == KeyClickOutside;
}

bool acceptsCharacter(FieldKind kind, uint8_t c) {
  switch (kind) {
    case FieldKind::Strength:
      return c >= '1' && c <= '5';
    case FieldKind::Frame:
      return c >= '0' && c <= '8';
    default:
      return c == ' ' || (c >= '0' && c <= '9');
  }
}

// A set of field kinds, one bit each.
constexpr unsigned kindBit(FieldKind kind) {
  return 1u << static_cast<unsigned>(kind);
}
constexpr unsigned kParameterFields = kindBit(FieldKind::IterationLimit) | kindBit(FieldKind::Depth);
constexpr unsigned kPrintFields = kindBit(FieldKind::Strength) | kindBit(FieldKind::Frame);
constexpr unsigned kMargin = kindBit(FieldKind::Margin);

// Alt combinations and the field kinds they reach their dialog from.
struct AltKey {
  uint8_t scan = 0;
  unsigned kinds = 0;
  uint8_t key = 0;
};
constexpr AltKey kAltKeys[] = {
    {kScanAltX, kParameterFields, 'X'},
    {kScanAlt1, kParameterFields, 'F'},
    {kScanAlt2, kParameterFields, 'f'},
    {kScanAltY, kParameterFields, 'Y'},
    {kScanAltZ, kParameterFields, 'Y'},
    {kScanAltI, kindBit(FieldKind::Depth) | kMargin, 'I'},
    {kScanAltB, kindBit(FieldKind::IterationLimit) | kMargin, 'B'},
    {kScanAltS, kPrintFields, 'S'},
    {kScanAltU, kPrintFields, 'U'},
    {kScanAltR, kindBit(FieldKind::Strength), 'r'},
    {kScanAltD, kMargin, 'D'},
    {kScanAltE, kMargin, 'E'},
    {kScanAltT, kMargin, 'T'},
    {kScanAltO, kMargin, 'O'},
    {kScanAltP, kMargin, 'P'},
    {kScanAltK, kMargin, 'K'},
    {kScanAltL, kMargin, 'L'},
    {kScanAltC, kMargin, 'C'},
    {kScanAltM, kMargin, 'M'},
};

// The text of a field value: decimal, blanks on the right up to maxLen.
std::string fieldText(uint16_t value, int maxLen) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < maxLen) text.append(static_cast<size_t>(maxLen) - text.size(), ' ');
  return text;
}

// A typed text that may become the value: trailing blanks stripped, within
// the kind's bound, no gap after a digit.
bool parseFieldText(std::string text, FieldKind kind, uint16_t& value) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.size() == 5 && text > "65535") return false;
  if (kind == FieldKind::Margin && text.size() == 2 && text > "20") return false;
  if (isBadWordText(text)) return false;
  unsigned number = 0;
  for (char c : text.substr(text.find_first_not_of(' ')))
    if (c >= '0' && c <= '9') number = number * 10 + static_cast<unsigned>(c - '0');
  value = static_cast<uint16_t>(number);
  return true;
}

class WordField {
  Toolkit& ui_;

 public:
  WordField(Toolkit& ui, int x, int y, int maxLen, FieldKind kind, bool altDLeaves)
      : ui_(ui), x_(x), y_(y), maxLen_(maxLen), kind_(kind), altDLeaves_(altDLeaves) {}

  // Starts from the value and reads keys and clicks up to a leaving key.
  uint8_t edit(uint16_t value) {
    text_ = fieldText(value, maxLen_);
    column_ = 1;
    if (ui_.mousePointer.buttons & 1) followPointer();
    return toolkit::editCells(ui_, *this);
  }

  const std::string& text() const { return text_; }

  void eraseCursor() {
    PointerHidden hidden(ui_);
    drawCursor(kFieldGrey);
  }

  void showValue(uint16_t value) {
    text_ = fieldText(value, maxLen_);
    redraw();
  }

 private:
  // The shared edit loop drives the steps below.
  template <class Field>
  friend uint8_t toolkit::editCells(Toolkit& ui, Field& field);
  toolkit::CursorPlace cursorPlace() const { return {cellX(column_), y_ + 11}; }
  static bool leaves(uint8_t key) { return isLeavingKey(key); }
  int cellX(int column) const { return x_ + 10 * column - 1; }

  void drawCursor(uint8_t colour) {
    const int left = x_ + 10 * column_ - 2;
    lineIn(ui_, left, y_ + 18, left + 9, y_ + 18, colour);
    lineIn(ui_, left, y_ + 19, left + 9, y_ + 19, colour);
  }

  // Our digits are wider than the cells: a neighbour reaches into a cell,
  // so a change clears the whole field and draws its whole text again, as
  // it looks when drawn at once.
  void redraw() {
    PointerHidden hidden(ui_);
    fillArea(ui_, {x_ + 2, y_ + 2, x_ + 10 + 10 * maxLen_, y_ + 20}, kFieldGrey);
    drawWordFieldText(ui_, x_, y_, text_);
  }

  void moveCursor(int column) {
    if (column == column_) return;
    PointerHidden hidden(ui_);
    drawCursor(kFieldGrey);
    column_ = column;
  }

  bool inside(int px, int py) const {
    return px >= x_ - 173 && px <= x_ + 68 && py >= y_ - 3 && py <= y_ + 25;
  }

  void followPointer() {
    const int px = ui_.mousePointer.x;
    const int column = px < x_ + 9 ? 1 : std::min((px - x_ + 1) / 10, maxLen_);
    moveCursor(column);
  }

  void typeCharacter(char c) {
    PointerHidden hidden(ui_);
    const auto at = static_cast<size_t>(column_) - 1;
    if (ui_.insertMode && column_ < maxLen_) {
      text_.insert(at, 1, c);
      text_.pop_back();
    } else {
      text_[at] = c;
    }
    redraw();
    if (column_ < maxLen_) ++column_;
  }

  // Removes the character in column, closing the gap with a blank at the end.
  void removeAt(int column) {
    PointerHidden hidden(ui_);
    text_.erase(static_cast<size_t>(column) - 1, 1);
    text_.push_back(' ');
    redraw();
  }

  uint8_t ordinaryKey(uint8_t key) {
    if (key == kKeyEnter || key == kKeyTab || key == kKeyEscape) return key;
    if (key == 'H' || key == '?') return 'h';
    if (acceptsCharacter(kind_, key)) {
      typeCharacter(static_cast<char>(key));
      return 0;
    }
    if (key == kKeyBackspace) {
      if (column_ > 1) {
        removeAt(column_ - 1);
        --column_;
      }
      return 0;
    }
    if (key == 'A') return kKeyEscape;
    if (key == 'O') return kind_ == FieldKind::Margin ? 'O' : kKeyEnter;
    return key >= 'A' && key <= 'Z' ? key : 0;
  }

  uint8_t extendedKey(uint8_t scan) {
    switch (scan) {
      case kScanShiftTab:
      case kScanUp:
        return KeyPrevField;
      case kScanDown:
        return kKeyTab;
      case kScanF1:
        return 'h';
      case kScanHome:
      case kScanCtrlLeft:
        moveCursor(1);
        return 0;
      case kScanEnd:
      case kScanCtrlRight: {
        const size_t blank = text_.find(' ');
        moveCursor(blank == std::string::npos ? maxLen_ : std::min(static_cast<int>(blank) + 1, maxLen_));
        return 0;
      }
      case kScanLeft:
        if (column_ > 1) moveCursor(column_ - 1);
        return 0;
      case kScanRight:
        if (column_ < maxLen_) moveCursor(column_ + 1);
        return 0;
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
        break;
    }
    if (scan == kScanAltD && kind_ == FieldKind::Frame) return altDLeaves_ ? 'd' : 0;
    for (const AltKey& alt : kAltKeys)
      if (alt.scan == scan && (alt.kinds & kindBit(kind_)) != 0) return alt.key;
    if (scan == kScanAltX) ui_.exitRequested = true;
    return 0;
  }

  int x_ = 0, y_ = 0, maxLen_ = 0;
  FieldKind kind_ = FieldKind::IterationLimit;
  bool altDLeaves_ = false;
  std::string text_;
  int column_ = 1;
};

}  // namespace

void drawWordFieldText(Toolkit& ui, int x, int y, std::string_view text) {
  setBodyText(ui);
  ui.screen().setColor(0);
  // A row lower than y + 9: our digits are a row taller than the well
  // leaves room for below its top edge.
  for (size_t i = 0; i < text.size(); ++i)
    drawBoldText(ui, x + 10 * static_cast<int>(i) + 9, y + 10, text.substr(i, 1));
}

void editWordField(Toolkit& ui, int x, int y, int maxLen, uint16_t& value, uint8_t& key, FieldKind fieldKind,
                   bool altDLeaves) {
  WordField field(ui, x, y, std::clamp(maxLen, 1, 5), fieldKind, altDLeaves);
  for (;;) {
    key = field.edit(value);
    field.eraseCursor();
    if (!takesText(key)) return;  // the typed text stays on the screen
    uint16_t typed = 0;
    const bool accepted = parseFieldText(field.text(), fieldKind, typed);
    if (!accepted) {
      errorBeep(ui);
      waitRelease(ui);
      key = 0;
    } else {
      value = typed;
    }
    field.showValue(value);
    if (accepted) return;
  }
}

}  // namespace spw
