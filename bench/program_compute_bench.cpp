// A preset computed the way the interactive program computes it (the
// program's record, a key test after every row, the window presented while
// it grows) beside the tool's batch computation of the same picture.
// Run with SDL_VIDEODRIVER=dummy where there is no display.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/renderer.h"
#include "platform/sdl/sdl_system.h"
#include "program/current_picture.h"
#include "ui/graphics_screen.h"

namespace {

using namespace spw;

// The window, with a key pressed during the last row: every row is computed
// but the finishing tune, which only waits, is not played.
class BenchWindow : public SdlSystem {
 public:
  int lastRow = 0;
  void rowFinished(int row) override {
    if (row == lastRow) keys().push({' ', 0x39});
  }
};

BenchWindow& window() {
  static BenchWindow system;
  static bool started = [] {
    std::string error;
    return system.installDriver(error) && system.startGraphics(1024, error);
  }();
  if (!started) std::abort();
  return system;
}

void BM_ProgramCompute(benchmark::State& state) {
  BenchWindow& system = window();
  Toolkit ui(system);
  ProgramState program(ui);
  buildPalette(system.screen(), UserColour{}, program.paletteTable);
  for (auto _ : state) {
    setPreset(program, presets[static_cast<size_t>(state.range(0))]);
    program.pictureParams.scheme = 22;
    system.lastRow = isSymmetric(program.pictureParams) ? system.screen().maxY() / 2 : system.screen().maxY();
    renderPicture(program);
    if (program.pictureParams.nextLine != system.lastRow + 1)
      state.SkipWithError("the picture did not run to its end");
    benchmark::DoNotOptimize(system.screen().pixels());
  }
}

void BM_ToolCompute(benchmark::State& state) {
  ScreenCanvas canvas;
  canvas.setMode(1024);
  for (auto _ : state) {
    BasicPictureParams<Real> p = defaultPictureParams<Real>();
    storePreset(p, presets[static_cast<size_t>(state.range(0))]);
    p.scheme = 22;
    renderPicture(p, canvas, RenderHooks{});
    benchmark::DoNotOptimize(canvas.pixels());
  }
}

void presetArgs(benchmark::internal::Benchmark* b) {
  b->ArgName("preset");
  for (int i = 0; i < 4; ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();
}

BENCHMARK(BM_ToolCompute)->Apply(presetArgs);
BENCHMARK(BM_ProgramCompute)->Apply(presetArgs);

}  // namespace

BENCHMARK_MAIN();
