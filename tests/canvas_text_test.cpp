/*
 * Checks text drawing on ScreenCanvas, and the parsers for its fonts, by comparing pixels and
 * parsed tables. The parser tests feed hand-built Hershey and PSF1 data, then the embedded files,
 * and read back the glyphs. The canvas tests set font, size and justification, draw, and reduce
 * the canvas to something comparable: litBounds gives one box, pieces a list of connected blobs,
 * window a character picture to set against grid. Expected values are fixed numbers, textWidth and
 * textHeight, or a second drawing. Colour 0 counts as unlit in these helpers, so they rely on a
 * canvas that starts blank.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/fonts/bitmap_font.h"
#include "platform/fonts/font_data.h"
#include "platform/fonts/hershey.h"
#include "platform/fonts/stroke_font.h"

namespace spw {
namespace {

// Must not be 0, which the helpers read as unlit; window shows this value as '#' and other nonzero
// colours as '?'.
constexpr uint8_t kInk = 9;

// An inclusive pixel box. It starts inside out, so the first std::min and std::max against a real
// pixel set all four sides, and a box that met no pixel still has left > right, which is what
// empty() tests.
struct Bounds {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
  bool operator==(const Bounds&) const = default;
};

// Scans the whole canvas, not just the viewport, so stray pixels anywhere widen the result. A
// blank canvas gives an empty() box.
Bounds litBounds(const ScreenCanvas& c) {
  Bounds b;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x)
      if (c.row(y)[x] != 0) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// Renders a rectangle as text, one line per row, so that a failed comparison prints as a picture.
// Coordinates are not checked here: the caller must keep the rectangle within the canvas.
std::string window(const ScreenCanvas& c, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x)
      text += c.row(y)[x] == 0 ? '.' : c.row(y)[x] == kInk ? '#' : '?';
    text += '\n';
  }
  return text;
}

// Ends each row with a newline as window does, so the two strings compare equal only if row count
// and row lengths match too.
std::string grid(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* r : rows) text += std::string(r) + '\n';
  return text;
}

// Draws on a fresh canvas. The defaults h = 0 and v = 2 put the left and top edge of the text box
// at x, y, so pixel positions can be counted from that point.
ScreenCanvas drawn(int font, int size, std::string_view text, int x = 100, int y = 100, int h = 0,
                   int v = 2) {
  ScreenCanvas c;
  c.setColor(kInk);
  c.setTextStyle(font, 0, size);
  c.setTextJustify(h, v);
  c.outTextXY(x, y, text);
  return c;
}

// Lit pixels split into 8-connected pieces, each as its bounds.
std::vector<Bounds> pieces(const ScreenCanvas& c) {
  // One flag per pixel at y * width + x. A pixel is flagged when it is queued, not when it is
  // taken out, so it enters the list once even if several neighbours reach it.
  std::vector<int> seen(static_cast<size_t>(c.width() * c.height()), 0);
  std::vector<Bounds> out;
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      if (c.row(y)[x] == 0 || seen[y * c.width() + x]) continue;
      Bounds b;
      std::vector<std::pair<int, int>> todo{{x, y}};
      seen[y * c.width() + x] = 1;
      while (!todo.empty()) {
        // Taken by copy: pop_back on the next line destroys the element, so a reference to it
        // would dangle.
        auto [px, py] = todo.back();
        todo.pop_back();
        b.left = std::min(b.left, px), b.right = std::max(b.right, px);
        b.top = std::min(b.top, py), b.bottom = std::max(b.bottom, py);
        // The offsets include the diagonals, so strokes touching only at a corner count as one
        // piece. The 0,0 offset is harmless because the pixel itself is already flagged.
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= c.width() || ny >= c.height()) continue;
            if (c.row(ny)[nx] == 0 || seen[ny * c.width() + nx]) continue;
            seen[ny * c.width() + nx] = 1;
            todo.push_back({nx, ny});
          }
      }
      out.push_back(b);
    }
  return out;
}

// A record is five columns of glyph number, three of pair count, then the pairs; the first pair
// holds the left and right bounds. Coordinates are letters counted from 'R': J is 74 - 82 = -8 and
// Z is 90 - 82 = 8. In the second glyph, count 9 covers MW, RF, RT, the pen-up " R" and five more
// points, which gives strokes of 2 and 5 points. That line also ends in \r\n, which must not upset
// the parser.
TEST(HersheyParser, ReadsBoundsStrokesAndPenUps) {
  std::vector<HersheyGlyph> glyphs;
  std::string error;
  ASSERT_TRUE(parseHershey("12345  1JZ\n  501  9MWRFRT RRYQZR[SZRY\r\n", glyphs, error)) << error;
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0].number, 12345);
  EXPECT_EQ(glyphs[0].left, -8);
  EXPECT_EQ(glyphs[0].right, 8);
  EXPECT_TRUE(glyphs[0].strokes.empty());
  const HersheyGlyph& bang = glyphs[1];
  EXPECT_EQ(bang.number, 501);
  EXPECT_EQ(bang.left, -5);
  EXPECT_EQ(bang.right, 5);
  ASSERT_EQ(bang.strokes.size(), 2u);
  ASSERT_EQ(bang.strokes[0].size(), 2u);
  EXPECT_EQ(bang.strokes[0][0].x, 0);
  EXPECT_EQ(bang.strokes[0][0].y, -12);
  EXPECT_EQ(bang.strokes[0][1].y, 2);
  ASSERT_EQ(bang.strokes[1].size(), 5u);
  EXPECT_EQ(bang.strokes[1][1].x, -1);
  EXPECT_EQ(bang.strokes[1][1].y, 8);
}

// Count 3 asks for E_, IR and [R, so the parser has to read past the line break; '[' is 91 - 82 =
// 9. Without the second line one pair is lacking and the error must name the line. A letter within
// the glyph number fails as well.
TEST(HersheyParser, JoinsContinuedLinesAndRejectsShortGlyphs) {
  std::vector<HersheyGlyph> glyphs;
  std::string error;
  // The minus sign with its vertices wrapped onto a second line.
  ASSERT_TRUE(parseHershey("   14  3E_IR\n[R\n", glyphs, error)) << error;
  ASSERT_EQ(glyphs.size(), 1u);
  ASSERT_EQ(glyphs[0].strokes.size(), 1u);
  EXPECT_EQ(glyphs[0].strokes[0][1].x, 9);
  EXPECT_FALSE(parseHershey("   14  3E_IR", glyphs, error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  EXPECT_FALSE(parseHershey("   1x  1JZ", glyphs, error));
}

TEST(HersheyParser, ReadsTheEmbeddedFonts) {
  for (const EmbeddedFile* file : {&kSmallFontJhf, &kSansFontJhf}) {
    std::vector<HersheyGlyph> glyphs;
    std::string error;
    ASSERT_TRUE(parseHershey(file->text(), glyphs, error)) << error;
    EXPECT_GE(glyphs.size(), 95u);
  }
}

// Builds a PSF1 file in memory: two magic bytes, a mode byte (2 announces a Unicode table), the
// glyph height 8, then 256 glyphs of 8 rows. Row 0 of each glyph holds its own index and the rest
// is zero, so a test can tell from glyphs[code][0] which glyph landed at a code.
std::string psf1(bool table, const std::vector<std::vector<uint16_t>>& entries) {
  std::string bytes = {'\x36', '\x04', static_cast<char>(table ? 2 : 0), 8};
  for (int glyph = 0; glyph < 256; ++glyph)
    for (int row = 0; row < 8; ++row) bytes += static_cast<char>(row == 0 ? glyph : 0);
  if (table) {
    for (int glyph = 0; glyph < 256; ++glyph) {
      // Table values are 16 bits, low byte first. Glyphs beyond the given entries get just the
      // FFFF terminator, since the table needs one for each of the 256 glyphs.
      if (glyph < static_cast<int>(entries.size()))
        for (uint16_t w : entries[glyph])
          bytes += static_cast<char>(w & 0xFF), bytes += static_cast<char>(w >> 8);
      bytes += "\xFF\xFF";
    }
  }
  return bytes;
}

TEST(BitmapFontParser, MapsTheUnicodeTableToTheCodePage) {
  BitmapFont font;
  std::string error;
  // Glyph 1 is a-umlaut, glyph 2 only a sequence (a + combining diaeresis)
  // and the horizontal line, glyph 3 the letter A.
  ASSERT_TRUE(parsePsf1(psf1(true, {{}, {0x00E4}, {0xFFFE, 0x0061, 0x0308, 0x2500}, {0x0041}}), font, error))
      << error;
  // U+00E4 belongs at code 0x84, so glyph 1 shows up there. The zeros expected further down mean
  // that no glyph was assigned.
  EXPECT_EQ(font.glyphs[0x84][0], 1);
  EXPECT_EQ(font.glyphs['A'][0], 3);
  EXPECT_EQ(font.glyphs['a'][0], 0);   // only in a sequence
  EXPECT_EQ(font.glyphs[0xC4][0], 0);  // listed after the sequence marker
  EXPECT_EQ(font.glyphs['B'][0], 0);   // not in the font
  ASSERT_TRUE(parsePsf1(psf1(false, {}), font, error)) << error;
  EXPECT_EQ(font.glyphs[0x84][0], 0x84);  // in order without a table
  // The header and bitmaps alone take 4 + 256 * 8 = 2052 bytes, so 1000 bytes end in the middle of
  // the glyphs.
  EXPECT_FALSE(parsePsf1(psf1(true, {}).substr(0, 1000), font, error));
  std::string tall = psf1(false, {});
  // Byte 3 is the glyph height. At 16 rows the bitmaps would need 4096 bytes, while 2048 follow
  // the header.
  tall[3] = 16;
  EXPECT_FALSE(parsePsf1(tall, font, error));
}

TEST(BitmapFontParser, EmbeddedFontHasTheProgramsCharacters) {
  BitmapFont font;
  std::string error;
  ASSERT_TRUE(parsePsf1(kBitmapFontPsf.text(), font, error)) << error;
  EXPECT_TRUE(font.present[0xCD]);  // the double lines come from the first font
  // Differing bitmaps show that the double line is not just the single line used again.
  EXPECT_NE(font.glyphs[0xCD], font.glyphs[0xC4]);
  ASSERT_TRUE(parsePsf1(kBitmapFontExtraPsf.text(), font, error)) << error;
  EXPECT_TRUE(font.present[0x86]);
  const BitmapFont& full = bitmapFont();
  for (int byte : {0x41, 0x7A, 0x30, 0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1, 0xF0, 0xAF, 0xC4, 0xB3, 0xF8,
                   0xFD, 0xDB, 0xDC, 0xDF, 0xDD, 0xDE, 0xB0, 0xB1, 0xB2, 0xDA, 0xBF, 0xC0, 0xD9, 0xC5}) {
    // At least one row must have a lit pixel, which catches a character that was left blank in the
    // merged table.
    const BitmapGlyph& g = full.glyphs[byte];
    EXPECT_TRUE(std::any_of(g.begin(), g.end(), [](uint8_t r) { return r != 0; })) << byte;
  }
  EXPECT_EQ(full.glyphs[0xDB], BitmapGlyph({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // The box lines reach both sides of the cell, so they join.
  EXPECT_TRUE(
      std::any_of(full.glyphs[0xC4].begin(), full.glyphs[0xC4].end(), [](uint8_t r) { return r == 0xFF; }));
}

TEST(CanvasText, SmallFontWordMatchesFixture) {
  // "Fe" in the small font at the body size, from the top left.
  ScreenCanvas c = drawn(2, 6, "Fe", 10, 20);
  EXPECT_EQ(c.textWidth("Fe"), 21);
  EXPECT_EQ(c.textHeight("Fe"), 14);
  // The window is exactly the box that textWidth and textHeight report, columns 10 to 30 and rows
  // 20 to 33.
  EXPECT_EQ(window(c, 10, 20, 21, 14), grid({
                                           "..#########..........",
                                           "..#..................",
                                           "..#..................",
                                           "..#..................",
                                           "..#............###...",
                                           "..#..........##...#..",
                                           "..######....#.....#..",
                                           "..#.........#......#.",
                                           "..#.........########.",
                                           "..#.........#........",
                                           "..#.........#........",
                                           "..#.........##.....#.",
                                           "..#...........#...#..",
                                           "..#............###...",
                                       }));
  EXPECT_EQ(litBounds(c), (Bounds{12, 20, 29, 33}));  // nothing outside the box
}

TEST(CanvasText, BitmapFontScalesEachPixel) {
  const BitmapGlyph& g = bitmapFont().glyphs['g'];
  for (int size : {1, 3}) {
    ScreenCanvas c = drawn(0, size, "gg", 7, 9);
    EXPECT_EQ(c.textWidth("gg"), 16 * size);
    EXPECT_EQ(c.textHeight("gg"), 8 * size);
    for (int y = 0; y < 8 * size; ++y)
      for (int x = 0; x < 16 * size; ++x) {
        // Undoes the scaling: each font pixel becomes a size by size square, with the leftmost
        // pixel in bit 7. At size 3, x = 25 gives 25 / 3 = 8, and 8 % 8 = 0, the first column of
        // the second letter.
        const bool set = (g[y / size] << ((x / size) % 8)) & 0x80;
        ASSERT_EQ(c.row(9 + y)[7 + x], set ? kInk : 0) << size << " at " << x << "," << y;
      }
    const Bounds b = litBounds(c);
    EXPECT_GE(b.left, 7);
    EXPECT_GE(b.top, 9);
    EXPECT_LE(b.right, 7 + 16 * size - 1);
    EXPECT_LE(b.bottom, 9 + 8 * size - 1);
  }
}

TEST(CanvasText, SizesAndUserScaling) {
  ScreenCanvas c;
  c.setTextStyle(2, 0, 6);
  // The body size: a blank 10 pixels, lowercase letters about 11.
  EXPECT_EQ(c.textWidth(" "), 10);
  EXPECT_EQ(c.textWidth("a"), 11);
  EXPECT_EQ(c.textWidth("e"), 11);
  EXPECT_EQ(c.textWidth("L"), 11);
  // Widths add up: three blanks take 30 and a and e take 22, which leaves 12 for t and i together.
  EXPECT_EQ(c.textWidth("atei   "), 64);
  EXPECT_EQ(c.textHeight("x"), 14);
  const int body = c.textWidth("Berechnung");
  // User scaling is relative to size 4: 3/2 is the body size again.
  c.setUserCharSize(3, 2, 3, 2);
  EXPECT_EQ(c.textWidth("Berechnung"), body);
  EXPECT_EQ(c.textHeight("x"), 14);
  c.setUserCharSize(2, 1, 3, 2);  // wider, not higher
  // setTextStyle drops the scaling just set, so wide is measured at plain size 8, twice size 4.
  // The 2/1 scaling set again after size 1 must give the same width, which shows that it does not
  // build on the size chosen before.
  c.setTextStyle(2, 0, 8);
  const int wide = c.textWidth("Berechnung");
  c.setTextStyle(2, 0, 1);
  c.setUserCharSize(2, 1, 3, 2);
  EXPECT_EQ(c.textWidth("Berechnung"), wide);
  EXPECT_EQ(c.textHeight("x"), 14);
  // Both factors exceed the ones before, 5/2 against 2/1 across and 4/2 against 3/2 down, so both
  // measures must grow.
  c.setUserCharSize(5, 2, 4, 2);  // dialog titles
  EXPECT_GT(c.textHeight("x"), 14);
  EXPECT_GT(c.textWidth("Berechnung"), wide);
  // A zero multiplier leaves the previous 4/2 in force, hence the height still above 14.
  c.setUserCharSize(0, 1, 1, 1);  // ignored
  EXPECT_GT(c.textHeight("x"), 14);
  // setTextStyle ends user scaling.
  c.setTextStyle(2, 0, 1);
  EXPECT_LT(c.textWidth("Berechnung"), body / 3);
  // Sizes are clamped; the bitmap font ignores user scaling.
  c.setTextStyle(0, 0, 99);
  // Two letters in 160 pixels are 80 each, 8 * 10, so size 99 was cut to 10. The height stays at
  // 80 even after a user scaling of 5/1.
  EXPECT_EQ(c.textWidth("ab"), 160);
  c.setUserCharSize(5, 1, 5, 1);
  EXPECT_EQ(c.textHeight("ab"), 80);
  c.setTextStyle(3, 0, 4);
  EXPECT_EQ(c.textHeight("H"), 22);  // one pixel a unit
}

TEST(CanvasText, JustificationMovesTheBoxByWidthAndHeight) {
  for (int font : {0, 2, 3}) {
    for (std::string_view text : {"Wg", "Ausschnitt", "x"}) {
      ScreenCanvas probe;
      probe.setTextStyle(font, 0, 3);
      const int w = probe.textWidth(text), h = probe.textHeight(text);
      const Bounds base = litBounds(drawn(font, 3, text, 320, 200, 0, 2));
      ASSERT_FALSE(base.empty());
      // The box is inclusive, so right justification puts its last column on x, which moves it by
      // w - 1 and not w. For w = 24 the shifts are 0, -12 and -23. The index is the value passed
      // to setTextJustify.
      const int dx[] = {0, -(w / 2), -(w - 1)};
      const int dy[] = {-(h - 1), -(h / 2), 0};  // bottom, centre, top
      for (int jh = 0; jh < 3; ++jh)
        for (int jv = 0; jv < 3; ++jv) {
          // Drawn near the middle so that no justification pushes text over an edge; clipping
          // would change the bounds. The longest word in font 0 is 10 * 24 = 240 pixels wide.
          const Bounds b = litBounds(drawn(font, 3, text, 320, 200, jh, jv));
          EXPECT_EQ(
              b, (Bounds{base.left + dx[jh], base.top + dy[jv], base.right + dx[jh], base.bottom + dy[jv]}))
              << font << " " << text << " " << jh << "," << jv;
        }
    }
  }
}

TEST(CanvasText, BoxCoversTextWithoutDescenders) {
  // Capitals fill the box from top to bottom and stay inside it across
  // (at size 1 of the small font, 2 pixels a letter, they may not).
  for (int font : {0, 2, 3})
    for (int size : {2, 4, 6, 10}) {
      ScreenCanvas c = drawn(font, size, "HEIZ", 50, 60);
      const int w = c.textWidth("HEIZ"), h = c.textHeight("HEIZ");
      const Bounds b = litBounds(c);
      EXPECT_GE(b.left, 50) << font << " " << size;
      EXPECT_LE(b.right, 50 + w - 1) << font << " " << size;
      if (font != 0) {  // the bitmap font leaves its bottom row free
        EXPECT_EQ(b.top, 60) << font << " " << size;
        EXPECT_EQ(b.bottom, 60 + h - 1) << font << " " << size;
      }
    }
  // The width is the sum of the parts, so pieces drawn one after the other
  // give the same pixels as the whole.
  ScreenCanvas whole = drawn(2, 6, "Speichern (PCX)", 56, 74, 0, 1);
  ScreenCanvas parts;
  parts.setColor(kInk);
  parts.setTextStyle(2, 0, 6);
  parts.setTextJustify(0, 1);
  parts.outTextXY(56, 74, "Speichern (");
  // The second piece starts where the measured width of the first ends. Any rounding of the total
  // instead of each letter would shift it by a pixel.
  parts.outTextXY(56 + parts.textWidth("Speichern ("), 74, "PCX)");
  EXPECT_EQ(window(whole, 0, 0, 640, 120), window(parts, 0, 0, 640, 120));
}

TEST(CanvasText, ClippedToTheViewport) {
  ScreenCanvas full = drawn(2, 6, "Farboptionen", 0, 0);
  ScreenCanvas c;
  c.setColor(kInk);
  c.setTextStyle(2, 0, 6);
  c.setViewport(30, 40, 80, 47, true);
  // The origin is at 30, 40, so the text starts at screen position 20, 38. Pixel x, y here is
  // therefore x - 20, y - 38 in the full drawing; the visible part is its columns 10 to 60 and
  // rows 2 to 9, cut on all sides.
  c.outTextXY(-10, -2, "Farboptionen");  // drawn relative to the viewport
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      const bool inside = x >= 30 && x <= 80 && y >= 40 && y <= 47;
      const uint8_t expected = inside ? full.row(y - 38)[x - 20] : 0;
      ASSERT_EQ(c.row(y)[x], expected) << x << "," << y;
    }
  EXPECT_FALSE(litBounds(c).empty());
  // The bitmap font's boxes and the shade patterns clip too.
  c.setTextStyle(0, 0, 3);
  // Three cells of 24 pixels cover columns 10 to 81 and rows 20 to 43 of the screen, so they cross
  // the left, top and right edges of the viewport.
  c.outTextXY(-20, -20, "\xDB\xB1\xDB");
  c.setTextStyle(3, 0, 10);
  c.outTextXY(40, 0, "\xB0\xDB");
  // Nothing is cleared in between, so these bounds cover all three drawings.
  const Bounds b = litBounds(c);
  EXPECT_GE(b.left, 30);
  EXPECT_LE(b.right, 80);
  EXPECT_GE(b.top, 40);
  EXPECT_LE(b.bottom, 47);
  // Far outside nothing happens, and nothing overflows.
  ScreenCanvas far;
  far.setTextStyle(3, 0, 10);
  far.setUserCharSize(INT_MAX, 1, INT_MAX, 1);
  // The literal is split because a hex escape takes in every hex digit that follows: without the
  // break, the F of "Far" would become part of \xC4.
  far.outTextXY(INT_MAX, INT_MIN,
                "\xC4"
                "Far\xDB");
  far.outTextXY(-5000, -5000,
                "\xC4"
                "Far\xDB");
  // The sum of the widths must stop at INT_MAX, as signed overflow would be undefined.
  EXPECT_EQ(far.textWidth("\xC4\xC4\xC4"), INT_MAX);
}

TEST(CanvasText, UmlautDotsStandApartFromTheLetter) {
  // A zero multX marks a plain size; the other rows use user scaling on top of size 1.
  struct Style {
    int font, size, multX, divX, multY, divY;
  };
  const Style styles[] = {{2, 2, 0, 0, 0, 0}, {2, 4, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0}, {2, 10, 0, 0, 0, 0},
                          {2, 1, 2, 1, 3, 2}, {2, 1, 5, 2, 4, 2}, {2, 1, 3, 2, 2, 2}, {3, 1, 0, 0, 0, 0},
                          {3, 4, 0, 0, 0, 0}, {3, 8, 0, 0, 0, 0}};
  for (const Style& s : styles)
    for (uint8_t umlaut : {0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A})
      for (bool bold : {false, true}) {
        ScreenCanvas c;
        c.setTextStyle(s.font, 0, s.size);
        // Has to follow setTextStyle, which ends user scaling.
        if (s.multX) c.setUserCharSize(s.multX, s.divX, s.multY, s.divY);
        const std::string text(1, static_cast<char>(umlaut));
        c.outTextXY(100, 100, text);
        // Bold is the same text drawn again one pixel to the right. This widens each stroke, so
        // the gap between the dots must be wide enough to survive it.
        if (bold) c.outTextXY(101, 100, text);
        std::vector<Bounds> parts = pieces(c);
        std::sort(parts.begin(), parts.end(), [](const Bounds& a, const Bounds& b) { return a.top < b.top; });
        const std::string what = std::to_string(s.font) + "/" + std::to_string(s.size) + "/" +
                                 std::to_string(s.multX) + " byte " + std::to_string(umlaut) +
                                 (bold ? " bold" : "");
        // Two dots, then the letter in one piece (the duplex sans may leave
        // its double strokes unjoined at large sizes).
        ASSERT_GE(parts.size(), 3u) << what;
        const Bounds& dot1 = parts[0];
        const Bounds& dot2 = parts[1];
        EXPECT_EQ(dot1.top, dot2.top) << what;
        // Wants at least one blank row: with the dots ending on row 101, the letter may start on
        // row 103 at the earliest.
        EXPECT_LT(dot1.bottom + 1, parts[2].top) << what << ": no clear row under the dots";
        for (size_t i = 2; i < parts.size(); ++i) EXPECT_GT(parts[i].top, dot1.bottom + 1) << what;
        if (s.font == 2) {
          EXPECT_EQ(parts.size(), 3u) << what;
        }
      }
}

TEST(CanvasText, RepeatedRulesJoin) {
  for (int font : {0, 2, 3})
    for (int size : {1, 2, 6, 10}) {
      ScreenCanvas probe;
      probe.setTextStyle(font, 0, size);
      // Keeps the rule within 600 pixels, so that the screen edge does not cut it. The bitmap font
      // at size 10 has 80 pixel cells, which gives 7 characters.
      const size_t count = std::min(20, 600 / probe.textWidth("\xC4"));
      const std::string rule(count, '\xC4');
      ScreenCanvas c = drawn(font, size, rule, 10, 50);
      const Bounds b = litBounds(c);
      EXPECT_EQ(b.left, 10) << font << " " << size;
      EXPECT_EQ(b.right, 10 + c.textWidth(rule) - 1) << font << " " << size;
      // Counts the rows lit from end to end. All rows of the bounds must qualify, so a single
      // missing pixel where two cells meet fails the test.
      int fullRows = 0;
      for (int y = b.top; y <= b.bottom; ++y)
        fullRows +=
            std::all_of(c.row(y) + b.left, c.row(y) + b.right + 1, [](uint8_t p) { return p == kInk; });
      EXPECT_EQ(fullRows, b.bottom - b.top + 1) << font << " " << size;
      // The double rule is two continuous rows with a gap between.
      const std::string twin(count, '\xCD');
      ScreenCanvas d = drawn(font, size, twin, 10, 50);
      const Bounds bd = litBounds(d);
      int rows = 0;
      for (int y = bd.top; y <= bd.bottom; ++y) {
        const auto lit = std::count(d.row(y) + bd.left, d.row(y) + bd.right + 1, kInk);
        EXPECT_TRUE(lit == 0 || lit == bd.right - bd.left + 1) << font << " " << size << " row " << y;
        rows += lit > 0;
      }
      // The first and last row of the bounds are lit by definition, so fewer lit rows than the
      // height means a blank row lies between them.
      EXPECT_LT(rows, bd.bottom - bd.top + 1) << font << " " << size;
    }
}

TEST(CanvasText, BoxCharactersJoinAndCross) {
  // Small font, native size: cells 6 pixels wide and 14 rows high, the
  // lines through row 5 of the box; rows one cell apart overlap by a row.
  // Left all double lines, right single ones meeting double ones.
  ScreenCanvas c;
  c.setColor(kInk);
  c.setTextStyle(2, 0, 4);
  // Starting rows 13 apart with cells 14 high make the last row of one line the first row of the
  // next, so the verticals join. Single horizontals lie on rows 15, 28 and 41, and double ones one
  // row above and one below.
  c.outTextXY(0, 10, "\xC9\xCB\xBB\xDA\xC2\xB7");
  c.outTextXY(0, 23, "\xCC\xCE\xB9\xC3\xD8\xB6");
  c.outTextXY(0, 36, "\xC8\xCA\xBC\xC0\xC1\xBD");
  EXPECT_EQ(window(c, 0, 12, 36, 32),
            grid({
                "....................................", "....................................",
                "..###############...................", "..#.............#....##############.",
                "..#.#####.#####.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#####.#####.#....#..######..#.#.",
                "..#.............#....###......###.#.", "..#.#####.#####.#....#..######..#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#...#.#...#.#....#.....#....#.#.", "..#.#...#.#...#.#....#.....#....#.#.",
                "..#.#####.#####.#....#.....#....#.#.", "..#.............#....##############.",
                "..###############...................", "....................................",
            }));
  EXPECT_EQ(litBounds(c), (Bounds{2, 14, 34, 42}));
}

TEST(CanvasText, SameTextSamePixelsAnywhere) {
  // Mixes letters, umlauts, shades and a line character; the literal breaks off before the last e
  // because \xE1e would be read as one escape.
  const std::string text =
      "Aufl\x94sung \x84\x94\x81\xE1 \xF0\xAF \xB0\xB1\xB2\xC5 Gr\x94\xE1"
      "e";
  for (int font : {0, 2, 3}) {
    ScreenCanvas a = drawn(font, 3, text, 20, 30);
    ScreenCanvas b = drawn(font, 3, text, 20, 30);
    EXPECT_EQ(window(a, 0, 0, 640, 100), window(b, 0, 0, 640, 100)) << font;
    // Shades are tied to the screen's pixel grid, so move by even steps.
    ScreenCanvas even = drawn(font, 3, text, 28, 42);
    // The second drawing is moved by 8 across and 12 down, and the window moves along with it.
    EXPECT_EQ(window(a, 0, 0, 600, 100), window(even, 8, 12, 600, 100)) << font;
  }
}

TEST(CanvasText, DrawingColourAndNoLineStyle) {
  ScreenCanvas plain = drawn(2, 6, "Tiefe \xC4\xC4", 40, 40);
  ScreenCanvas styled;
  styled.setColor(kInk);
  // A dashed style and a thickness of 3 are set on purpose: glyph strokes must ignore both and
  // match the plain drawing.
  styled.setLineStyle(LineStyle::Dashed, 0, 3);
  styled.setTextStyle(2, 0, 6);
  styled.setTextJustify(0, 2);
  styled.outTextXY(40, 40, "Tiefe \xC4\xC4");
  EXPECT_EQ(window(plain, 0, 0, 300, 100), window(styled, 0, 0, 300, 100));
  EXPECT_EQ(window(plain, 0, 0, 300, 100).find('?'), std::string::npos);
  // Read after the first text, so the comparison covers one outTextXY call. The test asks for
  // growth, not for a certain step.
  const uint64_t before = styled.changeCount();
  styled.outTextXY(40, 40, "x");
  EXPECT_GT(styled.changeCount(), before);
}

TEST(CanvasText, ModeStartResetsTextSettings) {
  ScreenCanvas c;
  // Measured before any setting is changed, so w and h stand for the defaults. The 24 expected
  // below is three letters of 8 pixels, the bitmap font at size 1.
  const int w = c.textWidth("abc"), h = c.textHeight("abc");
  c.setTextStyle(3, 0, 7);
  c.setUserCharSize(3, 1, 3, 1);
  c.setTextJustify(1, 1);
  c.setMode(800);
  EXPECT_EQ(c.textWidth("abc"), w);
  EXPECT_EQ(c.textHeight("abc"), h);
  EXPECT_EQ(w, 24);
  c.setColor(kInk);
  c.outTextXY(0, 0, "abc");
  const Bounds b = litBounds(c);
  EXPECT_GE(b.left, 0);  // left and top justified again
  EXPECT_GE(b.top, 0);
}

}  // namespace
}  // namespace spw
