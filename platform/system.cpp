#include "platform/system.h"

#include <algorithm>

namespace spw {

uint8_t System::readKey() {
  while (!keyPressed()) waitForInput();
  return keys_.read();
}

System::MouseReading System::readMouse() {
  MouseReading reading = peekMouse();
  pressesUnread_ = 0;
  return reading;
}

System::MouseReading System::peekMouse() {
  pump();
  if (!mousePresent_) return {};
  return {std::clamp(mouseX_, rangeX_[0], rangeX_[1]), std::clamp(mouseY_, rangeY_[0], rangeY_[1]),
          static_cast<uint16_t>(mouseButtons_ | pressesUnread_)};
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
  if (down) pressesUnread_ = static_cast<uint16_t>(pressesUnread_ | mask);
  mouseButtons_ =
      down ? static_cast<uint16_t>(mouseButtons_ | mask) : static_cast<uint16_t>(mouseButtons_ & ~mask);
}

}  // namespace spw
