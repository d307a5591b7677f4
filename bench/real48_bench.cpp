// The escape-time loop of the picture computation, z <- z^2 - c, over a grid
// of points, once in double and once in the 48-bit real. The last line gives
// the ratio of the two times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/real48.h"

namespace {

using spw::Real48;

template <class R>
R fromInt(int64_t v) {
  if constexpr (std::is_same_v<R, double>)
    return static_cast<double>(v);
  else
    return Real48::fromInt(v);
}

// The starting picture: -0.9..2.3 by -1.2..1.2, bound 500, depth 200.
constexpr int kColumns = 320;
constexpr int kRows = 200;
constexpr int kDepth = 200;
constexpr int kBound = 500;

template <class R>
uint64_t escapeGrid() {
  const R x1 = fromInt<R>(-9) / fromInt<R>(10);
  const R y2 = fromInt<R>(12) / fromInt<R>(10);
  const R dx = fromInt<R>(32) / fromInt<R>(10 * (kColumns - 1));
  const R dy = fromInt<R>(24) / fromInt<R>(10 * (kRows - 1));
  const R two = fromInt<R>(2);
  const R bound = fromInt<R>(kBound);
  uint64_t total = 0;
  R cy = y2;
  for (int row = 0; row < kRows; ++row) {
    R cx = x1;
    for (int column = 0; column < kColumns; ++column) {
      R zr{}, zi{}, m{};
      uint32_t k = 0;
      do {
        ++k;
        R t1 = zi * zi;
        zi = (two * zi) * zr - cy;
        R t2 = zr * zr;
        zr = (t2 - t1) - cx;
        m = t2 + t1;
      } while (m <= bound && k <= kDepth);
      total += k;
      cx = cx + dx;
    }
    cy = cy - dy;
  }
  return total;
}

template <class R>
void BM_EscapeLoop(benchmark::State& state) {
  uint64_t iterations = 0;
  for (auto _ : state) {
    uint64_t k = escapeGrid<R>();
    benchmark::DoNotOptimize(k);
    iterations += k;
  }
  state.SetItemsProcessed(static_cast<int64_t>(iterations));
}
BENCHMARK(BM_EscapeLoop<double>)->Name("EscapeLoop/double")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EscapeLoop<Real48>)->Name("EscapeLoop/Real48")->Unit(benchmark::kMillisecond);

// Prints the runs as usual, then the ratio of the times per loop iteration
// (the two reals take slightly different paths through the loop). With
// repetitions the medians count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto rate = run.counters.find("items_per_second");
      if (rate == run.counters.end()) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(run.run_name.function_name)))
        rates_[run.run_name.function_name] = rate->second.value;
      if (median) medians_.insert(run.run_name.function_name);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto d = rates_.find("EscapeLoop/double");
    const auto r = rates_.find("EscapeLoop/Real48");
    if (d != rates_.end() && r != rates_.end() && r->second > 0)
      std::printf("Real48 / double time per iteration: %.2f\n", d->second / r->second);
  }

 private:
  std::map<std::string, double> rates_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
