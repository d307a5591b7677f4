/*
 * Delays advance the clock that stamps tone changes, then pump, running any hook.
 */
#include "platform/headless/headless_system.h"

namespace spw {

bool HeadlessSystem::startGraphics(int width, std::string& errorText) {
  if (!screen_.setMode(width)) {
    errorText = "Grafikmodus nicht vorhanden";
    return false;
  }
  graphicsOn_ = true;
  return true;
}

void HeadlessSystem::pump() {
  // Counted first, so a hook that pumps again gets the next number.
  uint64_t earlier = pumps_++;
  if (hook_) hook_(*this, earlier);
}

void HeadlessSystem::sound(int frequencyHz) {
  // Also keeps noSound() during silence from recording an event.
  if (frequencyHz == soundingHz_) return;
  soundingHz_ = frequencyHz;
  tones_.push_back({nowMs_, frequencyHz});
}

void HeadlessSystem::noSound() {
  sound(0);
}

void HeadlessSystem::delayMs(int milliseconds) {
  // A negative value would wrap to a huge step when cast.
  if (milliseconds > 0) nowMs_ += static_cast<uint64_t>(milliseconds);
  pump();
}

}  // namespace spw
