// The mouse and the arrow the program draws for it: the screen modes have no
// cursor of their own, so the arrow is painted over a saved copy of the
// pixels below it. Without a mouse every operation falls back to the
// keyboard.
#pragma once

#include <array>
#include <cstdint>

#include "platform/system.h"

namespace spw {

struct MousePointer {
  bool present = false;  // a mouse answered at start
  bool shown = false;    // the arrow is on the screen now
  uint16_t buttonCount = 0;
  uint16_t buttons = 0;                   // of the last poll: 1 left, 2 right, 3 both
  uint16_t x = 0, y = 0;                  // of the last poll: the arrow's tip
  std::array<uint8_t, 262> background{};  // the 10 x 16 block under the arrow
};

struct Toolkit;

void initPointer(Toolkit& ui);
void setPointerLimits(Toolkit& ui, int xMin, int xMax, int yMin, int yMax);
void showPointer(Toolkit& ui);
// Puts the saved block back; a pointer that is not shown leaves the screen
// alone, so a second hide cannot paint stale pixels into the picture.
void hidePointer(Toolkit& ui);
void pollPointer(Toolkit& ui);
// Waits until a button is down or a key waits; returns the key upper-cased
// (a..z only; 0 for an extended key, whose second code the caller reads),
// or 0 when only a button ended the wait.
uint8_t waitClickOrKey(Toolkit& ui);
// The same wait for a loop that also reads the mouse wheel (a list, a help
// page, while a WheelReader lives): when the wheel was turned and neither a
// button nor a key is there, it returns 0 with the steps (positive up) in
// wheelSteps, which is 0 otherwise.
uint8_t waitClickKeyOrWheel(Toolkit& ui, int& wheelSteps);
void waitRelease(Toolkit& ui);
void setPointerPosition(Toolkit& ui, int x, int y);

// Holds the mouse wheel for the loop that lives as long as it: steps turned
// meanwhile wait for that loop; what is left when it ends is dropped, and
// steps turned with no reader never arrive anywhere.
class WheelReader {
 public:
  explicit WheelReader(System& system);
  ~WheelReader();
  WheelReader(const WheelReader&) = delete;
  WheelReader& operator=(const WheelReader&) = delete;

 private:
  System& system_;
  bool heldBefore_ = false;
};

// The arrow drawn with its tip at (x, y); exposed for tests.
void drawPointerArrow(Toolkit& ui, int x, int y);

}  // namespace spw
