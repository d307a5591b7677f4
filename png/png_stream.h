// An 8-bit paletted PNG written as its rows come, for pictures too large to
// hold in memory. The rows are deflated a band at a time on worker threads,
// each band a piece of the one zlib stream (ending on a byte boundary by a
// sync flush, with the band before as its dictionary); the pieces go into
// the file in order as IDAT chunks, and their checksums are combined into
// the stream's one Adler-32.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/byte_stream.h"
#include "png/png_image.h"

namespace spw {

class PngStreamWriter {
 public:
  using Palette = std::array<std::array<uint8_t, 3>, 256>;  // 8-bit RGB entries

  // Nothing is written before begin(). `threads` compress at once (at least 1).
  PngStreamWriter(ByteSink& out, int width, int height, const Palette& palette, std::vector<PngText> texts,
                  int threads);
  // Stops the workers; what was not written yet is dropped.
  ~PngStreamWriter();
  PngStreamWriter(const PngStreamWriter&) = delete;
  PngStreamWriter& operator=(const PngStreamWriter&) = delete;

  // Each returns false once writing has failed (the sink's fault, or zlib's);
  // after that nothing more is written.
  // The signature and the chunks before the pixels.
  bool begin();
  // The next row, width colours, copied at once.
  bool addRow(const uint8_t* colours);
  // After the last row: the rest of the pixels and the end chunk.
  bool finish();

 private:
  struct Band;
  void serve();
  void submit(bool last);
  // Writes the finished bands at the front; with `wait`, waits for the front
  // band first.
  bool writeDone(bool wait);
  bool writeBand(const Band& band);
  bool chunk(const char* type, const uint8_t* data, size_t size);
  bool put(const uint8_t* bytes, size_t count);

  ByteSink& out_;
  const int width_, height_;
  const Palette palette_;
  const std::vector<PngText> texts_;
  const int rowsPerBand_;
  const size_t maxInFlight_;
  int rowsAdded_ = 0;
  bool failed_ = false;
  bool headerWritten_ = false;
  uint32_t adler_ = 1;
  std::vector<uint8_t> filling_;    // the rows of the next band, each after its filter byte
  std::vector<uint8_t> lastBytes_;  // the end of the band before: the next one's dictionary

  std::mutex mutex_;
  std::condition_variable work_, done_;
  // In file order; changed only by the writing thread, under mutex_ (as
  // every band's state is), so that thread may read it without.
  std::deque<std::unique_ptr<Band>> inFlight_;
  std::deque<Band*> waiting_;  // not yet taken by a worker
  bool quit_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace spw
