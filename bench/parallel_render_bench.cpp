// The picture computation at 1024x768 on the four ready-made pictures and a
// deep zoom, side by side: the plain loop on one thread, the vector kernel
// on one thread, and the pool (with the vector kernel where it pays) on two
// threads and on every core, for both reals. Run it in a Release build; the
// pictures are the same in all.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_pictures.h"
#include "engine/renderer.h"
#include "engine/vector_rows.h"

namespace {

using namespace spw;
using namespace spw::bench;

// The four presets and a zoom of 1e-7 into the spiral valley.
const BenchPicture pictures[] = {
    {"A", presets[0]},
    {"S", presets[1]},
    {"O", presets[2]},
    {"F", presets[3]},
    {"deep", {"", 'Z', "0.7436438370", "0.7436439370", "-0.1318259417", "-0.1318258667", 500, 5000, 1}},
};

struct Mode {
  std::string name;
  RenderSettings settings;
};

template <PictureReal R>
void registerReal(const char* realName, bool withVector) {
  const int cores = defaultThreadCount();
  std::vector<Mode> modes = {{"plain-loop", {1, false}}};
  if (withVector) modes.push_back({"vector-1-thread", {1, true}});
  modes.push_back({"pool-2-threads", {2, true}});
  modes.push_back({"pool-" + std::to_string(cores) + "-threads", {cores, true}});
  // The plain loop on every core: how the rows alone scale.
  if (withVector) modes.push_back({"plain-loop-pool-" + std::to_string(cores) + "-threads", {cores, false}});
  for (const BenchPicture& picture : pictures)
    for (const Mode& mode : modes)
      benchmark::RegisterBenchmark((std::string(realName) + "/" + picture.name + "/" + mode.name).c_str(),
                                   renderBench<R>, picture.values, mode.settings)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.3)
          ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("vector instructions", vectorTargetName(vectorRowsTarget()));
  benchmark::AddCustomContext("threads for every core", std::to_string(defaultThreadCount()));
  registerReal<double>("double", vectorRowsAvailable<double>());
  registerReal<Real48>("real48", vectorRowsAvailable<Real48>());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
