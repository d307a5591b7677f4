// Ctrl-C (SIGINT) and SIGTERM while a command writes a file: the command
// notices at its next step, drops what it has written (the old file stays),
// and then ends by the signal, so that its caller sees why.
#pragma once

#include <csignal>

namespace spw {

class InterruptWatch {
 public:
  // Catches both signals until the watch ends (a signal the tool was
  // started to ignore stays ignored).
  InterruptWatch();
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  // Whether one of the signals came; safe on any thread.
  static bool requested();
  // Puts the signal's usual handling back and raises it again.
  [[noreturn]] void endBySignal();

 private:
  struct sigaction before_[2];
};

}  // namespace spw
