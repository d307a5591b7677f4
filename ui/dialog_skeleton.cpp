/*
 * Looks clicks up in hot spots, draws a dialog's box and runs the loop the dialogs share. In each
 * round runDialogLoop gets a key from the keyboard or a click, translates it and gives it to the
 * dialog's dispatch, whose result is the key the next round starts from.
 */
#include "ui/dialog_skeleton.h"

#include "platform/keys.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"
#include "ui/toolkit_state.h"

namespace spw {

uint8_t hotSpotKey(const Rect& box, std::span<const HotSpot> spots, int x, int y) {
  if (!inside(box, x, y)) return kKeyEscape;
  uint8_t key = 0;
  // No early exit: a later spot that also holds the point must win.
  for (const HotSpot& spot : spots)
    if (spot.enabled && inside(spot.area, x, y)) key = spot.key;
  return key;
}

uint8_t hotSpotKey(const Rect& box, std::span<const HotSpot> spots, std::span<const HotSpot> buttons, int x,
                   int y) {
  // Outside the box this already gives Escape, so the other spots are searched only for a point
  // inside that no enabled button holds.
  const uint8_t button = hotSpotKey(box, buttons, x, y);
  return button != 0 ? button : hotSpotKey(box, spots, x, y);
}

std::array<HotSpot, 3> buttonSpots(const ButtonRow& row) {
  auto around = [&row](int cx, int cy) {
    return Rect{cx - row.reachX, cy - row.reachY, cx + row.reachX, cy + row.reachY};
  };
  return {{{around(row.okX, row.okY), kKeyEnter},
           {around(row.cancelX, row.cancelY), kKeyEscape},
           {around(row.helpX, row.helpY), 'h', row.hasHelp}}};
}

void openDialogBox(Toolkit& ui, const Rect& box, std::string_view title) {
  saveAreaInThirds(ui, box);
  drawPanel(ui, box, 3, 5, 1);
  drawDialogTitle(ui, (box.left + box.right) / 2, box.top + 12, title);
  for (int i = 0; i < 4; ++i)
    toolkit::lineIn(ui, box.left + 3, box.top + 30 + i, box.right - 4, box.top + 30 + i, i < 2 ? 1 : 5);
  setBodyText(ui);
}

DialogEnd dialogEndOf(uint8_t key) {
  switch (key) {
    case kKeyEnter:
      return DialogEnd::Ok;
    case kKeyEscape:
      return DialogEnd::Cancel;
    case 'h':
      return DialogEnd::Help;
    default:
      return DialogEnd::Exit;
  }
}

uint8_t runDialogLoop(Toolkit& ui, DialogSteps& steps) {
  uint8_t key = kKeyTab;
  while (key != kKeyEnter && key != kKeyEscape && key != 'h' && !ui.exitRequested) {
    // A key that dispatch handed back may be taken as it is; otherwise a new one is waited for.
    if (!steps.actsDirectly(key)) key = steps.nextEvent(ui);
    key = steps.fieldKey(key);
    if (ui.mousePointer.buttons == 0) key = steps.keyboardCommand(key);
    if (ui.mousePointer.buttons & 1) key = steps.clickCommand();
    // Comes after the left button, so Escape wins when both are held.
    if (ui.mousePointer.buttons & 2) key = kKeyEscape;
    // The loop ends only at its next test, so this round still goes through dispatch.
    if (key == 'x' && steps.xEndsProgram()) ui.exitRequested = true;
    // Goes through the whole list, so a key one alias produced can be changed again by a later
    // one.
    for (const KeyAlias& alias : steps.aliases())
      if (key == alias.from) key = alias.to;
    // Enter, Escape and 'h' pass through here too: they end the loop only if dispatch gives them
    // back.
    key = steps.dispatch(key);
    if (key == 0 && (ui.mousePointer.buttons & 2) && steps.rightButtonEndsStep()) key = kKeyEscape;
    // A held button ends the next wait at once; let the backend breathe.
    if (key == 0 && ui.mousePointer.buttons != 0) ui.system.waitForInput();
  }
  return key;
}

}  // namespace spw
