/*
 * Builds repeatable test pictures and palettes, and keeps byte streams in memory that log how a
 * writer or reader uses them. The sink and the source both answer with the count of bytes they
 * took or gave, and count the calls that still come after the stream has run out. The comparing
 * functions return text, empty when nothing differs, so a test can print the result as it is.
 */
#include "tests/support/picture_fixtures.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace spw {

void PrintTo(PictureFault fault, std::ostream* os) {
  // The names stand in the order of the enum's values; a value past the table prints the fallback.
  static constexpr const char* names[] = {"None",        "ReadError",  "TooShort", "WrongVersion",
                                          "NoPcxMarker", "WriteError", "DiskFull"};
  const auto index = static_cast<size_t>(fault);
  *os << (index < std::size(names) ? names[index] : "PictureFault?");
}

}  // namespace spw

namespace spw::testing {

namespace {

uint8_t patternPixel(int x, int y, int seed) {
  // The division keeps the hash input the same over a run: in row 64 the divisor is 65, so x 0 to
  // 64 share one value. The unsigned casts let the products wrap.
  uint32_t h = static_cast<uint32_t>(x / (1 + y % 70)) * 0x9E3779B1u ^
               static_cast<uint32_t>(y) * 0x85EBCA77u ^ static_cast<uint32_t>(seed) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<uint8_t>(h);
}

}  // namespace

ScreenCanvas patternCanvas(int width, int seed) {
  ScreenCanvas canvas;
  canvas.setMode(width);
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < width; ++x) canvas.row(y)[x] = patternPixel(x, y, seed);
  return canvas;
}

ScreenCanvas plainCanvas(int width, uint8_t value) {
  ScreenCanvas canvas;
  canvas.setMode(width);
  for (int y = 0; y < canvas.height(); ++y) std::fill(canvas.row(y), canvas.row(y) + width, value);
  return canvas;
}

DacPalette patternTable(int seed) {
  DacPalette table;
  for (int i = 0; i < 256; ++i) {
    // Entries 64 apart agree in the first two parts, and the third tells them apart: k = 0 gives
    // 0, 17, 0 and k = 64 gives 0, 17, 16. A k below zero would leave the 6-bit range.
    const int k = i + seed;
    table[static_cast<size_t>(i)] = {static_cast<uint8_t>(k % 64), static_cast<uint8_t>((k * 5 + 17) % 64),
                                     static_cast<uint8_t>((k / 4 + 31 * (k % 4)) % 64)};
  }
  return table;
}

IoResult RecordingSink::write(const uint8_t* from, size_t count) {
  // Counted before this call can set the flag, so the faulting call itself is not included.
  if (faulted_) ++callsAfterFault_;
  if (calls_++ == failingCall_) {
    faulted_ = true;
    return {0, error_};
  }
  // With a limit of 10 and 8 bytes held, a write of 5 stores 2 and returns 2 with error 0.
  const size_t n = std::min(count, limit_ - bytes_.size());
  bytes_.insert(bytes_.end(), from, from + n);
  if (n < count) faulted_ = true;
  return {n, 0};
}

IoResult RecordingSource::read(uint8_t* into, size_t count) {
  if (short_) ++callsAfterShort_;
  if (empty_) ++callsAfterEmpty_;
  // Of 10 bytes, reads of 4 yield 4, 4, 2 and then 0: the third sets short_, the fourth sets
  // empty_.
  const size_t n = std::min(count, bytes_.size() - position_);
  if (n > 0) std::memcpy(into, bytes_.data() + position_, n);
  position_ += n;
  if (n < count) short_ = true;
  if (n == 0 && count > 0) empty_ = true;
  return {n, 0};
}

std::string checkEventsUpTo(const std::vector<RecordingSink::Event>& whole,
                            const std::vector<RecordingSink::Event>& stopped, size_t limit) {
  if (stopped.size() > whole.size() || !std::equal(stopped.begin(), stopped.end(), whole.begin()))
    return "the calls are not the first ones of the whole write";
  // The byte counts of one sink never fall, so the events below the limit come first in the list.
  // One exactly at the limit may be absent.
  const auto before = static_cast<size_t>(std::count_if(
      whole.begin(), whole.end(), [limit](const RecordingSink::Event& e) { return e.at < limit; }));
  if (stopped.size() < before)
    return "missing " + whole[stopped.size()].name + " at " + std::to_string(whole[stopped.size()].at);
  return "";
}

std::string firstMismatch(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected) {
  const size_t common = std::min(actual.size(), expected.size());
  for (size_t i = 0; i < common; ++i)
    if (actual[i] != expected[i])
      return "offset " + std::to_string(i) + ": " + std::to_string(actual[i]) +
             " != " + std::to_string(expected[i]);
  if (actual.size() != expected.size())
    return "sizes " + std::to_string(actual.size()) + " != " + std::to_string(expected.size());
  return "";
}

std::string firstDifference(const ScreenCanvas& a, const ScreenCanvas& b) {
  if (a.width() != b.width())
    return "widths " + std::to_string(a.width()) + " != " + std::to_string(b.width());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.row(y)[x] != b.row(y)[x])
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.row(y)[x]) +
               " != " + std::to_string(b.row(y)[x]);
  return "";
}

std::vector<uint8_t> prefix(const std::vector<uint8_t>& bytes, size_t count) {
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size()))};
}

std::string textAt(const std::vector<uint8_t>& bytes, size_t offset, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char>(bytes.at(offset + i));
  return text;
}

}  // namespace spw::testing
