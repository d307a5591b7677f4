// Printing a computed 1024x768 picture (turned, 73 bands): into a file one
// write() per byte, as the program sends it, and into memory, which is the
// raster alone. Bytes/s counts the print's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/palette.h"
#include "engine/renderer.h"
#include "platform/printer_device.h"
#include "print/raster_output.h"

namespace {

using namespace spw;

const ScreenCanvas& picture() {
  // Computed once at the first call. Both benchmarks fetch it before their loops, so the
  // computation stays out of the times.
  static const ScreenCanvas screen = [] {
    ScreenCanvas canvas;
    canvas.setMode(1024);
    DacPalette table{};
    buildPalette(canvas, UserColour{}, table);
    BasicPictureParams<double> params = defaultPictureParams<double>();
    storePreset(params, *findPreset('A'));
    renderPicture(params, canvas, RenderHooks{});
    return canvas;
  }();
  return screen;
}

// Borrows the device, which must be open while the print runs and outlive the sink. It is always
// ready and never asks to stop, so the print neither waits nor breaks off on its account.
class FileSink : public PrinterSink {
 public:
  explicit FileSink(PrinterDevice& device) : device_(device) {}
  bool ready() override { return true; }
  bool stopRequested() override { return false; }
  bool put(uint8_t byte) override {
    ++bytes;
    return device_.writeByte(byte) == 0;
  }
  int64_t bytes = 0;

 private:
  PrinterDevice& device_;
};

// Drops each byte and keeps only the count, so no storage cost is mixed into the raster's time.
class CountingSink : public PrinterSink {
 public:
  bool ready() override { return true; }
  bool stopRequested() override { return false; }
  bool put(uint8_t) override {
    ++bytes;
    return true;
  }
  int64_t bytes = 0;
};

// Shared by both benchmarks, so that they differ only in where the bytes go.
PrinterSettings epson9() {
  PrinterSettings settings;
  settings.printerType = 'E';
  settings.printFrame = 5;
  return settings;
}

void BM_PrintIntoFile(benchmark::State& state) {
  const ScreenCanvas& canvas = picture();
  const PrinterSettings settings = epson9();
  // mkstemp writes the unique name over the six X's, so this must be a writable array. It also
  // creates and opens the file; that descriptor is closed because the device opens the path
  // itself.
  char path[] = "/tmp/spw-print-bench-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  ::close(fd);
  HostPrinterDevice device;
  int64_t bytes = 0;
  for (auto _ : state) {
    if (device.createFile(path) != 0) {
      state.SkipWithError("cannot create the print file");
      // SkipWithError does not leave the loop by itself; after the break the temporary file is
      // still removed.
      break;
    }
    FileSink sink(device);
    printPicture(canvas, settings, 1, sink);
    device.close();
    bytes += sink.bytes;
  }
  ::unlink(path);
  // Already the sum over all iterations, so it is not multiplied by their number.
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PrintIntoFile)->Unit(benchmark::kMillisecond);

void BM_RasterIntoMemory(benchmark::State& state) {
  const ScreenCanvas& canvas = picture();
  const PrinterSettings settings = epson9();
  int64_t bytes = 0;
  for (auto _ : state) {
    CountingSink sink;
    printPicture(canvas, settings, 1, sink);
    bytes += sink.bytes;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_RasterIntoMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
