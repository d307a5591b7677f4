// Exact cycle detection, old loop against new: the start picture at depths
// 20000 and 65535, the four ready-made pictures and a deep zoom near the
// boundary at 1024x768, each computed without detection ("old") and with it
// ("new"), on one thread and on every core, for both reals, with the kernel
// the program uses (the vector kernel where the processor has one) and, for
// double on one thread, with the plain loop (the 48-bit plain loop would
// take minutes without detection). The pictures are the same in all; the
// iteration counts of "new" are those actually computed. Run it in a
// Release build, with --benchmark_repetitions for medians.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace {

using namespace spw;

struct BenchPicture {
  const char* name;
  Preset values;
};

const BenchPicture pictures[] = {
    {"start-20000", {"", 'D', "-0.9", "2.3", "-1.2", "1.2", 500, 20000, 1}},
    {"start-65535", {"", 'D', "-0.9", "2.3", "-1.2", "1.2", 500, 65535, 1}},
    {"A", presets[0]},
    {"S", presets[1]},
    {"O", presets[2]},
    {"F", presets[3]},
    {"deep", {"", 'Z', "0.7436438820", "0.7436438920", "-0.1318259080", "-0.1318259005", 500, 65535, 1}},
};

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

template <PictureReal R>
void registerReal(const char* realName, bool withPlainLoop) {
  const int cores = defaultThreadCount();
  struct Mode {
    std::string name;
    int threads;
    bool vector;
  };
  std::vector<Mode> modes = {{"1-thread", 1, true}, {std::to_string(cores) + "-threads", cores, true}};
  if (withPlainLoop) modes.push_back({"plain-loop-1-thread", 1, false});
  for (const BenchPicture& picture : pictures)
    for (const Mode& mode : modes)
      for (const bool cycles : {false, true})
        benchmark::RegisterBenchmark(
            (std::string(realName) + "/" + picture.name + "/" + mode.name + (cycles ? "/new" : "/old"))
                .c_str(),
            renderBench<R>, picture.values, RenderSettings{mode.threads, mode.vector, cycles})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("vector instructions", vectorTargetName(vectorRowsTarget()));
  benchmark::AddCustomContext("vector kernel for double", vectorRowsAvailable<double>() ? "yes" : "no");
  benchmark::AddCustomContext("vector kernel for real48", vectorRowsAvailable<Real48>() ? "yes" : "no");
  benchmark::AddCustomContext("threads for every core", std::to_string(defaultThreadCount()));
  registerReal<double>("double", true);
  registerReal<Real48>("real48", false);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
