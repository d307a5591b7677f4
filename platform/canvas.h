// The 256-colour screen: an 8-bit indexed pixel buffer, a 6-bit DAC palette and
// the drawing operations the program uses. Pure memory; presenting it is the
// backend's job. Coordinates are screen pixels with the origin top left; all
// drawing is relative to the viewport origin and clipped to the viewport.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace spw {

// One DAC register: red, green, blue at 6 bits each (0..63).
struct DacColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  bool operator==(const DacColour&) const = default;
};

using DacPalette = std::array<DacColour, 256>;

struct Point {
  int x = 0;
  int y = 0;
};

struct TextPrimitives;

// One text as outTextXY drew it, for a recorder (tests and checks only).
// The fonts and justifications of the text operations, by their numbers.
enum class TextFont : int { Bitmap = 0, Small = 2, Sans = 3 };
enum class JustifyH : int { Left = 0, Centre = 1, Right = 2 };
enum class JustifyV : int { Bottom = 0, Centre = 1, Top = 2 };

struct DrawnText {
  std::string_view text;
  int x = 0, y = 0;  // as passed, relative to the viewport
  uint8_t colour = 0;
  int font = 0, size = 1;
  bool userCharSize = false;
  int multX = 1, divX = 1, multY = 1, divY = 1;
  // Absolute screen coordinates of every pixel the text set; left, top,
  // right, bottom their bounding rectangle (right < left when none).
  std::vector<Point> pixels;
  int left = 0, top = 0, right = -1, bottom = -1;
  bool clipped = false;        // part of the text fell outside the clip area
  uint64_t changesBefore = 0;  // changeCount() when the text began
};

// Told every text the canvas draws while it is set. Off by default: the
// canvas then collects nothing.
class TextRecorder {
 public:
  virtual ~TextRecorder() = default;
  virtual void textDrawn(const DrawnText& drawn) = 0;
  // A saved block was put back over the absolute rectangle (a box closed).
  virtual void blockPut(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
  // The absolute rectangle was saved as a block (a box opens over it).
  virtual void blockSaved(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
  // The absolute rectangle was filled, outside any text.
  virtual void areaFilled(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/) {}
};

enum class FillPattern : uint8_t { Empty = 0, Solid = 1 };
enum class LineStyle : uint8_t { Solid = 0, Dotted = 1, Center = 2, Dashed = 3, User = 4 };

// Screen sizes the program can run in.
bool isScreenWidth(int width);
int screenHeightFor(int width);  // 480, 600 or 768; 0 for an unknown width

class ScreenCanvas {
 public:
  // Starts in 640x480, all pixels 0, palette black, viewport the whole screen.
  ScreenCanvas();

  // Switches to another screen size (640, 800 or 1024 wide). Clears every
  // pixel to 0 and resets viewport, colours and styles; the palette is kept
  // (the caller loads a new one after every mode start). Returns false for a
  // width that is not a screen size, leaving the canvas unchanged.
  bool setMode(int width);

  int width() const { return width_; }
  int height() const { return height_; }
  int maxX() const { return width_ - 1; }
  int maxY() const { return height_ - 1; }

  // Pixels. Coordinates relative to the viewport. Outside the clip area (the
  // viewport when clipping, else the screen) putPixel does nothing and
  // getPixel returns 0. Inline: the renderer calls putPixel for every pixel.
  void putPixel(int x, int y, uint8_t colour);
  uint8_t getPixel(int x, int y) const;
  // putPixel for count pixels from (x, y) to the right, skipping every
  // colour 0 (its pixel keeps what it has): one computed row at a time.
  void putPixelsExceptZero(int x, int y, const uint8_t* colours, int count);

  // Drawing state.
  void setColor(uint8_t colour) { drawColour_ = colour; }
  uint8_t color() const { return drawColour_; }
  FillPattern fillPatternSetting() const { return fillPattern_; }
  uint8_t fillColourSetting() const { return fillColour_; }
  // Empty fills with the background colour 0 whatever the colour.
  void setFillStyle(FillPattern pattern, uint8_t colour);
  // thickness 1 gives normal lines, anything larger thick ones (3 pixels
  // across the major axis). The pattern is used for User: bit 15 first, from
  // the line's first end point on. The style applies to the straight lines
  // of drawLine, drawRect, drawPoly and fillPoly; arcs, circles and pies are
  // always solid and thin.
  void setLineStyle(LineStyle style, uint16_t pattern, int thickness);

  // Lines and shapes; both end points and both corners are included, corners
  // in any order. A line covers the same pixels drawn from either end.
  void drawLine(int x1, int y1, int x2, int y2);
  void drawRect(int x1, int y1, int x2, int y2);
  void fillBar(int x1, int y1, int x2, int y2);  // no outline
  // Segments between consecutive points; closed only when the last point
  // repeats the first.
  void drawPoly(const std::vector<Point>& points);
  // Interior (even-odd) in the fill colour, then the outline, closing edge
  // included, in the drawing colour.
  void fillPoly(const std::vector<Point>& points);
  // Angles in degrees counter-clockwise from east, taken modulo 360; the arc
  // runs counter-clockwise from start to end, a full circle when end is at
  // least 360 past start. A negative radius draws nothing.
  void drawArc(int x, int y, int startAngle, int endAngle, int radius);
  void drawCircle(int x, int y, int radius);
  void fillPie(int x, int y, int startAngle, int endAngle, int radius);

  // Text, in code page 437, in the drawing colour. font 0 is the 8x8
  // bitmap font, 2 the small stroked font, 3 the sans-serif stroked font;
  // only horizontal text. size 1..10 scales the font; setUserCharSize
  // scales the stroked fonts freely instead (until the next setTextStyle).
  // Justification: horizontal 0 left, 1 centre, 2 right; vertical 0 bottom,
  // 1 centre, 2 top, relative to the text position.
  void setTextStyle(int font, int direction, int size);
  void setUserCharSize(int multX, int divX, int multY, int divY);
  void setTextJustify(int horizontal, int vertical);
  // The same by name, horizontal text.
  void setTextStyle(TextFont font, int size) { setTextStyle(static_cast<int>(font), 0, size); }
  void setTextJustify(JustifyH horizontal, JustifyV vertical) {
    setTextJustify(static_cast<int>(horizontal), static_cast<int>(vertical));
  }
  void outTextXY(int x, int y, std::string_view text);
  int textWidth(std::string_view text) const;
  int textHeight(std::string_view text) const;
  // Every following text is reported to the recorder; nullptr stops it.
  void setTextRecorder(TextRecorder* recorder) { textRecorder_ = recorder; }

  // Saved image blocks. imageSize is the byte count of a block of the
  // inclusive rectangle (corners in any order): width rounded up to a
  // multiple of 8, times height, plus 6; 0 when that exceeds 65535. getImage
  // fills imageSize bytes: two little-endian 16-bit words W-1 and H-1, then
  // the W*H pixels row by row with no padding between rows, then zeros up to
  // the end (the last two bytes are spare). Coordinates are relative to the
  // viewport origin but not clipped to it; pixels outside the screen read as
  // 0. A block too large for imageSize is not written. putImage copies such a
  // block back with its top left corner at (x, y), clipped like putPixel.
  static uint16_t imageSize(int x1, int y1, int x2, int y2);
  void getImage(int x1, int y1, int x2, int y2, uint8_t* buffer) const;
  void putImage(int x, int y, const uint8_t* buffer);

  // Clip window, in absolute screen coordinates (inclusive, corners in any
  // order). Drawing is relative to its top left corner even where that lies
  // off the screen; what of it lies on the screen is the area clipped to.
  void setViewport(int x1, int y1, int x2, int y2, bool clip);
  void clearViewport();  // fills the viewport with 0 and moves nothing else

  // The DAC: 256 six-bit triples that say what each index looks like.
  // loadDac keeps the low six bits of each value, as the hardware did, and
  // skips entries that would fall outside 0..255.
  void loadDac(int first, int count, const DacColour* colours);
  const DacPalette& dac() const { return dac_; }

  // Direct access for presenting, screenshots and fast row writes.
  const uint8_t* pixels() const { return pixels_.data(); }
  uint8_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint8_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }

  // Counts every change of pixels, mode or palette, so a backend can skip
  // presenting an unchanged screen.
  uint64_t changeCount() const { return changes_; }
  void markChanged() { ++changes_; }

 private:
  // Inclusive rectangle; 64-bit so that offsets of any int coordinate fit.
  struct Rect {
    int64_t left = 0, top = 0, right = -1, bottom = -1;
    bool contains(int64_t x, int64_t y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  };
  void resetState();
  void updateClip();
  void reportText(DrawnText& drawn, int x, int y, std::string_view text, int64_t left, int64_t top,
                  const TextPrimitives& parts);
  // Absolute coordinates, clipped to clip_.
  void plot(int64_t x, int64_t y, uint8_t colour) {
    if (!clip_.contains(x, y)) return;
    pixels_[static_cast<size_t>(y) * width_ + static_cast<size_t>(x)] = colour;
    if (tracedText_) [[unlikely]]
      tracedText_->pixels.push_back({static_cast<int>(x), static_cast<int>(y)});
  }
  void fillRectAbsolute(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour);
  void lineAbsolute(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool styled);
  uint8_t fillColour() const { return fillPattern_ == FillPattern::Empty ? 0 : fillColour_; }

  int width_ = 640;
  int height_ = 480;
  std::vector<uint8_t> pixels_;
  DacPalette dac_{};
  int64_t originX_ = 0;  // viewport top left, absolute
  int64_t originY_ = 0;
  Rect viewArea_;  // the viewport's part of the screen, absolute
  bool clipping_ = true;
  Rect clip_;     // absolute: viewArea_ when clipping, else the screen
  Rect clipRel_;  // clip_ relative to the origin, for the per-pixel calls
  uint8_t drawColour_ = 15;
  uint8_t fillColour_ = 15;
  FillPattern fillPattern_ = FillPattern::Solid;
  LineStyle lineStyle_ = LineStyle::Solid;
  uint16_t linePattern_ = 0xFFFF;
  int lineThickness_ = 1;
  // Text settings; the text operations are in canvas_text.cpp.
  int textFont_ = 0;
  int textSize_ = 1;
  bool userCharSize_ = false;
  int userMultX_ = 1, userDivX_ = 1, userMultY_ = 1, userDivY_ = 1;
  int justifyH_ = 0;
  int justifyV_ = 2;
  uint64_t changes_ = 0;
  TextRecorder* textRecorder_ = nullptr;
  DrawnText* tracedText_ = nullptr;  // collects the pixels of the text being drawn
};

inline void ScreenCanvas::putPixel(int x, int y, uint8_t colour) {
  if (!clipRel_.contains(x, y)) return;
  pixels_[static_cast<size_t>(y + originY_) * width_ + static_cast<size_t>(x + originX_)] = colour;
  ++changes_;
}

inline uint8_t ScreenCanvas::getPixel(int x, int y) const {
  if (!clipRel_.contains(x, y)) return 0;
  return pixels_[static_cast<size_t>(y + originY_) * width_ + static_cast<size_t>(x + originX_)];
}

}  // namespace spw
