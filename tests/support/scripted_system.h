// An attached headless machine whose waiting loops are fed by a script: every
// idle round (waitForInput) runs the next step. When the steps are used up the
// virtual clock runs on; a loop that still waits long after that gets Esc and
// released buttons, and ranDry() tells the test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program/current_picture.h"
#include "tests/support/attached_system.h"
#include "ui/mouse_pointer.h"

namespace spw::testing {

class ScriptedSystem : public AttachedSystem {
 public:
  using Step = std::function<void(ScriptedSystem&)>;

  ScriptedSystem() {
    std::string error;
    startGraphics(640, error);
    ui.mousePointer = MousePointer{};
    initPointer(ui);
    ui.exitRequested = false;
  }

  void then(Step step) { steps_.push_back(std::move(step)); }
  // Script steps for the usual events.
  void thenKey(uint8_t character, uint8_t scanCode = 0) {
    then([=](ScriptedSystem& s) { s.keys().push({character, scanCode}); });
  }
  void thenExtended(uint8_t scanCode) { thenKey(0, scanCode); }
  void thenPress(int x, int y, int bit = 0) {
    then([=](ScriptedSystem& s) {
      s.moveMouse(x, y);
      s.setMouseButton(bit, true);
    });
  }
  void thenRelease(int bit = 0) {
    then([=](ScriptedSystem& s) { s.setMouseButton(bit, false); });
  }
  void thenClick(int x, int y, int bit = 0) {
    thenPress(x, y, bit);
    thenRelease(bit);
  }

  bool ranDry() const { return ranDry_; }
  size_t stepsLeft() const { return steps_.size(); }

  void waitForInput() override {
    if (!steps_.empty()) {
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step(*this);
      return;
    }
    HeadlessSystem::waitForInput();
    if (++idleRounds_ > kIdleLimit) {
      ranDry_ = true;
      idleRounds_ = 0;
      setMouseButton(0, false);
      setMouseButton(1, false);
      keys().push({27, 1});
    }
  }

 private:
  static constexpr int kIdleLimit = 20000;  // 20 s of virtual time
  std::deque<Step> steps_;
  int idleRounds_ = 0;
  bool ranDry_ = false;
};

// The screen from (x0, y0) as rows of hexadecimal colour digits; '+' for
// colours above 15.
inline std::string colourGrid(const ScreenCanvas& canvas, int x0, int y0, int w, int h) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const uint8_t c = canvas.getPixel(x, y);
      out += c < 16 ? "0123456789abcdef"[c] : '+';
    }
    out += '\n';
  }
  return out;
}

// A screen whose every pixel differs from its neighbours', so a restore that
// is off by a pixel or a row shows.
inline void paintPattern(ScreenCanvas& canvas) {
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) canvas.putPixel(x, y, static_cast<uint8_t>(x * 7 + y * 13 + 1));
}

inline void paintAll(ScreenCanvas& canvas, uint8_t colour) {
  canvas.setFillStyle(FillPattern::Solid, colour);
  canvas.fillBar(0, 0, canvas.maxX(), canvas.maxY());
}

inline std::vector<uint8_t> screenPixels(const ScreenCanvas& canvas) {
  return {canvas.pixels(), canvas.pixels() + static_cast<size_t>(canvas.width()) * canvas.height()};
}

}  // namespace spw::testing
