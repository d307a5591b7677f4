// How far a long command is, on one line of standard error that is written
// over as it goes: "4096 of 12288 rows  33%  0:12 elapsed  0:24 left". Only
// when standard error is a terminal, and not when the user asked for quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace spw {

class ProgressLine {
 public:
  // unit: what is counted, in the plural ("rows", "bytes").
  ProgressLine(std::string unit, bool quiet);
  // Ends the line, if one was shown.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Shown at once the first time and at the end, else a few times a second.
  void update(uint64_t done, uint64_t total);
  // The line for these figures.
  static std::string text(uint64_t done, uint64_t total, const std::string& unit, double elapsedSeconds);

 private:
  using Clock = std::chrono::steady_clock;
  const std::string unit_;
  const bool enabled_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point shownAt_{};
  bool shown_ = false;
  uint64_t shownDone_ = 0;
};

}  // namespace spw
