// What the picture benchmarks share: named pictures, the deep zoom near the
// boundary they all measure, one computation at 1024x768 timed per run, and
// the times of a run kept by name (medians where there are repetitions).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/renderer.h"

namespace spw::bench {

struct BenchPicture {
  const char* name;
  Preset values;
};

// A zoom of 1e-8 near the boundary: no interior, deep orbits.
inline const Preset kDeepZoom{
    "", 'Z', "0.7436438820", "0.7436438920", "-0.1318259080", "-0.1318259005", 500, 65535, 1};

template <PictureReal R>
void renderBench(benchmark::State& state, const Preset& preset, RenderSettings settings) {
  ScreenCanvas canvas;
  canvas.setMode(1024);
  BasicPictureParams<R> start = defaultPictureParams<R>();
  storePreset(start, preset);
  start.scheme = 22;
  uint64_t points = 0, iterations = 0;
  for (auto _ : state) {
    BasicPictureParams<R> p = start;
    RenderOutcome outcome = renderPicture(p, canvas, RenderHooks{}, settings);
    iterations += outcome.iterations;
    points += uint64_t{1024} * static_cast<uint64_t>(isSymmetric(start) ? 384 : 768);
    benchmark::DoNotOptimize(canvas.pixels());
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
  state.counters["iter/s"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}

// A console reporter that also keeps each benchmark's time by its name: the
// median where there are repetitions, else the single run's.
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string& name = run.run_name.function_name;
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
        times_[name] = run.GetAdjustedRealTime();
      if (median) medians_.insert(name);
    }
  }

 protected:
  std::map<std::string, double> times_;

 private:
  std::set<std::string> medians_;
};

}  // namespace spw::bench
