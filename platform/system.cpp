#include "platform/system.h"

#include <algorithm>

namespace spw {

uint8_t System::readKey() {
  while (!keyPressed()) waitForInput();
  return keys_.read();
}

System::MouseReading System::readMouse() {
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
  mouseButtons_ =
      down ? static_cast<uint16_t>(mouseButtons_ | mask) : static_cast<uint16_t>(mouseButtons_ & ~mask);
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

}  // namespace spw
