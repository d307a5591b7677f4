// Exact cycle detection, old loop against new: the start picture at depths
// 20000 and 65535, the four ready-made pictures and a deep zoom near the
// boundary at 1024x768, each computed without detection ("old") and with it
// ("new"), on one thread and on every core, for both reals, with the kernel
// the program uses (the vector kernel where the processor has one) and, for
// double on one thread, with the plain loop (the 48-bit plain loop would
// take minutes without detection). The pictures are the same in all; the
// iteration counts of "new" are those actually computed. Run it in a
// Release build, with --benchmark_repetitions and
// --benchmark_enable_random_interleaving for medians on a busy machine; the
// last lines set the times side by side: old over new for each real, and
// the 48-bit real over double for each loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_pictures.h"
#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace {

using namespace spw;
using namespace spw::bench;

const BenchPicture pictures[] = {
    {"start-20000", {"", 'D', "-0.9", "2.3", "-1.2", "1.2", 500, 20000, 1}},
    {"start-65535", {"", 'D', "-0.9", "2.3", "-1.2", "1.2", 500, 65535, 1}},
    {"A", presets[0]},
    {"S", presets[1]},
    {"O", presets[2]},
    {"F", presets[3]},
    {"deep", kDeepZoom},
};

// Prints the runs, then one line for each picture and way of computing:
// the times (medians where there are repetitions) of both reals with the
// old and the new loop, the gains and the ratios of the reals.
class TableReporter : public TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-12s %-20s %10s %10s %7s %10s %10s %7s %8s %8s\n", "picture", "computed by", "double old",
                "new", "gain", "48 old", "new", "gain", "48/d old", "48/d new");
    for (const BenchPicture& picture : pictures)
      for (const std::string& mode : modes) {
        const std::string key = std::string(picture.name) + "/" + mode;
        const double d0 = time("double/" + key + "/old"), d1 = time("double/" + key + "/new");
        const double r0 = time("real48/" + key + "/old"), r1 = time("real48/" + key + "/new");
        if (d0 == 0 && r0 == 0) continue;
        std::printf("%-12s %-20s %10s %10s %7s %10s %10s %7s %8s %8s\n", picture.name, mode.c_str(),
                    ms(d0).c_str(), ms(d1).c_str(), ratio(d0, d1).c_str(), ms(r0).c_str(), ms(r1).c_str(),
                    ratio(r0, r1).c_str(), ratio(r0, d0).c_str(), ratio(r1, d1).c_str());
      }
  }
  std::vector<std::string> modes;  // the ways of computing, in the order of the lines

 private:
  // A "-rows" mode's old loop is its banded mode's.
  double time(std::string name) const {
    const size_t rows = name.find("-rows/old");
    if (rows != std::string::npos) name.erase(rows, 5);
    const auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }
  static std::string ms(double t) {
    char text[32];
    std::snprintf(text, sizeof text, t > 0 ? "%.1f" : "-", t);
    return text;
  }
  static std::string ratio(double a, double b) {
    char text[32];
    std::snprintf(text, sizeof text, a > 0 && b > 0 ? "%.2fx" : "-", a / b);
    return text;
  }
};

template <PictureReal R>
void registerReal(const char* realName, bool withPlainLoop, std::vector<std::string>& modeNames) {
  const int cores = defaultThreadCount();
  struct Mode {
    std::string name;
    int threads;
    bool vector;
    bool bands;
  };
  const std::string all = std::to_string(cores) + "-threads";
  // "old" is the loop without detection and row by row; "new" detects
  // cycles and, where the mode says so, takes its points from bands of
  // rows. The "-rows" modes show detection alone.
  std::vector<Mode> modes = {{"1-thread", 1, true, true},
                             {"1-thread-rows", 1, true, false},
                             {all, cores, true, true},
                             {all + "-rows", cores, true, false}};
  if (withPlainLoop) modes.push_back({"plain-loop-1-thread", 1, false, false});
  for (const Mode& mode : modes)
    if (std::find(modeNames.begin(), modeNames.end(), mode.name) == modeNames.end())
      modeNames.push_back(mode.name);
  for (const BenchPicture& picture : pictures)
    for (const Mode& mode : modes)
      for (const bool cycles : {false, true}) {
        if (!cycles && mode.vector && !mode.bands) continue;  // the same as the banded mode's
        benchmark::RegisterBenchmark(
            (std::string(realName) + "/" + picture.name + "/" + mode.name + (cycles ? "/new" : "/old"))
                .c_str(),
            renderBench<R>, picture.values,
            RenderSettings{mode.threads, mode.vector, cycles, cycles && mode.bands})
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2)
            ->UseRealTime();
      }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("vector instructions", vectorTargetName(vectorRowsTarget()));
  benchmark::AddCustomContext("vector kernel for double", vectorRowsAvailable<double>() ? "yes" : "no");
  benchmark::AddCustomContext("vector kernel for real48", vectorRowsAvailable<Real48>() ? "yes" : "no");
  benchmark::AddCustomContext("threads for every core", std::to_string(defaultThreadCount()));
  TableReporter reporter;
  registerReal<double>("double", true, reporter.modes);
  registerReal<Real48>("real48", false, reporter.modes);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
