// Saving and loading a whole 1024x768 picture in memory, in both formats: a
// computed picture, and lone pixels of 192 and up everywhere, which PCX
// codes in two bytes each. Bytes/s counts the file's bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/palette.h"
#include "engine/renderer.h"
#include "files/pcx_format.h"
#include "files/spw_format.h"

namespace {

using namespace spw;

enum class Kind { Rendered, LoneHigh };

struct Picture {
  ScreenCanvas screen;
  DacPalette table{};
  BasicPictureParams<double> params = defaultPictureParams<double>();
};

Picture makePicture(Kind kind) {
  Picture p;
  p.screen.setMode(1024);
  buildPalette(p.screen, UserColour{}, p.table);
  if (kind == Kind::Rendered) {
    // Preset A is symmetric: SPW keeps only its upper half.
    storePreset(p.params, *findPreset('A'));
    p.params.scheme = 22;
    renderPicture(p.params, p.screen, RenderHooks{});
  } else {
    storePreset(p.params, *findPreset('S'));
    // Along a row the values alternate, 192, 193, 192 and so on, and the next row starts with the
    // other one, so no two neighbours are equal and no run is longer than one. PCX marks a count
    // by the two top bits, which these values have set themselves, so each needs a count byte
    // before it: 192, 193 becomes C1 C0 C1 C1. The pixels are not computed from the parameters
    // stored beside them.
    for (int y = 0; y < p.screen.height(); ++y)
      for (int x = 0; x < p.screen.width(); ++x) p.screen.row(y)[x] = static_cast<uint8_t>(192 + (x + y) % 2);
  }
  return p;
}

const Picture& picture(Kind kind) {
  // Both pictures are made at the first call, whichever is asked for, and live until the program
  // ends. The benchmarks first call this before their loops, so the rendering is not timed.
  static const Picture rendered = makePicture(Kind::Rendered), loneHigh = makePicture(Kind::LoneHigh);
  return kind == Kind::Rendered ? rendered : loneHigh;
}

enum class Format { Pcx, Spw };

std::vector<uint8_t> write(Format format, const Picture& p) {
  MemorySink sink;
  SaveProgress noBoxes;
  PictureStatus status = format == Format::Pcx ? writePcxPicture(sink, p.params, p.table, p.screen, noBoxes)
                                               : writeSpwPicture(sink, p.params, p.table, p.screen, noBoxes);
  // A set status means failure. There is no benchmark state here to report it to, and the result
  // serves both as the input of BM_Read and as the reference of BM_Write, so the program stops.
  if (status) std::abort();
  return sink.bytes();
}

// The pixel rate counts the full 1024 * 768 = 786432 pixels for each iteration, even where the
// file holds only half the rows, so both formats are measured against the same picture.
void count(benchmark::State& state, size_t fileBytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  state.counters["file bytes"] = static_cast<double>(fileBytes);
  state.counters["pixels/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1024 * 768, benchmark::Counter::kIsRate);
}

// Keeps its memory from one save to the next: a fresh MemorySink grows into
// new pages every time, and their faults would take most of the time measured.
class ReusedSink : public ByteSink {
 public:
  IoResult write(const uint8_t* from, size_t count) override {
    bytes.insert(bytes.end(), from, from + count);
    return {count, 0};
  }
  std::vector<uint8_t> bytes;
};

void BM_Write(benchmark::State& state, Format format, Kind kind) {
  const Picture& p = picture(kind);
  ReusedSink sink;
  SaveProgress noBoxes;
  for (auto _ : state) {
    // clear() keeps the capacity, so after the first save the buffer no longer has to grow.
    // Without it the saves would pile up and the comparison after the loop would fail.
    sink.bytes.clear();
    PictureStatus status = format == Format::Pcx
                               ? writePcxPicture(sink, p.params, p.table, p.screen, noBoxes)
                               : writeSpwPicture(sink, p.params, p.table, p.screen, noBoxes);
    if (status) state.SkipWithError("writing into memory failed");
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  // Compares the last save, outside the timing.
  if (sink.bytes != write(format, p)) state.SkipWithError("the file differs from a MemorySink's");
  count(state, sink.bytes.size());
}

// Header and pixels, after the four bytes that tell the format; the source
// is filled outside the timing.
void BM_Read(benchmark::State& state, Format format, Kind kind) {
  const std::vector<uint8_t> file = write(format, picture(kind));
  const std::vector<uint8_t> rest(file.begin() + 4, file.end());
  ScreenCanvas screen;
  screen.setMode(1024);
  DacPalette table = makePaletteTable(UserColour{});
  for (auto _ : state) {
    state.PauseTiming();
    MemorySource source(rest);
    state.ResumeTiming();
    BasicLoadedPicture<double> loaded;
    PictureStatus status =
        format == Format::Pcx ? readPcxHeader(source, loaded) : readSpwHeader(source, loaded);
    // The pixel reader works from what the header left in loaded, so it runs only after a good
    // header. A failure of either step ends up in the one check below.
    if (!status)
      status = format == Format::Pcx ? readPcxPixels(source, loaded, 0, 0, screen, table)
                                     : readSpwPixels(source, loaded, 0, 0, screen, table);
    if (status) state.SkipWithError("the written file was not read back");
    benchmark::DoNotOptimize(screen.pixels());
  }
  // The whole screen is compared, so for the symmetric picture in SPW the lower half, which the
  // file leaves out, must have come back too.
  if (std::memcmp(screen.pixels(), picture(kind).screen.pixels(), 1024 * 768) != 0)
    state.SkipWithError("other pixels read back");
  // The size includes the four bytes skipped in reading, so the byte rates compare with those of
  // BM_Write.
  count(state, file.size());
}

BENCHMARK_CAPTURE(BM_Write, pcx_rendered, Format::Pcx, Kind::Rendered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, pcx_rendered, Format::Pcx, Kind::Rendered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, pcx_lone_high, Format::Pcx, Kind::LoneHigh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, pcx_lone_high, Format::Pcx, Kind::LoneHigh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, spw_rendered, Format::Spw, Kind::Rendered)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, spw_rendered, Format::Spw, Kind::Rendered)->Unit(benchmark::kMillisecond);
// The same picture as in the pcx_lone_high pair, under another name.
BENCHMARK_CAPTURE(BM_Write, spw_full, Format::Spw, Kind::LoneHigh)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, spw_full, Format::Spw, Kind::LoneHigh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
