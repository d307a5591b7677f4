// The skeleton the option dialogs share: one loop that turns keys and clicks
// into the dialog's command keys and hands each to the dialog's steps, the
// hot spots a click is looked up in, and the keys that end it as OK,
// Abbruch or Hilfe.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/picture.h"
#include "platform/keys.h"
#include "ui/mouse_pointer.h"
#include "ui/rect.h"
#include "ui/toolkit.h"
#include "ui/toolkit_state.h"

namespace spw {

// A place a click stands for one of the dialog's command keys; a spot not
// enabled is passed over.
struct HotSpot {
  Rect area;  // inclusive corners
  uint8_t key = 0;
  bool enabled = true;
};

// The key a click at (x, y) gives: Escape outside the box, else the key of
// the last enabled spot that holds the point (a later spot lies over an
// earlier one), else 0.
uint8_t hotSpotKey(const Rect& box, std::span<const HotSpot> spots, int x, int y);

// The hot spots of a dialog's buttons: OK gives Enter, Abbruch Escape,
// Hilfe 'h' (not enabled without one); each reaches reachX and reachY
// around its centre.
std::array<HotSpot, 3> buttonSpots(const ButtonRow& row);
// The key of a click as above, the buttons' spots lying over the others.
uint8_t hotSpotKey(const Rect& box, std::span<const HotSpot> spots, std::span<const HotSpot> buttons, int x,
                   int y);

// A letter that stands for another command key (for example 'A' for Abbruch).
struct KeyAlias {
  uint8_t from = 0, to = 0;
};

// What a dialog gives the shared loop.
class DialogSteps {
 public:
  virtual ~DialogSteps() = default;
  // Waits for the next key or click; a dialog that also reads the wheel
  // waits its own way.
  virtual uint8_t nextEvent(Toolkit& ui) { return waitClickOrKey(ui); }
  // A key a step handed back that is taken without waiting for a new one.
  virtual bool actsDirectly(uint8_t key) const = 0;
  // A key read with no button held (0: an extended key still waiting).
  virtual uint8_t keyboardCommand(uint8_t key) = 0;
  // The key a left click stands for.
  virtual uint8_t clickCommand() const = 0;
  // Runs the step a key asks for; gives the key that left it, 0 for none.
  virtual uint8_t dispatch(uint8_t key) = 0;
  virtual std::span<const KeyAlias> aliases() const = 0;
  // The key as the field being edited takes it, before the keyboard's
  // commands are read.
  virtual uint8_t fieldKey(uint8_t key) const { return key; }
  // 'x' (Alt-X) ends the program; a dialog whose 'x' is a field says no.
  virtual bool xEndsProgram() const { return true; }
  // A step left with the right button ends the dialog at once as
  // cancelled; otherwise the next wait sees the button.
  virtual bool rightButtonEndsStep() const { return true; }
};

// Runs the dialog from its first field until OK (Enter), Abbruch (Escape),
// Hilfe ('h') or the end of the program; gives the key that ended it.
uint8_t runDialogLoop(Toolkit& ui, DialogSteps& steps);

// How a dialog ended.
enum class DialogEnd { Ok, Cancel, Help, Exit };
// The end the key that ended a dialog's loop stands for: Enter OK, Escape
// Abbruch, 'h' Hilfe; any other key ended it with the program.
DialogEnd dialogEndOf(uint8_t key);

// Opens a dialog's box over the saved screen: the grey panel, the title
// centred at its top and the rule below it; leaves the body text set.
void openDialogBox(Toolkit& ui, const Rect& box, std::string_view title);

// Closes a dialog the key ended: its button shown pressed, the values taken
// by takeValues on OK (Enter) and the screen below the box put back. Gives
// how the dialog ended.
template <class TakeValues>
DialogEnd closeDialog(Toolkit& ui, const Rect& box, const ButtonRow& row, uint8_t key,
                      TakeValues&& takeValues) {
  hidePointer(ui);
  drawRowButton(ui, row, key, true);
  if (key == kKeyEnter) takeValues();
  showPointer(ui);
  waitRelease(ui);
  restoreAreaInThirds(ui, box);
  setBodyText(ui);
  return dialogEndOf(key);
}

}  // namespace spw
