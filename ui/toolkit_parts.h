// Pieces the toolkit's own files share: saved screen blocks, a pointer guard,
// plain rectangle and line drawing, and the wait that tells keys from clicks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/picture.h"
#include "ui/mouse_pointer.h"
#include "ui/rect.h"
#include "ui/saved_block.h"
#include "ui/toolkit.h"
#include "ui/toolkit_state.h"

namespace spw::toolkit {

using spw::SavedBlock;

// Hides the pointer for a drawing and shows it again only if it was shown.
class PointerHidden {
 public:
  explicit PointerHidden(Toolkit& ui) : ui_(ui), wasShown_(ui.mousePointer.shown) { hidePointer(ui); }
  ~PointerHidden() {
    if (wasShown_) showPointer(ui_);
  }
  PointerHidden(const PointerHidden&) = delete;
  PointerHidden& operator=(const PointerHidden&) = delete;

 private:
  Toolkit& ui_;
  bool wasShown_ = false;
};

inline void fillArea(Toolkit& ui, const Rect& area, uint8_t colour) {
  ui.screen().setFillStyle(FillPattern::Solid, colour);
  ui.screen().fillBar(area.left, area.top, area.right, area.bottom);
}

inline void lineIn(Toolkit& ui, int x1, int y1, int x2, int y2, uint8_t colour) {
  ui.screen().setColor(colour);
  ui.screen().drawLine(x1, y1, x2, y2);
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
InputEvent waitKeyOrButton(Toolkit& ui, const CursorPlace* cursor = nullptr);

// The loop of the fields edited in cells: keys go to the field, a click in
// it moves its cursor, a click outside or a leaving key ends it; so does the
// right button or the end of the program (then 0).
template <class Field>
uint8_t editCells(Toolkit& ui, Field& field) {
  for (;;) {
    const CursorPlace cursor = field.cursorPlace();
    const InputEvent got = waitKeyOrButton(ui, &cursor);
    uint8_t key = 0;
    if (got.keyRead)
      key = got.key == 0 ? field.extendedKey(ui.system.keys().read()) : field.ordinaryKey(got.key);
    else if ((ui.mousePointer.buttons & 1) && !field.inside(ui.mousePointer.x, ui.mousePointer.y))
      key = KeyClickOutside;
    else if (ui.mousePointer.buttons & 1)
      field.followPointer();
    if (field.leaves(key)) return key;
    if ((ui.mousePointer.buttons & 2) || ui.exitRequested) return 0;
    // A held button ends the wait at once; let the backend breathe.
    if (!got.keyRead) ui.system.waitForInput();
  }
}

}  // namespace spw::toolkit
