// Pieces the toolkit's own files share: saved screen blocks, a pointer guard,
// plain rectangle and line drawing, and the wait that tells keys from clicks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/pending_command.h"
#include "ui/rect.h"

namespace spw::toolkit {

// One screen area kept below an open box. The block is allocated when the
// box opens and freed when it is put back. An area too large for one image
// block (64 KB) is kept in bands of rows, so every box restores exactly.
class SavedBlock {
 public:
  void save(const Rect& area) {
    auto [x1, y1, x2, y2] = area;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    bands_.clear();
    const int paddedWidth = (x2 - x1 + 1 + 7) / 8 * 8;
    const int rowsPerBand = std::max(1, (0xFFFF - 6) / paddedWidth);
    for (int top = y1; top <= y2; top += rowsPerBand) {
      const int bottom = std::min(y2, top + rowsPerBand - 1);
      Band& band = bands_.emplace_back();
      band.dy = top - y1;
      band.bytes.assign(ScreenCanvas::imageSize(x1, top, x2, bottom), 0);
      if (!band.bytes.empty()) screen().getImage(x1, top, x2, bottom, band.bytes.data());
    }
  }
  // Nothing happens when nothing is saved, so a stray close cannot paint.
  void restore(int x, int y) {
    for (const Band& band : bands_)
      if (!band.bytes.empty()) screen().putImage(x, y + band.dy, band.bytes.data());
    std::vector<Band>().swap(bands_);
  }
  bool empty() const { return bands_.empty(); }

 private:
  struct Band {
    int dy = 0;  // rows below the area's top
    std::vector<uint8_t> bytes;
  };
  std::vector<Band> bands_;
};

// Hides the pointer for a drawing and shows it again only if it was shown.
class PointerHidden {
 public:
  PointerHidden() : wasShown_(mousePointer.shown) { hidePointer(); }
  ~PointerHidden() {
    if (wasShown_) showPointer();
  }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  bool wasShown_ = false;
};

inline void fillArea(const Rect& area, uint8_t colour) {
  screen().setFillStyle(FillPattern::Solid, colour);
  screen().fillBar(area.left, area.top, area.right, area.bottom);
}

inline void lineIn(int x1, int y1, int x2, int y2, uint8_t colour) {
  screen().setColor(colour);
  screen().drawLine(x1, y1, x2, y2);
}

// What ended a wait for a key or a button.
struct InputEvent {
  bool keyRead = false;  // false: a mouse button ended it
  uint8_t key = 0;       // upper-cased; 0 for an extended key, its scan code still waiting
};
struct CursorPlace {
  int x = 0, y = 0;
  // The field's text reaches into the cursor's rows (an underscore): the
  // cursor's off phase puts back what lay below it instead of the field
  // colour. The field must show no cursor when the wait begins.
  bool keepsBelow = false;
};
// Waits as waitClickOrKey does, but tells a button from an extended key, and
// blinks the field cursor meanwhile when given a place for it.
InputEvent waitKeyOrButton(const CursorPlace* cursor = nullptr);

// The loop of the fields edited in cells: keys go to the field, a click in
// it moves its cursor, a click outside or a leaving key ends it; so does the
// right button or the end of the program (then 0).
template <class Field>
uint8_t editCells(Field& field) {
  for (;;) {
    const CursorPlace cursor = field.cursorPlace();
    const InputEvent got = waitKeyOrButton(&cursor);
    uint8_t key = 0;
    if (got.keyRead)
      key = got.key == 0 ? field.extendedKey(machine().keys().read()) : field.ordinaryKey(got.key);
    else if ((mousePointer.buttons & 1) && !field.inside(mousePointer.x, mousePointer.y))
      key = KeyClickOutside;
    else if (mousePointer.buttons & 1)
      field.followPointer();
    if (field.leaves(key)) return key;
    if ((mousePointer.buttons & 2) || pendingCommand == CmdExit) return 0;
    // A held button ends the wait at once; let the backend breathe.
    if (!got.keyRead) machine().waitForInput();
  }
}

}  // namespace spw::toolkit
