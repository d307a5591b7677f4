#include "tools/spwtool/interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace spw {

namespace {

// A handler can only leave a mark: the signal that came, 0 for none.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[2] = {SIGINT, SIGTERM};

void note(int signal) {
  caught.store(signal, std::memory_order_relaxed);
}

}  // namespace

InterruptWatch::InterruptWatch() {
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) {
    sigaction(kSignals[i], &action, &before_[i]);
    if (before_[i].sa_handler == SIG_IGN) sigaction(kSignals[i], &before_[i], nullptr);
  }
}

InterruptWatch::~InterruptWatch() {
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &before_[i], nullptr);
}

bool InterruptWatch::requested() {
  return caught.load(std::memory_order_relaxed) != 0;
}

void InterruptWatch::endBySignal() {
  const int signal = caught.load();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);  // the signal was blocked or ignored before we came
}

}  // namespace spw
