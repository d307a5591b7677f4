// A backend without window or audio for tests and tools. Time is virtual:
// delays advance the clock at once. Tones are recorded instead of played, and
// a test can feed keys at chosen moments through the pump hook.
#pragma once

#include <functional>
#include <vector>

#include "platform/system.h"

namespace spw {

struct ToneEvent {
  uint64_t atMs = 0;
  int frequencyHz = 0;  // 0: the speaker went silent
  bool operator==(const ToneEvent&) const = default;
};

class HeadlessSystem : public System {
 public:
  bool installDriver(std::string&) override { return true; }
  // Refuses widths that are not screen sizes, as a display adapter would.
  bool startGraphics(int width, std::string& errorText) override;
  void closeGraphics() override { graphicsOn_ = false; }
  void pump() override;
  void pumpWhileComputing() override {}
  void sound(int frequencyHz) override;
  void noSound() override;
  void delayMs(int milliseconds) override;
  uint64_t millis() override { return nowMs_; }

  bool graphicsOn() const { return graphicsOn_; }
  // The mouse as a test or script moves it.
  void setMousePresent(bool present) { mousePresent_ = present; }
  void moveMouse(int x, int y) { mouseMovedTo(x, y); }
  void setMouseButton(int bit, bool down) { mouseButton(bit, down); }
  const std::vector<ToneEvent>& tones() const { return tones_; }
  uint64_t pumpCount() const { return pumps_; }
  // Called at the start of every pump with the number of earlier pumps; a
  // test uses it to press keys at a known moment.
  void setPumpHook(std::function<void(HeadlessSystem&, uint64_t)> hook) { hook_ = std::move(hook); }

 private:
  bool graphicsOn_ = false;
  uint64_t nowMs_ = 0;
  uint64_t pumps_ = 0;
  int soundingHz_ = 0;
  std::vector<ToneEvent> tones_;
  std::function<void(HeadlessSystem&, uint64_t)> hook_;
};

}  // namespace spw
