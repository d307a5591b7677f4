// The renderer on the four ready-made pictures at 1024x768, for both reals,
// beside a plain double loop of the same work (no canvas, no key test), so
// the cost of everything around the iteration shows as the difference.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/renderer.h"
#include "platform/headless/headless_system.h"

namespace {

using namespace spw;

template <PictureReal R>
BasicPictureParams<R> presetParams(int index) {
  BasicPictureParams<R> p = defaultPictureParams<R>();
  storePreset(p, presets[static_cast<size_t>(index)]);
  p.scheme = 22;
  return p;
}

void reportRates(benchmark::State& state, uint64_t points, uint64_t iterations) {
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
  state.counters["iter/s"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kIsRate);
}

// The whole renderer on one thread with the plain loop (parallel_render_bench
// has the others), with key test after every row on a headless system.
// No key is ever pressed, so it never stops.
class KeyTestOnly final : public RowObserver {
 public:
  explicit KeyTestOnly(System& system) : system_(system) {}
  bool stopAfterRow(int row) override {
    system_.rowFinished(row);
    return system_.keyPressed() && false;
  }
  void whileWaiting() override { system_.pumpWhileComputing(); }

 private:
  System& system_;
};

template <PictureReal R>
void BM_Render(benchmark::State& state) {
  HeadlessSystem system;
  std::string error;
  system.startGraphics(1024, error);
  KeyTestOnly keyTest(system);
  RenderHooks hooks;
  hooks.rows = &keyTest;
  uint64_t points = 0, iterations = 0;
  const BasicPictureParams<R> start = presetParams<R>(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    BasicPictureParams<R> p = start;
    RenderOutcome outcome = renderPicture(p, system.screen(), hooks, RenderSettings{1, false});
    iterations += outcome.iterations;
    points += static_cast<uint64_t>(1024) * (isSymmetric(p) ? 384 : 768);
    benchmark::DoNotOptimize(system.screen().pixels());
  }
  reportRates(state, points, iterations);
}

// The same points computed by a plain loop over doubles.
void BM_PlainDoubleLoop(benchmark::State& state) {
  const BasicPictureParams<double> p = presetParams<double>(static_cast<int>(state.range(0)));
  const int width = 1024, height = 768;
  const double dx = (p.x2 - p.x1) / (width - 1);
  const double dy = (p.y1 - p.y2) / (height - 1);
  const int rows = isSymmetric(p) ? (height - 1) / 2 + 1 : height;
  const double threshold = p.iterLimit;
  const unsigned depth = p.depth;
  const SchemeColours colours = schemeColours(p.scheme);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  uint64_t points = 0, iterations = 0;
  for (auto _ : state) {
    double cy = p.y2;
    for (int i = 0; i < rows; ++i) {
      double cx = p.x1;
      for (int j = 0; j < width; ++j) {
        double zr = 0, zi = 0, m = 0;
        unsigned k = 0;
        do {
          ++k;
          double t1 = zi * zi, t2 = zr * zr;
          if (p.formula == 1) {
            zi = (2 * zi) * zr - cy;
            zr = (t2 - t1) - cx;
          } else {
            double nzi = ((3 * zr) * zr) * zi - zi * t1 - cy;
            zr = zr * t2 - (3 * zr) * t1 - cx;
            zi = nzi;
          }
          m = t2 + t1;
        } while (m <= threshold && k <= depth);
        iterations += k;
        pixels[static_cast<size_t>(i) * width + j] = m > threshold ? colours.list[k % colours.count] : 0;
        cx += dx;
      }
      cy += dy;
    }
    points += static_cast<uint64_t>(width) * rows;
    benchmark::DoNotOptimize(pixels.data());
  }
  reportRates(state, points, iterations);
}

void presetArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("preset");
  for (int i = 0; i < 4; ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_PlainDoubleLoop)->Apply(presetArgs);
BENCHMARK(BM_Render<double>)->Apply(presetArgs);
BENCHMARK(BM_Render<Real48>)->Apply(presetArgs);

}  // namespace

BENCHMARK_MAIN();
