// The 48-bit real against double on the same pictures at 1024x768: presets
// S and O and a deep zoom near the boundary at depth 65535, with the vector
// kernel (where it pays) on one thread and on every core. Run it in a
// Release build, with repetitions for medians; the last lines give the
// ratio of the two reals' times for each picture and thread count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace {

using namespace spw;

struct BenchPicture {
  const char* name;
  Preset values;
};

const BenchPicture pictures[] = {
    {"S", presets[1]},
    {"O", presets[2]},
    {"deep", {"", 'Z', "0.7436438820", "0.7436438920", "-0.1318259080", "-0.1318259005", 500, 65535, 1}},
};

template <PictureReal R>
void renderBench(benchmark::State& state, const Preset& preset, RenderSettings settings) {
  ScreenCanvas canvas;
  canvas.setMode(1024);
  BasicPictureParams<R> start = defaultPictureParams<R>();
  storePreset(start, preset);
  start.scheme = 22;
  uint64_t iterations = 0;
  for (auto _ : state) {
    BasicPictureParams<R> p = start;
    RenderOutcome outcome = renderPicture(p, canvas, RenderHooks{}, settings);
    iterations += outcome.iterations;
    benchmark::DoNotOptimize(canvas.pixels());
  }
  state.counters["iter/s"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}

// Prints the runs, then each picture's 48-bit time over its double time
// (medians where there are repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const std::string& name = run.run_name.function_name;
      if (median || (run.run_type == Run::RT_Iteration && !medians_.count(name)))
        times_[name] = run.GetAdjustedRealTime();
      if (median) medians_[name] = true;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : times_) {
      if (name.rfind("real48/", 0) != 0) continue;
      const auto d = times_.find("double/" + name.substr(7));
      if (d != times_.end() && d->second > 0)
        std::printf("real48 / double %-28s %.2f\n", name.substr(7).c_str(), time / d->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> medians_;
};

template <PictureReal R>
void registerReal(const char* realName) {
  const int cores = defaultThreadCount();
  const std::pair<std::string, int> modes[] = {{"1-thread", 1}, {std::to_string(cores) + "-threads", cores}};
  for (const BenchPicture& picture : pictures)
    for (const auto& [modeName, threads] : modes)
      benchmark::RegisterBenchmark((std::string(realName) + "/" + picture.name + "/" + modeName).c_str(),
                                   renderBench<R>, picture.values, RenderSettings{threads, true})
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2)
          ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("vector instructions", vectorTargetName(vectorRowsTarget()));
  registerReal<double>("double");
  registerReal<Real48>("real48");
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
