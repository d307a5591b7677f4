// Canvas state, pixels, rectangles, image blocks and the DAC. Lines, polygons
// and round shapes are in canvas_shapes.cpp.
#include "platform/canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace spw {

bool isScreenWidth(int width) {
  return screenHeightFor(width) != 0;
}

// pictureHeight in files/picture_file.h holds the same three sizes. A width added here has to be
// added there too, and spwLayout needs a block division for it.
int screenHeightFor(int width) {
  switch (width) {
    case 640:
      return 480;
    case 800:
      return 600;
    case 1024:
      return 768;
    default:
      return 0;
  }
}

ScreenCanvas::ScreenCanvas() {
  setMode(640);
}

bool ScreenCanvas::setMode(int width) {
  const int height = screenHeightFor(width);
  if (height == 0) return false;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  resetState();
  ++changes_;
  return true;
}

// Leaves the palette, the text recorder and the user character factors alone. updateClip comes
// last because it derives both clip rectangles from the values set before it.
void ScreenCanvas::resetState() {
  drawColour_ = 15;
  fillColour_ = 15;
  fillPattern_ = FillPattern::Solid;
  lineStyle_ = LineStyle::Solid;
  linePattern_ = 0xFFFF;
  lineThickness_ = 1;
  textFont_ = 0;
  textSize_ = 1;
  userCharSize_ = false;
  justifyH_ = 0;
  justifyV_ = 2;
  originX_ = originY_ = 0;
  viewArea_ = {0, 0, width_ - 1, height_ - 1};
  clipping_ = true;
  updateClip();
}

// Must run after every change of the origin, viewArea_ or clipping_, because putPixel tests only
// clipRel_ before it writes. A clipped viewport from (100, 50) to (199, 149) gives a clipRel_ of
// (0, 0) to (99, 99).
void ScreenCanvas::updateClip() {
  clip_ = clipping_ ? viewArea_ : Rect{0, 0, width_ - 1, height_ - 1};
  clipRel_ = {clip_.left - originX_, clip_.top - originY_, clip_.right - originX_, clip_.bottom - originY_};
}

void ScreenCanvas::setFillStyle(FillPattern pattern, uint8_t colour) {
  fillPattern_ = pattern;
  fillColour_ = colour;
}

void ScreenCanvas::setLineStyle(LineStyle style, uint16_t pattern, int thickness) {
  lineStyle_ = style;
  // The fixed styles are not used by the program; these just look distinct.
  switch (style) {
    case LineStyle::Solid:
      linePattern_ = 0xFFFF;
      break;
    case LineStyle::Dotted:
      linePattern_ = 0xAAAA;
      break;
    case LineStyle::Center:
      linePattern_ = 0xFE38;
      break;
    case LineStyle::Dashed:
      linePattern_ = 0xFF00;
      break;
    case LineStyle::User:
      linePattern_ = pattern;
      break;
  }
  // Only two thicknesses exist: 2 becomes 3, and 0 or less becomes 1.
  lineThickness_ = thickness > 1 ? 3 : 1;
}

// Sorts the corners, then cuts the rectangle to clip_. One wholly outside ends with its start past
// its end and is dropped, before memset could get a negative length. The change is left for the
// caller to count. While a text is being traced the pixels are added to it; otherwise the recorder
// hears of the fill.
void ScreenCanvas::fillRectAbsolute(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, clip_.left);
  x2 = std::min(x2, clip_.right);
  y1 = std::max(y1, clip_.top);
  y2 = std::min(y2, clip_.bottom);
  if (x1 > x2 || y1 > y2) return;
  for (int64_t y = y1; y <= y2; ++y)
    std::memset(pixels_.data() + y * width_ + x1, colour, static_cast<size_t>(x2 - x1 + 1));
  if (tracedText_) [[unlikely]]
    for (int64_t y = y1; y <= y2; ++y)
      for (int64_t x = x1; x <= x2; ++x)
        tracedText_->pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
  else if (textRecorder_) [[unlikely]]
    textRecorder_->areaFilled(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                              static_cast<int>(y2));
}

void ScreenCanvas::fillBar(int x1, int y1, int x2, int y2) {
  ++changes_;
  // The origin is 64-bit, so these sums cannot overflow however large the coordinates are.
  fillRectAbsolute(x1 + originX_, y1 + originY_, x2 + originX_, y2 + originY_, fillColour());
}

void ScreenCanvas::drawRect(int x1, int y1, int x2, int y2) {
  ++changes_;
  const int64_t left = std::min(x1, x2) + originX_, right = std::max(x1, x2) + originX_;
  const int64_t top = std::min(y1, y2) + originY_, bottom = std::max(y1, y2) + originY_;
  // Clockwise from the top left, so a pattern runs on round the corners.
  lineAbsolute(left, top, right, top, true);
  lineAbsolute(right, top, right, bottom, true);
  lineAbsolute(right, bottom, left, bottom, true);
  lineAbsolute(left, bottom, left, top, true);
}

// The rounding to 8 enlarges only the byte count; getImage still packs its rows at the true width.
// A block of 10x2 pixels takes 16 * 2 + 6 = 38 bytes, while 640x480 would need 307206 and gives 0.
uint16_t ScreenCanvas::imageSize(int x1, int y1, int x2, int y2) {
  const int64_t w = static_cast<int64_t>(std::max(x1, x2)) - std::min(x1, x2) + 1;
  const int64_t h = static_cast<int64_t>(std::max(y1, y2)) - std::min(y1, y2) + 1;
  if (w > 65535 || h > 65535) return 0;  // also keeps the product small
  const int64_t size = (w + 7) / 8 * 8 * h + 6;
  return size > 65535 ? 0 : static_cast<uint16_t>(size);
}

void ScreenCanvas::getImage(int x1, int y1, int x2, int y2, uint8_t* buffer) const {
  const uint16_t size = imageSize(x1, y1, x2, y2);
  if (size == 0) return;
  const int64_t left = std::min(x1, x2) + originX_, top = std::min(y1, y2) + originY_;
  const int64_t w = static_cast<int64_t>(std::max(x1, x2)) - std::min(x1, x2) + 1;
  const int64_t h = static_cast<int64_t>(std::max(y1, y2)) - std::min(y1, y2) + 1;
  // Clears what the copy below does not reach: off-screen pixels and the tail. For a 10x2 block
  // the pixels fill bytes 4 to 23, and 24 to 37 stay 0.
  std::memset(buffer, 0, size);
  buffer[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  buffer[1] = static_cast<uint8_t>((w - 1) >> 8);
  buffer[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  buffer[3] = static_cast<uint8_t>((h - 1) >> 8);
  // Only the part on the screen is copied; the rest stays 0.
  const int64_t x0 = std::max<int64_t>(left, 0), xEnd = std::min<int64_t>(left + w - 1, width_ - 1);
  const int64_t y0 = std::max<int64_t>(top, 0), yEnd = std::min<int64_t>(top + h - 1, height_ - 1);
  // A block beside the screen would give memcpy a negative length, which is huge as size_t. Above
  // or below the screen the row loop just does not run.
  if (x0 > xEnd) return;
  for (int64_t y = y0; y <= yEnd; ++y)
    std::memcpy(buffer + 4 + (y - top) * w + (x0 - left), pixels_.data() + y * width_ + x0,
                static_cast<size_t>(xEnd - x0 + 1));
  if (textRecorder_ && y0 <= yEnd) [[unlikely]]
    textRecorder_->blockSaved(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(xEnd),
                              static_cast<int>(yEnd));
}

// The size comes from the buffer's first four bytes, so the buffer must hold 4 + w * h bytes.
// Source offsets count from the unclipped corner: with left at -3 and a clip area from 0, each row
// is copied from its fourth pixel on.
void ScreenCanvas::putImage(int x, int y, const uint8_t* buffer) {
  ++changes_;
  const int64_t w = (buffer[0] | buffer[1] << 8) + 1;
  const int64_t h = (buffer[2] | buffer[3] << 8) + 1;
  const int64_t left = x + originX_, top = y + originY_;
  const int64_t x0 = std::max(left, clip_.left), xEnd = std::min(left + w - 1, clip_.right);
  const int64_t y0 = std::max(top, clip_.top), yEnd = std::min(top + h - 1, clip_.bottom);
  if (x0 > xEnd) return;
  for (int64_t row = y0; row <= yEnd; ++row)
    std::memcpy(pixels_.data() + row * width_ + x0, buffer + 4 + (row - top) * w + (x0 - left),
                static_cast<size_t>(xEnd - x0 + 1));
  if (textRecorder_ && y0 <= yEnd) [[unlikely]]
    textRecorder_->blockPut(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(xEnd),
                            static_cast<int>(yEnd));
}

// The origin keeps its place even off the screen, and only viewArea_ is cut. Corners (-10, -10)
// and (49, 49) give the origin (-10, -10) and the area 0..49, so the first visible pixel has the
// relative coordinates (10, 10).
void ScreenCanvas::setViewport(int x1, int y1, int x2, int y2, bool clip) {
  originX_ = std::min(x1, x2);
  originY_ = std::min(y1, y2);
  viewArea_ = {std::max<int64_t>(originX_, 0), std::max<int64_t>(originY_, 0),
               std::min<int64_t>(std::max(x1, x2), width_ - 1),
               std::min<int64_t>(std::max(y1, y2), height_ - 1)};
  clipping_ = clip;
  updateClip();
}

void ScreenCanvas::clearViewport() {
  ++changes_;
  // The viewport's part of the screen always lies within the clip area.
  fillRectAbsolute(viewArea_.left, viewArea_.top, viewArea_.right, viewArea_.bottom, 0);
}

// colours[0] belongs to register first even when that lies outside the DAC. With first = -2 and
// count = 5, entries 2 to 4 go to registers 0 to 2; with first = 250 and count = 10, only entries
// 0 to 5 are used.
void ScreenCanvas::loadDac(int first, int count, const DacColour* colours) {
  ++changes_;
  // The DAC registers hold six bits; the hardware ignored the rest.
  const int64_t begin = std::max<int64_t>(0, -static_cast<int64_t>(first));
  const int64_t end = std::min<int64_t>(count, 256 - static_cast<int64_t>(first));
  for (int64_t i = begin; i < end; ++i) {
    const DacColour& c = colours[i];
    dac_[first + i] = {static_cast<uint8_t>(c.r & 0x3F), static_cast<uint8_t>(c.g & 0x3F),
                       static_cast<uint8_t>(c.b & 0x3F)};
  }
}

// Clips the run once, then indexes colours from the unclipped start: x = -3 with count 10 on an
// unshifted full-screen viewport writes colours[3] to colours[9] at 0 to 6. A count of 0 gives
// last < first and returns. The change is counted once per row, and not at all when the row is
// clipped away.
void ScreenCanvas::putPixelsExceptZero(int x, int y, const uint8_t* colours, int count) {
  const int64_t row = y + originY_;
  if (row < clip_.top || row > clip_.bottom) return;
  const int64_t first = std::max<int64_t>(x + originX_, clip_.left);
  const int64_t last = std::min<int64_t>(x + originX_ + count - 1, clip_.right);
  if (first > last) return;
  uint8_t* target = pixels_.data() + static_cast<size_t>(row) * width_;
  const int64_t start = x + originX_;
  // Written without a branch so that the compiler can do a row at a time.
  for (int64_t ax = first; ax <= last; ++ax) {
    const uint8_t colour = colours[ax - start];
    target[ax] = colour != 0 ? colour : target[ax];
  }
  ++changes_;
}

}  // namespace spw
