// Text: the 8x8 bitmap font and the two stroked fonts.
//
// Sizes: the bitmap font at size n draws each of its pixels as n by n. A
// stroked font at size n is n/4 of its native size, so size 4 is native;
// the small font's native size is 2/5 pixel a unit (capitals 9 rows, as high
// as the bitmap font's), which makes size 6, the program's body text, 3/5
// pixel a unit: lowercase letters advance 10 to 12 pixels, a blank 10. The
// sans-serif font is one pixel a unit natively. setUserCharSize(mx, dx, my,
// dy) scales the native size by mx/dx across and my/dy down instead; it has
// no effect on the bitmap font.
#include <algorithm>
#include <climits>

#include "platform/canvas.h"
#include "platform/fonts/bitmap_font.h"
#include "platform/fonts/stroke_font.h"

namespace spw {

namespace {

constexpr int FontBitmap = static_cast<int>(TextFont::Bitmap);
constexpr int FontSmall = static_cast<int>(TextFont::Small);
constexpr int FontSans = static_cast<int>(TextFont::Sans);

struct TextStyle {
  int font = 0;
  int size = 0;
  bool user = false;
  int multX = 0, divX = 0, multY = 0, divY = 0;
};

const StrokeFont& strokeFont(int font) {
  return font == FontSans ? sansStrokeFont() : smallStrokeFont();
}

TextScale strokeScale(const StrokeFont& font, const TextStyle& style) {
  if (style.user)
    return {int64_t{font.nativeNum} * style.multX, int64_t{font.nativeDen} * style.divX,
            int64_t{font.nativeNum} * style.multY, int64_t{font.nativeDen} * style.divY};
  return {int64_t{font.nativeNum} * style.size, int64_t{font.nativeDen} * 4,
          int64_t{font.nativeNum} * style.size, int64_t{font.nativeDen} * 4};
}

int64_t widthOf(const TextStyle& style, std::string_view text) {
  if (style.font == FontBitmap) return int64_t{8} * style.size * static_cast<int64_t>(text.size());
  const StrokeFont& font = strokeFont(style.font);
  return strokeTextWidth(font, text, strokeScale(font, style));
}

int64_t heightOf(const TextStyle& style) {
  if (style.font == FontBitmap) return int64_t{8} * style.size;
  const StrokeFont& font = strokeFont(style.font);
  return strokeTextHeight(font, strokeScale(font, style));
}

int clampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

void ScreenCanvas::setTextStyle(int font, int /*direction*/, int size) {
  // Only horizontal text; other fonts fall back to the bitmap font.
  textFont_ = font == FontSmall || font == FontSans ? font : FontBitmap;
  textSize_ = std::clamp(size, 1, 10);
  userCharSize_ = false;
}

void ScreenCanvas::setUserCharSize(int multX, int divX, int multY, int divY) {
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) return;  // no size to scale to
  userCharSize_ = true;
  userMultX_ = multX;
  userDivX_ = divX;
  userMultY_ = multY;
  userDivY_ = divY;
}

void ScreenCanvas::setTextJustify(int horizontal, int vertical) {
  justifyH_ = std::clamp(horizontal, 0, 2);
  justifyV_ = std::clamp(vertical, 0, 2);
}

int ScreenCanvas::textWidth(std::string_view text) const {
  const TextStyle style{textFont_, textSize_, userCharSize_, userMultX_, userDivX_, userMultY_, userDivY_};
  return clampToInt(widthOf(style, text));
}

int ScreenCanvas::textHeight(std::string_view /*text*/) const {
  const TextStyle style{textFont_, textSize_, userCharSize_, userMultX_, userDivX_, userMultY_, userDivY_};
  return clampToInt(heightOf(style));
}

// The text's box is textWidth by textHeight; justification puts its left
// edge, middle or right edge (top, middle or bottom) on the given point.
void ScreenCanvas::outTextXY(int x, int y, std::string_view text) {
  DrawnText drawn;
  if (textRecorder_) [[unlikely]] {
    drawn.changesBefore = changes_;
    tracedText_ = &drawn;
  }
  ++changes_;
  const TextStyle style{textFont_, textSize_, userCharSize_, userMultX_, userDivX_, userMultY_, userDivY_};
  const int64_t w = widthOf(style, text), h = heightOf(style);
  int64_t left = x + originX_, top = y + originY_;
  if (justifyH_ == 1) left -= w / 2;
  if (justifyH_ == 2) left -= w - 1;
  if (justifyV_ == 1) top -= h / 2;
  if (justifyV_ == 0) top -= h - 1;

  TextPrimitives parts;
  if (style.font == FontBitmap) {
    layoutBitmapText(bitmapFont(), text, style.size, parts);
  } else {
    const StrokeFont& font = strokeFont(style.font);
    layoutStrokeText(font, text, strokeScale(font, style), parts);
  }
  for (const TextPrimitives::Line& l : parts.lines)
    lineAbsolute(left + l.x1, top + l.y1, left + l.x2, top + l.y2, false);
  for (const TextPrimitives::Box& b : parts.boxes) {
    if (b.shade == Shade::Solid) {
      fillRectAbsolute(left + b.x1, top + b.y1, left + b.x2, top + b.y2, drawColour_);
      continue;
    }
    const int64_t x1 = std::max(left + b.x1, clip_.left), x2 = std::min(left + b.x2, clip_.right);
    const int64_t y1 = std::max(top + b.y1, clip_.top), y2 = std::min(top + b.y2, clip_.bottom);
    for (int64_t py = y1; py <= y2; ++py)
      for (int64_t px = x1; px <= x2; ++px)
        if (shadeCovers(b.shade, px, py)) plot(px, py, drawColour_);
  }
  if (tracedText_) [[unlikely]] {
    tracedText_ = nullptr;
    reportText(drawn, x, y, text, left, top, parts);
  }
}

void ScreenCanvas::reportText(DrawnText& drawn, int x, int y, std::string_view text, int64_t left,
                              int64_t top, const TextPrimitives& parts) {
  drawn.text = text;
  drawn.x = x;
  drawn.y = y;
  drawn.colour = drawColour_;
  drawn.font = textFont_;
  drawn.size = textSize_;
  drawn.userCharSize = userCharSize_;
  drawn.multX = userMultX_, drawn.divX = userDivX_, drawn.multY = userMultY_, drawn.divY = userDivY_;
  // What the text would have covered without clipping: lines set both end
  // points, boxes their corners.
  auto outside = [&](int64_t px, int64_t py) { return !clip_.contains(left + px, top + py); };
  for (const TextPrimitives::Line& l : parts.lines)
    drawn.clipped = drawn.clipped || outside(l.x1, l.y1) || outside(l.x2, l.y2);
  for (const TextPrimitives::Box& b : parts.boxes)
    drawn.clipped = drawn.clipped || outside(b.x1, b.y1) || outside(b.x2, b.y2);
  if (!drawn.pixels.empty()) {
    drawn.left = drawn.right = drawn.pixels.front().x;
    drawn.top = drawn.bottom = drawn.pixels.front().y;
  }
  for (const Point& p : drawn.pixels) {
    drawn.left = std::min(drawn.left, p.x), drawn.right = std::max(drawn.right, p.x);
    drawn.top = std::min(drawn.top, p.y), drawn.bottom = std::max(drawn.bottom, p.y);
  }
  textRecorder_->textDrawn(drawn);
}

}  // namespace spw
