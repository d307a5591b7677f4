// How the row pool scales: a deep zoom near the boundary and preset S at
// 1024x768 in double with the vector kernel, on one thread and on more,
// then for each thread count the speedup over one thread and its share of
// the ideal (speedup / threads). Each case runs in repetitions interleaved
// with the others, so a machine whose load drifts moves all alike; the
// figures are medians. Run it in a Release build.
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
using spw::bench::BenchPicture;
using spw::bench::kDeepZoom;

const BenchPicture pictures[] = {
    {"deep", kDeepZoom},
    {"S", presets[1]},
};

struct CaseKey {
  std::string picture;
  int threads;
  bool operator<(const CaseKey& other) const {
    return picture != other.picture ? picture < other.picture : threads < other.threads;
  }
};

std::map<std::string, CaseKey>& caseOfName() {
  static std::map<std::string, CaseKey> cases;
  return cases;
}

// Prints as usual and keeps the median time of every case for the table.
class ScalingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
      if (!single && run.aggregate_name != "median") continue;
      auto found = caseOfName().find(run.run_name.function_name);
      if (found != caseOfName().end()) medians_[found->second] = run.GetAdjustedRealTime();
    }
  }

  void printTable() const {
    std::printf("\n%-8s %8s %12s %9s %17s\n", "picture", "threads", "median ms", "speedup",
                "speedup/threads");
    for (const auto& [key, ms] : medians_) {
      auto one = medians_.find({key.picture, 1});
      if (one == medians_.end()) continue;
      const double speedup = one->second / ms;
      std::printf("%-8s %8d %12.2f %9.2f %17.2f\n", key.picture.c_str(), key.threads, ms, speedup,
                  speedup / key.threads);
    }
  }

 private:
  std::map<CaseKey, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string repetitions = "--benchmark_repetitions=9";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  args.insert(args.begin() + 1, {interleave.data(), repetitions.data(), aggregates.data()});
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  const int cores = defaultThreadCount();
  benchmark::AddCustomContext("vector instructions", vectorTargetName(vectorRowsTarget()));
  benchmark::AddCustomContext("threads for every core", std::to_string(cores));
  std::vector<int> counts = {1, 2, 4, 8, cores};
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  counts.erase(std::remove_if(counts.begin(), counts.end(), [&](int n) { return n > cores; }), counts.end());
  for (const BenchPicture& picture : pictures)
    for (int threads : counts) {
      const std::string name = std::string(picture.name) + "/threads:" + std::to_string(threads);
      caseOfName()[name] = {picture.name, threads};
      benchmark::RegisterBenchmark(name.c_str(), spw::bench::renderBench<double>, picture.values,
                                   RenderSettings{threads, true})
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.2)
          ->UseRealTime();
    }
  ScalingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printTable();
  benchmark::Shutdown();
  return 0;
}
