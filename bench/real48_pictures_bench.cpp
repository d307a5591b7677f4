// The 48-bit real against double on the same pictures at 1024x768: presets
// S and O and a deep zoom near the boundary at depth 65535, with the vector
// kernel (where it pays) on one thread and on every core. Run it in a
// Release build, with repetitions for medians; the last lines give the
// ratio of the two reals' times for each picture and thread count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/bench_pictures.h"
#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace {

using namespace spw;
using namespace spw::bench;

const BenchPicture pictures[] = {
    {"S", presets[1]},
    {"O", presets[2]},
    {"deep", kDeepZoom},
};

// Prints the runs, then each picture's 48-bit time over its double time
// (medians where there are repetitions).
class RatioReporter : public TimesReporter {
 public:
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
