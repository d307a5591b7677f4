/*
 * Turns what a backend reports of keys, mouse and wheel into what the program reads. A click too
 * short to be seen passes through three masks: a press is marked unread, a release before the next
 * readMouse becomes an unread tap, readMouse makes it a read tap, and releaseTaps at last clears
 * the button. Positions are clamped both when stored and when read, and the wheel sums steps only
 * while it is held.
 */
#include "platform/system.h"

#include <algorithm>

namespace spw {

uint8_t System::readKey() {
  while (!keyPressed()) waitForInput();
  return keys_.read();
}

System::MouseReading System::readMouse() {
  // The masks change only after the peek: its pump can bring in new presses and taps, and these
  // are already part of the reading.
  MouseReading reading = peekMouse();
  pressesUnread_ = 0;
  tapsRead_ = static_cast<uint16_t>(tapsRead_ | tapsUnread_);
  tapsUnread_ = 0;
  return reading;
}

System::MouseReading System::peekMouse() {
  pump();
  if (!mousePresent_) return {};
  return {std::clamp(mouseX_, rangeX_[0], rangeX_[1]), std::clamp(mouseY_, rangeY_[0], rangeY_[1]),
          mouseButtons_};
}

void System::setMousePosition(int x, int y) {
  mouseX_ = std::clamp(x, rangeX_[0], rangeX_[1]);
  mouseY_ = std::clamp(y, rangeY_[0], rangeY_[1]);
  warpHostPointer(mouseX_, mouseY_);
}

void System::setMouseRangeX(int low, int high) {
  rangeX_[0] = std::min(low, high);
  rangeX_[1] = std::max(low, high);
  mouseX_ = std::clamp(mouseX_, rangeX_[0], rangeX_[1]);
}

void System::setMouseRangeY(int low, int high) {
  rangeY_[0] = std::min(low, high);
  rangeY_[1] = std::max(low, high);
  mouseY_ = std::clamp(mouseY_, rangeY_[0], rangeY_[1]);
}

void System::mouseMovedTo(int x, int y) {
  mouseX_ = std::clamp(x, rangeX_[0], rangeX_[1]);
  mouseY_ = std::clamp(y, rangeY_[0], rangeY_[1]);
}

void System::mouseButton(int bit, bool down) {
  const auto mask = static_cast<uint16_t>(1u << bit);
  const auto without = [mask](uint16_t bits) { return static_cast<uint16_t>(bits & ~mask); };
  if (down) {
    mouseButtons_ = static_cast<uint16_t>(mouseButtons_ | mask);
    pressesUnread_ = static_cast<uint16_t>(pressesUnread_ | mask);
    // A new press takes back the release still owed from an earlier click of this button, or
    // releaseTaps would let go of a button that is down.
    tapsRead_ = without(tapsRead_);
    tapsUnread_ = without(tapsUnread_);
  } else if (pressesUnread_ & mask) {
    tapsUnread_ = static_cast<uint16_t>(tapsUnread_ | mask);  // stays down until seen
  } else {
    mouseButtons_ = without(mouseButtons_);
  }
}

void System::releaseTaps() {
  // Unread taps keep their bits: with left (1) read and right (2) unread, buttons 3 become 2.
  mouseButtons_ = static_cast<uint16_t>(mouseButtons_ & ~tapsRead_);
  tapsRead_ = 0;
}

bool System::holdWheel(bool held) {
  const bool before = wheelHeld_;
  wheelHeld_ = held;
  if (!held) wheelSteps_ = 0;
  return before;
}

int System::takeWheelSteps() {
  const int steps = wheelSteps_;
  wheelSteps_ = 0;
  return steps;
}

void System::wheelTurned(int steps) {
  // Kept within a few screens' worth of rows: no overflow however long the
  // wheel spins unread.
  if (wheelHeld_) wheelSteps_ = std::clamp(wheelSteps_ + steps, -1000, 1000);
}

void System::takeScreenshot() {
  if (!screenshotHandler_ || takingScreenshot_) return;
  takingScreenshot_ = true;
  screenshotHandler_();
  takingScreenshot_ = false;
}

}  // namespace spw
