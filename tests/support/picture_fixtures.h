// Pictures, palettes and byte streams for the tests of the picture files:
// screens whose every pixel is easy to place, a sink that fills up like a
// disk and notes the save boxes, and a source that notes reads past its end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/picture_file.h"

namespace spw {
// Faults by name in test messages.
void PrintTo(PictureFault fault, std::ostream* os);
}  // namespace spw

namespace spw::testing {

// Row y is made of runs 1 + y % 70 long (so runs of 63, 64 and more occur),
// each run a value hashed from its place; rows differ from one another, so a
// row in the wrong place or a wrongly mirrored half shows.
ScreenCanvas patternCanvas(int width, int seed = 0);
// Every pixel the same: the smallest PCX rows.
ScreenCanvas plainCanvas(int width, uint8_t value);

// 256 different 6-bit triples; the seed shifts them all.
DacPalette patternTable(int seed = 0);

// The four bound texts as given to the program, for either real.
template <PictureReal R>
BasicPictureParams<R> paramsFromTexts(const std::array<std::string_view, 4>& texts, uint16_t iterLimit = 500,
                                      uint16_t depth = 200, uint8_t formula = 1, uint16_t nextLine = 0,
                                      uint8_t scheme = 1) {
  BasicPictureParams<R> p;
  p.x1 = realConstant<R>(texts[0]);
  p.x2 = realConstant<R>(texts[1]);
  p.y1 = realConstant<R>(texts[2]);
  p.y2 = realConstant<R>(texts[3]);
  p.iterLimit = iterLimit;
  p.depth = depth;
  p.formula = formula;
  p.nextLine = nextLine;
  p.scheme = scheme;
  return p;
}

// A disk that holds `limit` bytes, or one whose write call number
// `failingCall` (from 0) reports the system error `error`. Counts the write
// calls made after the first one that did not take everything. As the save
// boxes it notes each call with the byte count written so far.
class RecordingSink : public ByteSink, public SaveProgress {
 public:
  struct Event {
    std::string name;  // "enter", "closeBusy", "openGauge", "gauge", "closeGauge"
    int row = -1;      // advanceGauge's argument
    size_t at = 0;     // bytes written when the call came
    bool operator==(const Event&) const = default;
  };

  explicit RecordingSink(size_t limit = SIZE_MAX) : limit_(limit) {}
  static RecordingSink failingAt(size_t call, int error) {
    RecordingSink sink;
    sink.failingCall_ = call;
    sink.error_ = error;
    return sink;
  }

  IoResult write(const uint8_t* from, size_t count) override;
  void enterDataPhase() override { note("enter"); }
  void closeBusyBox() override { note("closeBusy"); }
  void openGaugeBox() override { note("openGauge"); }
  void advanceGauge(int row) override { note("gauge", row); }
  void closeGaugeBox() override { note("closeGauge"); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  const std::vector<Event>& events() const { return events_; }
  size_t calls() const { return calls_; }
  size_t callsAfterFault() const { return callsAfterFault_; }

 private:
  void note(const char* name, int row = -1) { events_.push_back({name, row, bytes_.size()}); }

  std::vector<uint8_t> bytes_;
  std::vector<Event> events_;
  size_t limit_;
  size_t failingCall_ = SIZE_MAX;
  int error_ = 0;
  size_t calls_ = 0;
  bool faulted_ = false;
  size_t callsAfterFault_ = 0;
};

// A file's bytes; counts the read calls after the first short read and
// after the first empty one.
class RecordingSource : public ByteSource {
 public:
  explicit RecordingSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  IoResult read(uint8_t* into, size_t count) override;

  size_t consumed() const { return position_; }
  size_t callsAfterShort() const { return callsAfterShort_; }
  size_t callsAfterEmpty() const { return callsAfterEmpty_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
  bool short_ = false, empty_ = false;
  size_t callsAfterShort_ = 0, callsAfterEmpty_ = 0;
};

// A write stopped by a full disk after `limit` bytes: its box calls must be
// the first ones of the whole write, every call made before `limit` bytes
// were written among them. Empty when they are; else what is wrong.
std::string checkEventsUpTo(const std::vector<RecordingSink::Event>& whole,
                            const std::vector<RecordingSink::Event>& stopped, size_t limit);

// Where two byte strings differ first; empty when they agree.
std::string firstMismatch(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected);

// Where two screens differ first, as "x,y: a != b"; empty when they agree.
std::string firstDifference(const ScreenCanvas& a, const ScreenCanvas& b);

std::vector<uint8_t> prefix(const std::vector<uint8_t>& bytes, size_t count);
std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t count);

}  // namespace spw::testing
