/*
 * Saves a picture as a run-length coded PCX file and loads it back. The writer puts out a header
 * with the formula marker, the bounds as text and the scheme, then the coded rows, then a palette
 * trailer whose end carries three state words. Loading takes two calls on the same source: the
 * header call finds the width, from which the pixel call derives the height and row size, so it
 * must come first. A fault ends either direction early and is returned as the status.
 */
#include "files/pcx_format.h"

#include <algorithm>

#include "engine/palette.h"

namespace spw {

namespace {

// One lead byte, 254 colours of three bytes and three 16-bit words: 1 + 762 + 6 = 769. The words
// take the place of colours 254 and 255, which are therefore not stored.
constexpr int kTrailerSize = 769;

// Reads ahead in chunks but faults only when a byte that the file does not
// hold is asked for.
class ChunkReader {
 public:
  explicit ChunkReader(ByteSource& source) : source_(source) {}
  bool next(uint8_t& value) {
    if (position_ == filled_ && !refill()) return false;
    value = buffer_[position_++];
    return true;
  }
  bool bytes(uint8_t* into, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!next(into[i])) return false;
    return true;
  }
  const PictureStatus& status() const { return status_; }

 private:
  // A fault is kept, so the source is not read again after one. A read shorter than the buffer
  // still succeeds; only a read without bytes becomes a fault.
  bool refill() {
    if (status_) return false;
    IoResult result = source_.read(buffer_, sizeof buffer_);
    position_ = 0;
    filled_ = result.count;
    if (result.count > 0) return true;
    status_ = result.error != 0 ? PictureStatus{PictureFault::ReadError, result.error}
                                : PictureStatus{PictureFault::TooShort, 0};
    return false;
  }

  ByteSource& source_;
  uint8_t buffer_[4096] = {};
  size_t position_ = 0, filled_ = 0;
  PictureStatus status_;
};

// The count must be 1 to 63, as 192 + 63 = 255 fills the byte. A single value from 192 up needs a
// prefix too, or it would be read as a count: 200 becomes 193, 200, while five pixels of 7 become
// 197, 7.
void emitRun(int count, uint8_t value, std::vector<uint8_t>& out) {
  if (count > 1 || value >= 192) out.push_back(static_cast<uint8_t>(192 + count));
  out.push_back(value);
}

}  // namespace

void encodePcxRow(const uint8_t* pixels, int count, std::vector<uint8_t>& out) {
  if (count <= 0) return;
  int run = 1;
  uint8_t value = pixels[0];
  for (int i = 1; i < count; ++i) {
    if (pixels[i] != value) {
      emitRun(run, value, out);
      run = 1;
      // A run of 63 is closed even if the same value goes on: 64 pixels of 7 give 255, 7 and then
      // a plain 7.
      value = pixels[i];
    } else if (run == 63) {
      emitRun(run, value, out);
      run = 1;
    } else {
      ++run;
    }
  }
  emitRun(run, value, out);
}

template <PictureReal R>
PictureStatus writePcxPicture(ByteSink& file, const BasicPictureParams<R>& params, const DacPalette& table,
                              const ScreenCanvas& screen, SaveProgress& progress) {
  const int width = screen.width(), height = screen.height();
  ByteWriter out(file);
  const uint8_t start[4] = {10, 5, 1, 8};
  out.bytes(start, 4);
  for (int value : {0, 0, width - 1, height - 1, width, height}) out.word(static_cast<uint16_t>(value));
  const uint8_t zeros[48] = {};
  out.bytes(zeros, 48);
  out.byte(0);
  out.byte(1);
  out.word(static_cast<uint16_t>(width));
  out.bytes(zeros, 4);
  out.byte('S');
  out.byte(params.formula == 1 ? 'W' : 'w');
  out.byte('1');
  for (R bound : {params.x1, params.x2, params.y1, params.y2}) out.text(boundText(bound));
  out.byte(params.scheme);
  if (out.status()) return out.status();
  progress.enterDataPhase();

  std::vector<uint8_t> encoded;
  // A row takes at most two bytes per pixel, when no neighbours are equal and every value is 192
  // or more.
  encoded.reserve(static_cast<size_t>(width) * 2);
  for (int i = 0; i < height && !out.status(); ++i) {
    if (i == 71) progress.openGaugeBox();
    if (i > 71 && i % 2 == 0) progress.advanceGauge(i);
    encoded.clear();
    encodePcxRow(screen.row(i), width, encoded);
    out.bytes(encoded.data(), encoded.size());
    if (i == screen.maxY() - 91 && !out.status()) progress.closeBusyBox();
  }
  if (out.status()) return out.status();
  progress.closeGaugeBox();

  out.byte(12);
  // The factor 4 is undone by the division in readPcxPixels: 63 is stored as 252 and comes back as
  // 63.
  for (int i = 0; i < 254; ++i) {
    const DacColour& c = table[static_cast<size_t>(i)];
    const uint8_t rgb[3] = {static_cast<uint8_t>(c.r * 4), static_cast<uint8_t>(c.g * 4),
                            static_cast<uint8_t>(c.b * 4)};
    out.bytes(rgb, 3);
  }
  out.word(params.iterLimit);
  out.word(params.depth);
  out.word(params.nextLine);
  return out.status();
}

template <PictureReal R>
PictureStatus readPcxHeader(ByteSource& file, BasicLoadedPicture<R>& picture) {
  ByteReader in(file);
  uint16_t rightEdge = 0;
  uint8_t marker[3], texts[4 * 13];
  if (!in.skip(4) || !in.word(rightEdge) || !in.skip(62) || !in.bytes(marker, 3)) return in.status();
  if (marker[0] != 'S' || (marker[1] != 'W' && marker[1] != 'w') || marker[2] != '1')
    return {PictureFault::NoPcxMarker, 0};
  // Filled apart from the caller's picture, which stays unchanged unless the whole header is
  // accepted.
  BasicLoadedPicture<R> loaded;
  loaded.isPcx = true;
  loaded.formula = marker[1] == 'W' ? 1 : 2;
  loaded.width = static_cast<uint16_t>(rightEdge + 1);
  if (!in.bytes(texts, sizeof texts) || !in.byte(loaded.scheme)) return in.status();
  // A width without a screen, or a bound that is no number, cannot come from
  // this program; such a file is refused like any foreign file.
  if (pictureHeight(loaded.width) == 0) return {PictureFault::TooShort, 0};
  R* bounds[4] = {&loaded.x1, &loaded.x2, &loaded.y1, &loaded.y2};
  for (int i = 0; i < 4; ++i) {
    std::string& text = loaded.boundTexts[static_cast<size_t>(i)];
    text.assign(reinterpret_cast<const char*>(texts + 13 * i), 13);
    if (!boundFromText(text, *bounds[i])) return {PictureFault::TooShort, 0};
  }
  picture = loaded;
  return {};
}

template <PictureReal R>
PictureStatus readPcxPixels(ByteSource& file, BasicLoadedPicture<R>& picture, int xOff, int yOff,
                            ScreenCanvas& screen, DacPalette& table) {
  const int width = picture.width, height = pictureHeight(width);
  if (height == 0) return {PictureFault::TooShort, 0};
  ChunkReader in(file);
  // One row as an image block, drawn with the canvas's clipped block copy.
  std::vector<uint8_t> row(ScreenCanvas::imageSize(0, 0, width - 1, 0));
  // The block starts with width - 1, low byte first, then height - 1, left at zero for a single
  // row. A width of 800 gives 799, stored as 31, 3.
  row[0] = static_cast<uint8_t>((width - 1) & 0xFF);
  row[1] = static_cast<uint8_t>((width - 1) >> 8);
  uint8_t* pixels = row.data() + 4;
  for (int r = 0; r < height; ++r) {
    for (int x = 0; x < width;) {
      uint8_t code = 0, value = 0;
      if (!in.next(code)) return in.status();
      if (code < 192) {
        pixels[x++] = code;
        continue;
      }
      if (!in.next(value)) return in.status();
      // A run that goes past the row's end is cut there.
      int count = std::min(code - 192, width - x);
      std::fill(pixels + x, pixels + x + count, value);
      x += count;
    }
    screen.putImage(xOff, yOff + r, row.data());
  }
  uint8_t trailer[kTrailerSize];
  // The trailer must come through the same reader, since its first bytes may already be in the
  // buffer with the last rows.
  if (!in.bytes(trailer, sizeof trailer)) return in.status();
  // Colours 0 to 15 in the file are passed over, so the table keeps the caller's entries there, as
  // it does for 254 and 255.
  for (int i = 16; i < 254; ++i) {
    const uint8_t* rgb = trailer + 1 + 3 * i;
    table[static_cast<size_t>(i)] = {static_cast<uint8_t>(rgb[0] / 4), static_cast<uint8_t>(rgb[1] / 4),
                                     static_cast<uint8_t>(rgb[2] / 4)};
    picture.palette[static_cast<size_t>(i - 16)] = table[static_cast<size_t>(i)];
  }
  setDacBlock(screen, 0, 256, table.data());
  auto word = [&](int offset) { return static_cast<uint16_t>(trailer[offset] | (trailer[offset + 1] << 8)); };
  picture.iterLimit = word(763);
  picture.depth = word(765);
  picture.nextLine = word(767);
  return {};
}

#define SPW_INSTANTIATE_PCX(R)                                                                          \
  template PictureStatus writePcxPicture<R>(ByteSink&, const BasicPictureParams<R>&, const DacPalette&, \
                                            const ScreenCanvas&, SaveProgress&);                        \
  template PictureStatus readPcxHeader<R>(ByteSource&, BasicLoadedPicture<R>&);                         \
  template PictureStatus readPcxPixels<R>(ByteSource&, BasicLoadedPicture<R>&, int, int, ScreenCanvas&, \
                                          DacPalette&);
SPW_INSTANTIATE_PCX(double)
SPW_INSTANTIATE_PCX(Real48)

}  // namespace spw
