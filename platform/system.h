// The one interface between the program and the machine it runs on: the
// screen, the keyboard, the speaker and the clock. A backend (a real window,
// or a headless one for tests and tools) implements it; nothing above
// platform/ talks to SDL or the host directly for these.
#pragma once

#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "platform/key_queue.h"

namespace spw {

class System {
 public:
  virtual ~System() = default;

  // The screen. Valid for the life of the backend; its size follows
  // startGraphics.
  ScreenCanvas& screen() { return screen_; }

  // Makes the display usable at all (for a window: the video subsystem).
  // Returns false with the reason when there is no display to be had.
  virtual bool installDriver(std::string& errorText) = 0;
  // Starts (or restarts) the graphics mode at a screen width of 640, 800 or
  // 1024. On failure returns false and puts the reason into errorText.
  virtual bool startGraphics(int width, std::string& errorText) = 0;
  // Leaves graphics mode (the window closes or hides).
  virtual void closeGraphics() = 0;

  // Handles pending host events (keys go into the key queue) and shows the
  // screen if it changed and enough time has passed. Cheap to call often.
  virtual void pump() = 0;

  // Key test and key read as on the old keyboard: keyPressed pumps first.
  bool keyPressed() {
    pump();
    return keys_.keyWaiting();
  }
  // Waits (pumping) until a key is there, then returns its next byte.
  uint8_t readKey();
  KeyQueue& keys() { return keys_; }

  // The speaker: a square wave of the given frequency until noSound.
  virtual void sound(int frequencyHz) = 0;
  virtual void noSound() = 0;

  // Waits the given milliseconds, pumping meanwhile. A headless backend only
  // advances its virtual clock.
  virtual void delayMs(int milliseconds) = 0;
  // Milliseconds since the backend started (virtual in headless runs).
  virtual uint64_t millis() = 0;
  // The clock's hundredths of a second within the current second (0..99).
  int hundredths() { return static_cast<int>((millis() / 10) % 100); }

 protected:
  ScreenCanvas screen_;
  KeyQueue keys_;
};

}  // namespace spw
