// A picture far larger than a screen, 16384 x 12288 (preset S, as spwtool
// render --size writes it): computing its rows on every core, writing them as
// a PNG from memory (deflated on every core, and on one), and both as the
// tool does them, rows into the writer as they come. The file's bytes are
// counted, not stored. Run it in a Release build.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/row_sink.h"
#include "png/png_stream.h"

namespace {

using namespace spw;

constexpr int kWidth = 16384, kHeight = 12288;

class CountingSink : public ByteSink {
 public:
  IoResult write(const uint8_t*, size_t count) override {
    bytes += count;
    return {count, 0};
  }
  uint64_t bytes = 0;
};

class DroppedRows : public RowSink {
 public:
  bool takeRow(int, const uint8_t* colours) override {
    benchmark::DoNotOptimize(colours[0]);
    return true;
  }
};

class KeptRows : public RowSink {
 public:
  bool takeRow(int, const uint8_t* colours) override {
    pixels.insert(pixels.end(), colours, colours + kWidth);
    return true;
  }
  std::vector<uint8_t> pixels;
};

class WrittenRows : public RowSink {
 public:
  explicit WrittenRows(PngStreamWriter& png) : png_(png) {}
  bool takeRow(int, const uint8_t* colours) override { return png_.addRow(colours); }

 private:
  PngStreamWriter& png_;
};

BasicPictureParams<double> presetS() {
  BasicPictureParams<double> p = defaultPictureParams<double>();
  storePreset(p, presets[1]);
  return p;
}

void Compute(benchmark::State& state) {
  for (auto _ : state) {
    DroppedRows rows;
    renderRows(presetS(), kWidth, kHeight, rows);
  }
}

void WriteFromMemory(benchmark::State& state) {
  KeptRows kept;
  renderRows(presetS(), kWidth, kHeight, kept);
  const int threads = state.range(0) == 0 ? defaultThreadCount() : static_cast<int>(state.range(0));
  uint64_t bytes = 0;
  for (auto _ : state) {
    CountingSink file;
    PngStreamWriter png(file, kWidth, kHeight, {}, {}, threads);
    png.begin();
    for (int y = 0; y < kHeight; ++y) png.addRow(kept.pixels.data() + static_cast<size_t>(y) * kWidth);
    png.finish();
    bytes = file.bytes;
  }
  state.counters["file MB"] = static_cast<double>(bytes) / 1e6;
}

void ComputeAndWrite(benchmark::State& state) {
  for (auto _ : state) {
    CountingSink file;
    PngStreamWriter png(file, kWidth, kHeight, {}, {}, defaultThreadCount());
    png.begin();
    WrittenRows rows(png);
    renderRows(presetS(), kWidth, kHeight, rows);
    png.finish();
  }
}

BENCHMARK(Compute)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(WriteFromMemory)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(ComputeAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
