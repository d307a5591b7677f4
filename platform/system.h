// The one interface between the program and the machine it runs on: the
// screen, the keyboard, the mouse, the speaker and the clock. A backend (a real window,
// or a headless one for tests and tools) implements it; nothing above
// platform/ talks to SDL or the host directly for these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/canvas.h"
#include "platform/dos_drives.h"
#include "platform/key_queue.h"
#include "platform/printer_device.h"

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

  // Called by every loop that waits for a key or a button, once for each
  // round in which nothing came: a window backend sleeps there until the
  // host has an event for it, at most kInputWaitMs so that loops watching
  // the clock (double click, printer time-outs) keep their pace; a scripted
  // one delivers its next event.
  static constexpr int kInputWaitMs = 10;
  virtual void waitForInput() {
    releaseTaps();
    delayMs(1);
  }
  // The same for a loop with nothing to do for up to maxMs (the blinking
  // cursor until its next change): a window backend may sleep that long.
  virtual void waitForInputUpTo(int /*maxMs*/) { waitForInput(); }
  // Called by the picture computation after each finished row, right before
  // its key test.
  virtual void rowFinished(int /*row*/) {}
  // Called by the picture computation while it waits for its worker
  // threads, so that a window keeps being shown and answering. Headless
  // backends do nothing here: their pumps stay one per row.
  virtual void pumpWhileComputing() { pump(); }

  // The mouse, in screen pixels. Without one, buttons are always 0.
  struct MouseReading {
    int x = 0, y = 0;
    uint16_t buttons = 0;  // bit 0 left, bit 1 right
  };
  bool mousePresent() const { return mousePresent_; }
  int mouseButtonCount() const { return mousePresent_ ? 2 : 0; }
  // Pumps, then reports where the mouse is, kept within the set ranges.
  // A press is kept until the program has seen it, as a mouse driver's
  // press counter does: a click whose release comes before the next
  // readMouse shows its button down to every read until the program next
  // waits for input, so a dialog that hands the click on from one of its
  // parts to the next still finds it.
  MouseReading readMouse();
  // The same, but an unread press stays unread (for the arrow's own
  // redrawing, which does not handle buttons).
  MouseReading peekMouse();
  void setMousePosition(int x, int y);
  void setMouseRangeX(int low, int high);
  void setMouseRangeY(int low, int high);

  // The mouse wheel, in steps, positive up (towards the top of a list, as
  // the desktop's scrolling direction has it). Steps count only while a
  // reader holds the wheel; turned at any other time they are dropped, so a
  // wheel turned over the picture never scrolls what opens next. Releasing
  // drops what was not taken. Returns the holding before.
  bool holdWheel(bool held);
  // The steps the backend saw since the last take (0 when none); the waits
  // pump, this does not.
  int takeWheelSteps();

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

  // F12: the backend takes it where its keys come in and calls the handler
  // the program set, so the shot works in every loop (menu, dialog,
  // computation) and the key never reaches the queue. A press while the
  // handler runs (its tone pumps) is dropped.
  void setScreenshotHandler(std::function<void()> handler) { screenshotHandler_ = std::move(handler); }
  void takeScreenshot();

  // The printer ports and print files: the host's own unless a backend for
  // tests puts others in.
  virtual PrinterDevice& printer() { return hostPrinter_; }

  // The DOS drives the program's files go through, with their current drive
  // and directories.
  DosDrives& drives() { return drives_; }

 protected:
  // Moves the host's own pointer along when the program sets the position,
  // so the next movement starts there; nothing to do without one.
  virtual void warpHostPointer(int /*x*/, int /*y*/) {}
  // What the backend saw of the mouse; readMouse clamps it to the ranges.
  void mouseMovedTo(int x, int y);
  void mouseButton(int bit, bool down);
  void wheelTurned(int steps);
  // Every waitForInput calls this first: the releases of clicks that the
  // program has read now count.
  void releaseTaps();

  ScreenCanvas screen_;
  KeyQueue keys_;
  bool mousePresent_ = true;

 private:
  int mouseX_ = 0, mouseY_ = 0;
  uint16_t mouseButtons_ = 0;
  bool wheelHeld_ = false;
  int wheelSteps_ = 0;
  uint16_t pressesUnread_ = 0;  // pressed since the last readMouse
  uint16_t tapsRead_ = 0;       // released before being read, read since
  uint16_t tapsUnread_ = 0;     // released before being read, not read yet
  int rangeX_[2] = {0, 639}, rangeY_[2] = {0, 479};
  HostPrinterDevice hostPrinter_;
  DosDrives drives_;
  std::function<void()> screenshotHandler_;
  bool takingScreenshot_ = false;
};

}  // namespace spw
