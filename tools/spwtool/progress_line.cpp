/*
 * Keeps one line on stderr up to date with the amount done, the time gone and an estimate of the
 * time left. update() may be called as often as the caller likes, since it limits its own output;
 * the destructor ends the line if one was shown.
 */
#include "tools/spwtool/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace spw {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(200);

// m:ss, or h:mm:ss from an hour on.
std::string clockText(double seconds) {
  // Rounds to the nearest second: 59.6 gives 1:00, and 3725 gives 1:02:05.
  const auto whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

// Stays silent unless stderr is a terminal, so redirected output gets no control characters.
ProgressLine::ProgressLine(std::string unit, bool quiet)
    : unit_(std::move(unit)), enabled_(!quiet && isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() {
  if (shown_) std::fputs("\n", stderr);
}

std::string ProgressLine::text(uint64_t done, uint64_t total, const std::string& unit,
                               double elapsedSeconds) {
  // `done` must not exceed `total`, as the unsigned difference below would wrap. With 25 of 100
  // done after 10 seconds, 10 * 75 / 25 gives 30 seconds left.
  const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
  const std::string left =
      done > 0 ? clockText(elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done))
               : std::string("-:--");
  return std::to_string(done) + " of " + std::to_string(total) + " " + unit + "  " + std::to_string(percent) +
         "%  " + clockText(elapsedSeconds) + " elapsed  " + left + " left";
}

void ProgressLine::update(uint64_t done, uint64_t total) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  // The first call shows at once, later ones at most every 200 ms. The full count skips that wait,
  // but is not shown twice.
  if (shown_ && (done < total ? now - shownAt_ < kInterval : shownDone_ == done)) return;
  shown_ = true;
  shownDone_ = done;
  shownAt_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Carriage return, the line, and the rest of the old one erased.
  std::fprintf(stderr, "\r%s\x1b[K", text(done, total, unit_, elapsed).c_str());
  std::fflush(stderr);
}

}  // namespace spw
