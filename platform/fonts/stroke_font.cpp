#include "platform/fonts/stroke_font.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/fonts/font_data.h"

namespace spw {

namespace {

using Stroke = std::vector<Point>;

int64_t floorDiv(int64_t num, int64_t den) {  // den > 0
  int64_t q = num / den;
  if (num % den != 0 && num < 0) --q;
  return q;
}

// units * num / den rounded half up: the one rounding every coordinate and
// advance goes through.
int64_t scaled(int64_t units, int64_t num, int64_t den) {
  return floorDiv(2 * units * num + den, 2 * den);
}

Stroke moved(const Stroke& s, int dx, int dy) {
  Stroke out;
  for (const Point& p : s) out.push_back({p.x + dx, p.y + dy});
  return out;
}

void addStrokes(StrokeGlyph& g, std::initializer_list<Stroke> strokes, bool duplex) {
  for (const Stroke& s : strokes) {
    g.strokes.push_back(s);
    if (duplex) g.strokes.push_back(moved(s, 1, 0));
  }
}

// Box drawing characters 0xB3..0xDA: arms left, right, up, down.
constexpr char kBoxArms[][5] = {
    "0011", "1011", "2011", "1022", "1002", "2001", "2022", "0022", "2002", "2020",  // B3 - BC
    "1020", "2010", "1001", "0110", "1110", "1101", "0111", "1100", "1111", "0211",  // BD - C6
    "0122", "0220", "0202", "2220", "2202", "0222", "2200", "2222", "2210", "1120",  // C7 - D0
    "2201", "1102", "0120", "0210", "0201", "0102", "1122", "2211", "1010", "0101",  // D1 - DA
};

struct Box {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

void addLine(TextPrimitives& out, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  out.lines.push_back({x1, y1, x2, y2});
}

// How far past the centre a line of an arm reaches, toward the far side:
// to the far line of a crossing double arm, short of its near line, or to
// the centre.
int64_t singleReach(int near, int far, int64_t d) {
  if (near == 2 && far == 2) return -d;
  if (near == 2 || far == 2) return d;
  return 0;
}
int64_t doubleReach(int near, int far, int64_t d) {
  if (near == 2) return -d;
  if (far == 2) return d;
  return 0;
}

// Box, block and shade characters, in pixels so that neighbours join.
void layoutCell(const StrokeGlyph& g, const Box& cell, int64_t cy, int64_t dx, int64_t dy,
                TextPrimitives& out) {
  const int64_t cx = cell.x1 + (cell.x2 - cell.x1 + 1) / 2;
  switch (g.fill) {
    case CellFill::None:
      return;
    case CellFill::Full:
      out.boxes.push_back({cell.x1, cell.y1, cell.x2, cell.y2, Shade::Solid});
      return;
    case CellFill::Upper:
      out.boxes.push_back({cell.x1, cell.y1, cell.x2, cy, Shade::Solid});
      return;
    case CellFill::Lower:
      out.boxes.push_back({cell.x1, cy + 1, cell.x2, cell.y2, Shade::Solid});
      return;
    case CellFill::Left:
      if (cx > cell.x1) out.boxes.push_back({cell.x1, cell.y1, cx - 1, cell.y2, Shade::Solid});
      return;
    case CellFill::Right:
      out.boxes.push_back({cx, cell.y1, cell.x2, cell.y2, Shade::Solid});
      return;
    case CellFill::Light:
      out.boxes.push_back({cell.x1, cell.y1, cell.x2, cell.y2, Shade::Light});
      return;
    case CellFill::Medium:
      out.boxes.push_back({cell.x1, cell.y1, cell.x2, cell.y2, Shade::Medium});
      return;
    case CellFill::Dark:
      out.boxes.push_back({cell.x1, cell.y1, cell.x2, cell.y2, Shade::Dark});
      return;
    case CellFill::Lines:
      break;
  }
  const int l = g.leftArm, r = g.rightArm, u = g.upArm, d = g.downArm;
  // Horizontal arms; a double one is a line above and one below the centre.
  auto horizontal = [&](int style, bool leftSide) {
    if (style == 0) return;
    auto draw = [&](int64_t y, int64_t reach) {
      if (leftSide)
        addLine(out, cell.x1, y, cx + reach, y);
      else
        addLine(out, cx - reach, y, cell.x2, y);
    };
    if (style == 1) {
      draw(cy, singleReach(u, d, dx));
    } else {
      draw(cy - dy, doubleReach(u, d, dx));
      draw(cy + dy, doubleReach(d, u, dx));
    }
  };
  auto vertical = [&](int style, bool upSide) {
    if (style == 0) return;
    auto draw = [&](int64_t x, int64_t reach) {
      if (upSide)
        addLine(out, x, cell.y1, x, cy + reach);
      else
        addLine(out, x, cy - reach, x, cell.y2);
    };
    if (style == 1) {
      draw(cx, singleReach(l, r, dy));
    } else {
      draw(cx - dx, doubleReach(l, r, dy));
      draw(cx + dx, doubleReach(r, l, dy));
    }
  };
  horizontal(l, true);
  horizontal(r, false);
  vertical(u, true);
  vertical(d, false);
}

// Adds a copy of base with two dots over it: lowercase ones where the i
// has its dot, capital ones above the cap line.
void addUmlaut(StrokeFont& font, uint8_t byte, char base, bool capital, int dotY) {
  StrokeGlyph g = font.glyphs[static_cast<uint8_t>(base)];
  int minX = INT_MAX, maxX = INT_MIN;
  for (const Stroke& s : g.strokes)
    for (const Point& p : s) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  const int centre = (minX + maxX) / 2;
  const int spread = capital ? 4 : 3;
  const int y = capital ? font.capTop - 4 : dotY;
  g.dots = {{centre - spread, y}, {centre + spread, y}};
  font.glyphs[byte] = std::move(g);
}

// Umlaut dots as boxes: at least two columns between them and at least one
// row between them and the letter.
template <class Column, class Row>
void layoutDots(const StrokeGlyph& g, Column column, Row row, int64_t letterTop, int64_t w, int64_t h,
                TextPrimitives& out) {
  std::vector<TextPrimitives::Box> boxes;
  for (const Point& p : g.dots) {
    const int64_t x = column(p.x) - (w - 1) / 2, y = row(p.y) - (h - 1) / 2;
    boxes.push_back({x, y, x + w - 1, y + h - 1, Shade::Solid});
  }
  int64_t bottom = INT64_MIN;
  for (const TextPrimitives::Box& b : boxes) bottom = std::max(bottom, b.y2);
  const int64_t up = std::max<int64_t>(0, bottom - (letterTop - 2));
  for (size_t i = 0; i < boxes.size(); ++i) {
    TextPrimitives::Box b = boxes[i];
    if (i > 0) {
      const int64_t apart = std::max<int64_t>(0, boxes[i - 1].x2 + 3 - b.x1);
      b.x1 += apart, b.x2 += apart;
      boxes[i] = b;
    }
    out.boxes.push_back({b.x1, b.y1 - up, b.x2, b.y2 - up, Shade::Solid});
  }
}

}  // namespace

StrokeFont makeStrokeFont(const std::vector<HersheyGlyph>& ascii, bool duplex) {
  StrokeFont font;
  for (size_t i = 0; i < ascii.size() && i < 95; ++i) {
    StrokeGlyph& g = font.glyphs[0x20 + i];
    g.left = ascii[i].left;
    g.right = ascii[i].right;
    g.strokes = ascii[i].strokes;
  }
  // The dot of the i is its first stroke in both Hershey sans fonts.
  int dotY = font.capTop;
  if (!font.glyphs['i'].strokes.empty()) {
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (const Point& p : font.glyphs['i'].strokes.front()) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    font.dotWidth = maxX - minX;
    font.dotHeight = maxY - minY;
    dotY = (minY + maxY) / 2;
  }
  addUmlaut(font, 0x84, 'a', false, dotY);
  addUmlaut(font, 0x94, 'o', false, dotY);
  addUmlaut(font, 0x81, 'u', false, dotY);
  addUmlaut(font, 0x8E, 'A', true, dotY);
  addUmlaut(font, 0x99, 'O', true, dotY);
  addUmlaut(font, 0x9A, 'U', true, dotY);

  {  // sharp s: a stem rising into two bowls, the lower one larger
    StrokeGlyph& g = font.glyphs[0xE1];
    g.left = -10, g.right = 9;
    addStrokes(g,
               {{{-6, 9},
                 {-6, -6},
                 {-5, -9},
                 {-4, -11},
                 {-2, -12},
                 {1, -12},
                 {3, -11},
                 {4, -10},
                 {5, -8},
                 {5, -6},
                 {4, -4},
                 {2, -3},
                 {0, -3}},
                {{2, -3}, {5, -2}, {6, -1}, {7, 1}, {7, 5}, {6, 7}, {5, 8}, {3, 9}, {0, 9}}},
               duplex);
  }
  {  // identical to, the menu bar's system sign
    StrokeGlyph& g = font.glyphs[0xF0];
    g.left = -8, g.right = 7;
    addStrokes(g, {{{-6, -8}, {5, -8}}, {{-6, -3}, {5, -3}}, {{-6, 2}, {5, 2}}}, duplex);
  }
  {  // right guillemet
    StrokeGlyph& g = font.glyphs[0xAF];
    g.left = -8, g.right = 8;
    addStrokes(g, {{{-5, -3}, {-1, 1}, {-5, 5}}, {{0, -3}, {4, 1}, {0, 5}}}, duplex);
  }
  {  // degree
    StrokeGlyph& g = font.glyphs[0xF8];
    g.left = -6, g.right = 6;
    addStrokes(g,
               {{{-1, -12}, {1, -12}, {3, -10}, {3, -8}, {1, -6}, {-1, -6}, {-3, -8}, {-3, -10}, {-1, -12}}},
               duplex);
  }
  {  // superscript two: the font's 2 at three fifths, hung from the cap line
    const StrokeGlyph& two = font.glyphs['2'];
    StrokeGlyph& g = font.glyphs[0xFD];
    g.left = -6, g.right = 6;
    for (const Stroke& s : two.strokes) {
      Stroke small;
      for (const Point& p : s)
        small.push_back({static_cast<int>(scaled(p.x, 3, 5)),
                         font.capTop + static_cast<int>(scaled(p.y - font.capTop, 3, 5))});
      g.strokes.push_back(std::move(small));
    }
  }
  // Cells: the box characters, the shades and the blocks.
  auto cell = [&](int byte, CellFill fill) -> StrokeGlyph& {
    StrokeGlyph& g = font.glyphs[byte];
    g.left = -8, g.right = 8;
    g.fill = fill;
    return g;
  };
  for (int byte = 0xB3; byte <= 0xDA; ++byte) {
    StrokeGlyph& g = cell(byte, CellFill::Lines);
    const char* arms = kBoxArms[byte - 0xB3];
    g.leftArm = static_cast<uint8_t>(arms[0] - '0');
    g.rightArm = static_cast<uint8_t>(arms[1] - '0');
    g.upArm = static_cast<uint8_t>(arms[2] - '0');
    g.downArm = static_cast<uint8_t>(arms[3] - '0');
  }
  cell(0xB0, CellFill::Light);
  cell(0xB1, CellFill::Medium);
  cell(0xB2, CellFill::Dark);
  cell(0xDB, CellFill::Full);
  cell(0xDC, CellFill::Lower);
  cell(0xDD, CellFill::Left);
  cell(0xDE, CellFill::Right);
  cell(0xDF, CellFill::Upper);
  // Whatever is still missing shows as a blank.
  for (StrokeGlyph& g : font.glyphs)
    if (g.left == 0 && g.right == 0) g.left = font.glyphs[' '].left, g.right = font.glyphs[' '].right;
  return font;
}

namespace {

struct Bounds {
  char c = 0;
  int left = 0, right = 0;
};

// The small font's spacing, fitted to the program's layouts: their menus put
// a red hot letter at a fixed place beside the rest of the word drawn on its
// own, and at body size these bounds make the pieces join. Mostly the wide
// left bearings of Hershey's capitals come in by a unit.
constexpr Bounds kSmallFontBounds[] = {
    {'B', -8, 9}, {'D', -10, 9}, {'F', -9, 8}, {'L', -10, 8}, {'P', -10, 9},
    {'S', -8, 9}, {'c', -9, 8},  {'f', -6, 7}, {'k', -9, 9},
};

StrokeFont loadFont(const EmbeddedFile& file, bool duplex, int nativeNum, int nativeDen) {
  std::vector<HersheyGlyph> glyphs;
  std::string error;
  // The file is fixed at build time and the tests parse it.
  if (!parseHershey(file.text(), glyphs, error)) std::abort();
  StrokeFont font = makeStrokeFont(glyphs, duplex);
  font.nativeNum = nativeNum;
  font.nativeDen = nativeDen;
  return font;
}

}  // namespace

// Native sizes: the small font's capitals are 21 units, which at 2/5 pixel
// a unit are as high as the bitmap font's; the sans font is drawn at one
// pixel a unit.
const StrokeFont& smallStrokeFont() {
  static const StrokeFont font = [] {
    StrokeFont f = loadFont(kSmallFontJhf, false, 2, 5);
    for (const Bounds& b : kSmallFontBounds) {
      f.glyphs[static_cast<uint8_t>(b.c)].left = b.left;
      f.glyphs[static_cast<uint8_t>(b.c)].right = b.right;
    }
    return f;
  }();
  return font;
}

const StrokeFont& sansStrokeFont() {
  static const StrokeFont font = loadFont(kSansFontJhf, true, 1, 1);
  return font;
}

int64_t strokeTextWidth(const StrokeFont& font, std::string_view text, const TextScale& scale) {
  int64_t width = 0;
  for (char ch : text) {
    const StrokeGlyph& g = font.glyphs[static_cast<uint8_t>(ch)];
    width += scaled(g.right - g.left, scale.numX, scale.denX);
  }
  return width;
}

int64_t strokeTextHeight(const StrokeFont& font, const TextScale& scale) {
  return scaled(font.baseline - font.capTop, scale.numY, scale.denY) + 1;
}

void layoutStrokeText(const StrokeFont& font, std::string_view text, const TextScale& scale,
                      TextPrimitives& out) {
  auto row = [&](int uy) { return scaled(uy - font.capTop, scale.numY, scale.denY); };
  const int64_t dx = std::max<int64_t>(1, scaled(2, scale.numX, scale.denX));
  const int64_t dy = std::max<int64_t>(1, scaled(2, scale.numY, scale.denY));
  // About the i's dot; a column narrower, so that the dots of bold text
  // (drawn twice, a pixel apart) stay apart.
  const int64_t dotW = std::max<int64_t>(1, scaled(font.dotWidth, scale.numX, scale.denX));
  const int64_t dotH = scaled(font.dotHeight, scale.numY, scale.denY) + 1;
  int64_t pen = 0;
  for (char ch : text) {
    const StrokeGlyph& g = font.glyphs[static_cast<uint8_t>(ch)];
    const int64_t advance = scaled(g.right - g.left, scale.numX, scale.denX);
    auto column = [&](int ux) { return pen + scaled(ux - g.left, scale.numX, scale.denX); };
    auto polyline = [&](const Stroke& s) {
      if (s.size() == 1) addLine(out, column(s[0].x), row(s[0].y), column(s[0].x), row(s[0].y));
      for (size_t i = 1; i < s.size(); ++i)
        addLine(out, column(s[i - 1].x), row(s[i - 1].y), column(s[i].x), row(s[i].y));
    };
    if (g.fill != CellFill::None) {
      if (advance > 0)
        layoutCell(g, {pen, row(font.cellTop), pen + advance - 1, row(font.cellBottom)}, row(font.middle), dx,
                   dy, out);
    } else {
      int64_t letterTop = INT64_MAX;
      for (const Stroke& s : g.strokes) {
        polyline(s);
        for (const Point& p : s) letterTop = std::min(letterTop, row(p.y));
      }
      if (!g.dots.empty()) layoutDots(g, column, row, letterTop, dotW, dotH, out);
    }
    pen += advance;
  }
}

}  // namespace spw
