// What the two picture formats share: the header record the readers fill,
// how a fault is reported, how a file's first four bytes tell its format,
// and the seam through which the save command shows its progress boxes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/picture.h"
#include "platform/byte_stream.h"
#include "platform/canvas.h"

namespace spw {

template <PictureReal R>
struct BasicLoadedPicture {
  bool isPcx = false;
  bool symmetric = false;  // SPW only: only the upper half is stored
  uint8_t formula = 1;
  uint16_t width = 640;
  R x1{}, x2{}, y1{}, y2{};
  std::array<std::string, 4> boundTexts;  // the 13 characters as stored, x1 x2 y1 y2
  uint16_t iterLimit = 0, depth = 0, nextLine = 0;
  uint8_t scheme = 1;
  // Palette entries 16..253 as 6-bit DAC values (SPW: from the header,
  // PCX: from the trailer, once the pixels are read).
  std::array<DacColour, 238> palette{};
};

enum class PictureFault : uint8_t {
  None,
  ReadError,     // the system reported a fault while reading
  TooShort,      // the file ended early, or is not a picture of ours
  WrongVersion,  // SPW of a version we do not read
  NoPcxMarker,   // PCX without our marker
  WriteError,    // the system reported a fault while writing
  DiskFull,      // fewer bytes written than asked, without a fault
};

struct PictureStatus {
  PictureFault fault = PictureFault::None;
  int error = 0;  // the system's fault number for ReadError and WriteError
  explicit operator bool() const { return fault != PictureFault::None; }
};

enum class PictureFormat : uint8_t { Neither, Spw, Pcx };
// 10 5 1 8 is PCX, 14 'S' 'p' 'i' is SPW.
PictureFormat detectPictureFormat(const uint8_t first[4]);

// The calls the save command fills in to show its boxes while a writer
// reads the screen; the writer calls them at the rows where they belong.
class SaveProgress {
 public:
  virtual ~SaveProgress() = default;
  virtual void enterDataPhase() {}           // after the header, before any row is read
  virtual void closeBusyBox() {}             // before the first row under the busy box
  virtual void openGaugeBox() {}             // PCX: before row 71
  virtual void advanceGauge(int /*row*/) {}  // PCX: even rows after 71
  virtual void closeGaugeBox() {}            // PCX: after the last row
};

// Screen height for a picture width; 0 for a width no picture can have.
inline int pictureHeight(int width) {
  return width == 640 ? 480 : width == 800 ? 600 : width == 1024 ? 768 : 0;
}

// The 13 characters a bound is stored as: formatReal, cut to 13.
template <PictureReal R>
std::string boundText(R value) {
  return formatReal(value).substr(0, 13);
}
// A stored bound read back; false when the text is not a number.
template <PictureReal R>
bool boundFromText(std::string_view text, R& value);

// The load and save commands' messages for a fault, two lines each, in
// code page 437; `name` is the file's name as the user gave it.
std::array<std::string, 2> loadFaultLines(const PictureStatus& status, std::string_view name);
std::array<std::string, 2> saveFaultLines(const PictureStatus& status, std::string_view name);
std::array<std::string, 2> cannotOpenLines(std::string_view name);

// Small pieces the readers and writers share.
class ByteWriter {
 public:
  explicit ByteWriter(ByteSink& sink) : sink_(sink) {}
  // Each call writes at once; after the first fault nothing more is written.
  void bytes(const uint8_t* data, size_t count);
  void byte(uint8_t value) { bytes(&value, 1); }
  void word(uint16_t value);
  void text(std::string_view text);
  const PictureStatus& status() const { return status_; }

 private:
  ByteSink& sink_;
  PictureStatus status_;
};

class ByteReader {
 public:
  explicit ByteReader(ByteSource& source) : source_(source) {}
  // Each call reads at once; after the first fault every read fails.
  bool bytes(uint8_t* into, size_t count);
  bool byte(uint8_t& value) { return bytes(&value, 1); }
  bool word(uint16_t& value);
  bool skip(size_t count);
  const PictureStatus& status() const { return status_; }

 private:
  ByteSource& source_;
  PictureStatus status_;
};

}  // namespace spw
