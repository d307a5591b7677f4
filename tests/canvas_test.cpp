/*
 * Exercises the canvas by drawing on fresh ScreenCanvas objects and comparing the resulting
 * pixels. Small shapes are checked against text pictures: grid builds the expected one, window
 * reads the real one and expectShape compares both and looks for stray pixels. Larger shapes
 * become sets of coordinates through lit, litAll and offsets, on which the tests check symmetry,
 * distance and joins. These helpers read rows in absolute screen coordinates, so a viewport does
 * not change what they see, whereas getPixel follows the viewport. The tests share no canvas.
 */
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace spw {
namespace {

constexpr uint8_t kInk = 15;  // the drawing colour after setMode
// Must differ from 0 and from kInk, because window tells background, outline and filling apart by
// these values alone.
constexpr uint8_t kFill = 2;

using PixelSet = std::set<std::pair<int, int>>;

// A window of the screen as text, a line per row: '.' for 0, '#' for the
// drawing colour, 'o' for the fill colour, '?' for anything else. Absolute
// coordinates; outside the screen ' '.
std::string window(const ScreenCanvas& c, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      // Rows are indexed directly below, so positions off the screen have to be caught here.
      if (x < 0 || y < 0 || x >= c.width() || y >= c.height()) {
        text += ' ';
        continue;
      }
      const uint8_t p = c.row(y)[x];
      text += p == 0 ? '.' : p == kInk ? '#' : p == kFill ? 'o' : '?';
    }
    text += '\n';
  }
  return text;
}

// The last row ends in a newline too, as in the text from window; expectShape also counts these
// newlines to get the height.
std::string grid(std::initializer_list<const char*> rows) {
  std::string text;
  for (const char* r : rows) text += std::string(r) + '\n';
  return text;
}

// Counts over the whole screen as one run of width times height bytes, whatever the viewport is.
size_t litPixels(const ScreenCanvas& c) {
  return static_cast<size_t>(c.width() * c.height() -
                             std::count(c.pixels(), c.pixels() + c.width() * c.height(), 0));
}

// The window must show the fixture and nothing may be lit outside it.
void expectShape(const ScreenCanvas& c, int left, int top, const std::string& fixture) {
  // The size is taken from the fixture itself: the first newline gives the width and the number of
  // newlines the height, so all its rows must be equally long.
  const int width = static_cast<int>(fixture.find('\n'));
  const int height = static_cast<int>(std::count(fixture.begin(), fixture.end(), '\n'));
  const std::string seen = window(c, left, top, width, height);
  EXPECT_EQ(seen, fixture) << "seen:\n" << seen;
  // Characters other than dot, newline and space are lit pixels. If the whole screen has as many
  // lit pixels as the window, none can lie outside it.
  const auto inside = static_cast<size_t>(
      std::count_if(seen.begin(), seen.end(), [](char ch) { return ch != '.' && ch != '\n' && ch != ' '; }));
  EXPECT_EQ(litPixels(c), inside) << "pixels drawn outside the window";
}

// Both corners are included and must lie on the screen, as the rows are read without a check.
PixelSet lit(const ScreenCanvas& c, int left, int top, int right, int bottom) {
  PixelSet set;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (c.row(y)[x] != 0) set.insert({x, y});
  return set;
}

PixelSet litAll(const ScreenCanvas& c) {
  return lit(c, 0, 0, c.maxX(), c.maxY());
}

// With a fill colour unlike the drawing colour, a fixture shows which pixels belong to the outline
// and which to the filling.
ScreenCanvas withFill() {
  ScreenCanvas c;
  c.setFillStyle(FillPattern::Solid, kFill);
  return c;
}

// For the line from (6, 6) to (10, 8) the ideal y is 6.5 at x = 7 and 7.5 at x = 9, so the pixels
// there are at 6 and 7. The last entry is a line of no length, which still lights its one point.
TEST(CanvasLine, OctantsAndTiesGoUpOrLeftFromEitherEnd) {
  // Each line has two exact ties; they must go to the smaller y (flat lines)
  // or the smaller x (steep ones), whichever end the line is drawn from.
  const struct {
    int x2, y2;
    PixelSet pixels;
  } lines[] = {
      {10, 8, {{6, 6}, {7, 6}, {8, 7}, {9, 7}, {10, 8}}},
      {10, 4, {{6, 6}, {7, 5}, {8, 5}, {9, 4}, {10, 4}}},
      {2, 8, {{2, 8}, {3, 7}, {4, 7}, {5, 6}, {6, 6}}},
      {2, 4, {{2, 4}, {3, 4}, {4, 5}, {5, 5}, {6, 6}}},
      {8, 10, {{6, 6}, {6, 7}, {7, 8}, {7, 9}, {8, 10}}},
      {4, 10, {{6, 6}, {5, 7}, {5, 8}, {4, 9}, {4, 10}}},
      {8, 2, {{8, 2}, {7, 3}, {7, 4}, {6, 5}, {6, 6}}},
      {4, 2, {{4, 2}, {4, 3}, {5, 4}, {5, 5}, {6, 6}}},
      {9, 9, {{6, 6}, {7, 7}, {8, 8}, {9, 9}}},
      {3, 9, {{6, 6}, {5, 7}, {4, 8}, {3, 9}}},
      {11, 6, {{6, 6}, {7, 6}, {8, 6}, {9, 6}, {10, 6}, {11, 6}}},
      {6, 3, {{6, 3}, {6, 4}, {6, 5}, {6, 6}}},
      {6, 6, {{6, 6}}},
  };
  for (const auto& line : lines) {
    // Two canvases, so that a pixel drawn from one end cannot hide its absence from the other.
    ScreenCanvas forward, backward;
    forward.drawLine(6, 6, line.x2, line.y2);
    backward.drawLine(line.x2, line.y2, 6, 6);
    EXPECT_EQ(litAll(forward), line.pixels) << "to " << line.x2 << "," << line.y2;
    EXPECT_EQ(litAll(backward), line.pixels) << "from " << line.x2 << "," << line.y2;
  }
}

// Tries all 625 end points within 12 pixels of the start, in every direction and including the
// start itself.
TEST(CanvasLine, EveryShortLineIsReversibleConnectedAndClose) {
  for (int dx = -12; dx <= 12; ++dx) {
    for (int dy = -12; dy <= 12; ++dy) {
      ScreenCanvas forward, backward;
      forward.drawLine(20, 20, 20 + dx, 20 + dy);
      backward.drawLine(20 + dx, 20 + dy, 20, 20);
      // The end points lie between 8 and 32, so this square holds the line with a margin around
      // it.
      const PixelSet pixels = lit(forward, 0, 0, 40, 40);
      ASSERT_EQ(pixels, lit(backward, 0, 0, 40, 40)) << dx << "," << dy;
      // One pixel per step along the major axis, each the rounding of the
      // ideal line there, so the line is connected and ends at both points.
      const int length = std::max(std::abs(dx), std::abs(dy));
      ASSERT_EQ(pixels.size(), static_cast<size_t>(length + 1)) << dx << "," << dy;
      ASSERT_TRUE(pixels.count({20, 20}) && pixels.count({20 + dx, 20 + dy})) << dx << "," << dy;
      for (const auto& [x, y] : pixels) {
        // t is the fraction of the way along the major axis. The larger difference is the divisor,
        // and length 0 is handled apart, so there is no division by zero. With dx = 4 and dy = 2
        // the pixel at x = 21 has t = 0.25 and an ideal y of 20.5; its error is exactly 0.5, which
        // is why the limit includes that value.
        const double t = length == 0 ? 0 : (std::abs(dx) >= std::abs(dy) ? (x - 20.0) / dx : (y - 20.0) / dy);
        const double minorError = std::abs(dx) >= std::abs(dy) ? y - (20 + t * dy) : x - (20 + t * dx);
        ASSERT_LE(std::abs(minorError), 0.5) << dx << "," << dy << " at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasLine, UserPatternStartsAtTheFirstPointAndThickLinesAreThreeWide) {
  ScreenCanvas c;
  c.setLineStyle(LineStyle::User, 0xC000, 1);  // two pixels on, fourteen off, repeated
  c.drawLine(0, 10, 19, 10);
  // The pattern counts from the first point given, not from the left. Steps 0, 1, 16 and 17 from x
  // = 19 light 19, 18, 3 and 2.
  c.drawLine(19, 12, 0, 12);
  EXPECT_EQ(litAll(c),
            (PixelSet{{0, 10}, {1, 10}, {16, 10}, {17, 10}, {19, 12}, {18, 12}, {3, 12}, {2, 12}}));

  // Thick: three pixels across the major axis; the pattern steps along it.
  ScreenCanvas t;
  // 0xCCCC is two pixels on and two off. Along the flat line that lights x = 1, 2, 5, 6, 9 and 10,
  // and on the upright one rows 1 and 2 but not row 3.
  t.setLineStyle(LineStyle::User, 0xCCCC, 3);
  t.drawLine(1, 2, 12, 4);
  t.drawLine(20, 1, 20, 3);
  t.setLineStyle(LineStyle::Solid, 0, 3);
  // A steep line is widened sideways. At y = 3 the ideal x is 23.5 and the tie goes left, so rows
  // 3 to 5 are centred on 23 and rows 1 and 2 on 24.
  t.drawLine(23, 5, 24, 1);
  expectShape(t, 0, 0,
              grid({
                  "..........................",
                  ".##................###.###",
                  ".##..##..#.........###.###",
                  ".##..##..##...........###.",
                  ".....##..##...........###.",
                  "..........#...........###.",
                  "..........................",
              }));
}

TEST(CanvasRect, OutlineAndBarIncludeBothCornersInAnyOrder) {
  const std::string outline = grid({
      "......",
      ".####.",
      ".#..#.",
      ".####.",
      "......",
  });
  const std::string bar = grid({
      "......",
      ".oooo.",
      ".oooo.",
      ".oooo.",
      "......",
  });
  // The same rectangle from its upper left corner, from its lower right one and from its upper
  // right one.
  const int corners[][4] = {{1, 1, 4, 3}, {4, 3, 1, 1}, {4, 1, 1, 3}};
  for (const auto& k : corners) {
    ScreenCanvas r = withFill();
    // The canvas has a fill colour set, but an outline must leave the inside at 0.
    r.drawRect(k[0], k[1], k[2], k[3]);
    expectShape(r, 0, 0, outline);
    ScreenCanvas b = withFill();
    b.fillBar(k[0], k[1], k[2], k[3]);
    expectShape(b, 0, 0, bar);
  }

  // The empty pattern fills with the background colour whatever is asked for.
  ScreenCanvas e = withFill();
  // The ground is painted first, since on a black screen a bar that clears and a bar that does
  // nothing would look alike.
  e.fillBar(0, 0, 5, 4);
  e.setFillStyle(FillPattern::Empty, 9);
  e.fillBar(2, 1, 3, 3);
  expectShape(e, 0, 0,
              grid({
                  "oooooo",
                  "oo..oo",
                  "oo..oo",
                  "oo..oo",
                  "oooooo",
              }));
}

TEST(CanvasPoly, OutlineIsClosedOnlyByARepeatedFirstPoint) {
  // Three points give two edges; the side from (5, 4) back to (1, 1) must be missing.
  ScreenCanvas open;
  open.drawPoly({{1, 1}, {5, 1}, {5, 4}});
  expectShape(open, 0, 0,
              grid({
                  ".......",
                  ".#####.",
                  ".....#.",
                  ".....#.",
                  ".....#.",
                  ".......",
              }));
  ScreenCanvas closed;
  // The fourth point adds the diagonal. At x = 3 its ideal y is 2.5, and the tie goes up to row 2.
  closed.drawPoly({{1, 1}, {5, 1}, {5, 4}, {1, 1}});
  expectShape(closed, 0, 0,
              grid({
                  ".......",
                  ".#####.",
                  "..##.#.",
                  "....##.",
                  ".....#.",
                  ".......",
              }));
  // One point makes no edge, so nothing is drawn, unlike drawLine with two equal ends, which
  // lights a pixel.
  ScreenCanvas single;
  single.drawPoly({{3, 3}});
  EXPECT_EQ(litPixels(single), 0u);
}

TEST(CanvasPoly, FillCoversInteriorAndOutline) {
  // The closing edge is added by fillPoly itself.
  ScreenCanvas tri = withFill();
  tri.fillPoly({{1, 1}, {8, 3}, {3, 7}});
  expectShape(tri, 0, 0,
              grid({
                  "..........",
                  ".##.......",
                  ".#o####...",
                  "..#oooo##.",
                  "..#oooo#..",
                  "..#oo##...",
                  "...##.....",
                  "...#......",
                  "..........",
              }));

  ScreenCanvas concave = withFill();
  // The notch reaches up to (4, 3), so row 4 has two separate filled runs and the pixel at x = 4
  // between them must stay black. The first point is given again here, which must do no harm when
  // fillPoly closes the outline.
  concave.fillPoly({{1, 1}, {7, 1}, {7, 7}, {4, 3}, {1, 7}, {1, 1}});
  expectShape(concave, 0, 0,
              grid({
                  ".........",
                  ".#######.",
                  ".#ooooo#.",
                  ".#oo#oo#.",
                  ".#o#.#o#.",
                  ".##..#o#.",
                  ".##...##.",
                  ".#.....#.",
                  ".........",
              }));

  // Vertices halfway down both sides: each must count once on its row.
  ScreenCanvas waist = withFill();
  waist.fillPoly({{1, 1}, {7, 1}, {5, 3}, {7, 5}, {1, 5}, {3, 3}});
  expectShape(waist, 0, 0,
              grid({
                  ".........",
                  ".#######.",
                  "..#ooo#..",
                  "...#o#...",
                  "..#ooo#..",
                  ".#######.",
                  ".........",
              }));
}

TEST(CanvasPoly, RectanglesAndSplitRectanglesMatchFillBar) {
  // In one colour a filled polygon must be exactly the bar of its corners;
  // two triangles sharing the diagonal (drawn in opposite directions) too.
  const int boxes[][4] = {{3, 2, 9, 6}, {0, 0, 12, 1}, {5, 5, 5, 9}, {2, 4, 17, 30}};
  // The box from (5, 5) to (5, 9) is a single column. Its corners coincide in pairs and the
  // polygon has no inside, yet it must light the same five pixels as the bar.
  for (const auto& b : boxes) {
    ScreenCanvas bar;
    bar.setFillStyle(FillPattern::Solid, kInk);
    bar.fillBar(b[0], b[1], b[2], b[3]);
    ScreenCanvas rect, halves;
    rect.setFillStyle(FillPattern::Solid, kInk);
    halves.setFillStyle(FillPattern::Solid, kInk);
    rect.fillPoly({{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}});
    halves.fillPoly({{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}});
    halves.fillPoly({{b[0], b[1]}, {b[2], b[3]}, {b[0], b[3]}});
    EXPECT_EQ(litAll(rect), litAll(bar)) << b[0] << "," << b[1] << " " << b[2] << "," << b[3];
    EXPECT_EQ(litAll(halves), litAll(bar)) << b[0] << "," << b[1] << " " << b[2] << "," << b[3];
  }
  // In two colours only the inside of the border takes the fill colour.
  ScreenCanvas two = withFill();
  two.fillPoly({{1, 1}, {4, 1}, {4, 3}, {1, 3}});
  expectShape(two, 0, 0,
              grid({
                  "......",
                  ".####.",
                  ".#oo#.",
                  ".####.",
                  "......",
              }));
}

// Draws r around (r + 1, r + 1) so the window starts at the origin.
std::string circleFixture(int r) {
  // The side of 2r + 3 is the diameter of 2r + 1 and a blank pixel all round, in which a circle
  // drawn too large would show. Radius 2 gives 7 by 7.
  ScreenCanvas c;
  c.drawCircle(r + 1, r + 1, r);
  return window(c, 0, 0, 2 * r + 3, 2 * r + 3);
}

// Radius 0 is a single pixel, and from radius 1 on the centre stays empty.
TEST(CanvasCircle, SmallRadiiFixtures) {
  EXPECT_EQ(circleFixture(0), grid({"...", ".#.", "..."}));
  EXPECT_EQ(circleFixture(1), grid({".....", "..#..", ".#.#.", "..#..", "....."}));
  EXPECT_EQ(circleFixture(2),
            grid({".......", "..###..", ".#...#.", ".#...#.", ".#...#.", "..###..", "......."}));
  EXPECT_EQ(circleFixture(3), grid({
                                  ".........",
                                  "...###...",
                                  "..#...#..",
                                  ".#.....#.",
                                  ".#.....#.",
                                  ".#.....#.",
                                  "..#...#..",
                                  "...###...",
                                  ".........",
                              }));
  EXPECT_EQ(circleFixture(4), grid({
                                  "...........",
                                  "....###....",
                                  "..##...##..",
                                  "..#.....#..",
                                  ".#.......#.",
                                  ".#.......#.",
                                  ".#.......#.",
                                  "..#.....#..",
                                  "..##...##..",
                                  "....###....",
                                  "...........",
                              }));
  // The offsets (3, 4) and (4, 3) lie exactly on radius 5, so both must be among the lit pixels.
  EXPECT_EQ(circleFixture(5), grid({
                                  ".............",
                                  "....#####....",
                                  "...#.....#...",
                                  "..#.......#..",
                                  ".#.........#.",
                                  ".#.........#.",
                                  ".#.........#.",
                                  ".#.........#.",
                                  ".#.........#.",
                                  "..#.......#..",
                                  "...#.....#...",
                                  "....#####....",
                                  ".............",
                              }));
}

// The offsets of the lit pixels from a centre.
PixelSet offsets(const ScreenCanvas& c, int cx, int cy) {
  PixelSet set;
  for (const auto& [x, y] : litAll(c)) set.insert({x - cx, y - cy});
  return set;
}

TEST(CanvasCircle, EightWaySymmetricAndOnTheRadius) {
  for (int r = 0; r <= 60; ++r) {
    ScreenCanvas c;
    c.drawCircle(200, 200, r);
    const PixelSet pixels = offsets(c, 200, 200);
    for (const auto& [a, b] : pixels) {
      // These are the mirror images in both axes and both diagonals. As every pixel of the set
      // takes its turn, they together demand all eight images: (3, 4) needs (-3, 4), (3, -4), (4,
      // 3) and (-4, -3), and those need the rest.
      for (const auto& image : {std::pair{-a, b}, {a, -b}, {b, a}, {-b, -a}})
        ASSERT_TRUE(pixels.count(image)) << "r=" << r << " " << a << "," << b;
      ASSERT_LE(std::abs(std::hypot(a, b) - r), 0.5) << "r=" << r << " " << a << "," << b;
    }
    // Closed: every row between top and bottom has a pixel on each side.
    for (int b = -r; b <= r; ++b) {
      // Searching the right half is enough, because the mirror check above has already shown that
      // the left half matches.
      ASSERT_TRUE(
          std::any_of(pixels.begin(), pixels.end(), [&](auto p) { return p.second == b && p.first >= 0; }))
          << "r=" << r << " row " << b;
    }
  }
}

TEST(CanvasCircle, HugeCircleIsDrawnOnlyWhereItCrossesTheScreen) {
  // The centre is a million pixels to the left; the rim runs down near x=100.
  ScreenCanvas c;
  // On the centre's row the rim is exactly at x = 100. At the top of the screen, 240 rows away, it
  // has bent back by only 240 * 240 / 2000200, about 0.03 pixels, so the visible part is
  // practically a vertical line.
  c.drawCircle(-1000000, 240, 1000100);
  const PixelSet pixels = litAll(c);
  // No row may be left out, even though the circle starts and ends far above and below the screen.
  for (int y = 0; y <= c.maxY(); ++y) ASSERT_TRUE(c.row(y)[99] || c.row(y)[100]) << y;
  for (const auto& [x, y] : pixels) {
    ASSERT_LE(std::abs(std::hypot(x + 1000000.0, y - 240.0) - 1000100), 0.5) << x << "," << y;
    ASSERT_LE(std::abs(x - 100), 1) << x << "," << y;
  }
  EXPECT_EQ(pixels.count({100, 240}), 1u);
}

TEST(CanvasArc, QuadrantsAndWrappingRangesMakeUpTheCircle) {
  ScreenCanvas quarter;
  quarter.drawArc(6, 6, 90, 180, 5);  // the upper left quarter: y grows downward
  expectShape(quarter, 0, 0,
              grid({
                  "........",
                  "....###.",
                  "...#....",
                  "..#.....",
                  ".#......",
                  ".#......",
                  ".#......",
                  "........",
              }));

  // Angles are degrees, counted from the right and turning counterclockwise on the screen, so 0 to
  // 90 has x >= 0 and y <= 0. The result is relative to the centre, which lets arcs and circles be
  // compared directly.
  auto arc = [](int start, int end, int r) {
    ScreenCanvas c;
    c.drawArc(50, 50, start, end, r);
    return offsets(c, 50, 50);
  };
  auto join = [](std::initializer_list<PixelSet> parts) {
    PixelSet all;
    for (const PixelSet& p : parts) all.insert(p.begin(), p.end());
    return all;
  };
  for (int r : {1, 4, 5, 12, 30}) {
    ScreenCanvas c;
    c.drawCircle(50, 50, r);
    const PixelSet circle = offsets(c, 50, 50);
    const PixelSet q1 = arc(0, 90, r), q2 = arc(90, 180, r), q3 = arc(180, 270, r), q4 = arc(270, 360, r);
    // Quadrants lie where the screen puts them and meet on the axes.
    for (const auto& [a, b] : q1) ASSERT_TRUE(a >= 0 && b <= 0) << r;
    for (const auto& [a, b] : q3) ASSERT_TRUE(a <= 0 && b >= 0) << r;
    // Both ends of an arc are included, so neighbouring quadrants share the pixel on the axis
    // between them.
    EXPECT_TRUE(q1.count({0, -r}) && q2.count({0, -r})) << r;
    EXPECT_TRUE(q4.count({r, 0}) && q1.count({r, 0})) << r;
    EXPECT_EQ(join({q1, q2, q3, q4}), circle) << r;
    EXPECT_EQ(arc(0, 360, r), circle) << r;
    // A range of 720 degrees is two turns and must come out as one full circle.
    EXPECT_EQ(arc(45, 765, r), circle) << r;
    // When the end is smaller than the start, the arc runs on through 360. From 270 to 90 is
    // therefore the right half, the same as from -90 to 90.
    EXPECT_EQ(arc(270, 90, r), join({q4, q1})) << r;
    EXPECT_EQ(arc(-90, 90, r), join({q4, q1})) << r;
    // From 90 to 0 is three quarters of a turn, not the short way back.
    EXPECT_EQ(arc(90, 0, r), join({q2, q3, q4})) << r;
    // Angles beyond a full turn are reduced: 450 to 540 is 90 to 180.
    EXPECT_EQ(arc(450, 540, r), q2) << r;
  }
}

// A pie over the full 360 degrees is a plain disc, with no radius lines in the filling.
std::string discFixture(int r) {
  ScreenCanvas c = withFill();
  c.fillPie(r + 1, r + 1, 0, 360, r);
  return window(c, 0, 0, 2 * r + 3, 2 * r + 3);
}

TEST(CanvasPie, SmallDiscsAreRound) {
  EXPECT_EQ(discFixture(3), grid({
                                ".........",
                                "...###...",
                                "..#ooo#..",
                                ".#ooooo#.",
                                ".#ooooo#.",
                                ".#ooooo#.",
                                "..#ooo#..",
                                "...###...",
                                ".........",
                            }));
  EXPECT_EQ(discFixture(4), grid({
                                "...........",
                                "....###....",
                                "..##ooo##..",
                                "..#ooooo#..",
                                ".#ooooooo#.",
                                ".#ooooooo#.",
                                ".#ooooooo#.",
                                "..#ooooo#..",
                                "..##ooo##..",
                                "....###....",
                                "...........",
                            }));
  EXPECT_EQ(discFixture(5), grid({
                                ".............",
                                "....#####....",
                                "...#ooooo#...",
                                "..#ooooooo#..",
                                ".#ooooooooo#.",
                                ".#ooooooooo#.",
                                ".#ooooooooo#.",
                                ".#ooooooooo#.",
                                ".#ooooooooo#.",
                                "..#ooooooo#..",
                                "...#ooooo#...",
                                "....#####....",
                                ".............",
                            }));
}

TEST(CanvasPie, DiscsAreSymmetricSolidAndEdgedByTheCircle) {
  for (int r = 0; r <= 40; ++r) {
    ScreenCanvas disc = withFill(), circle;
    disc.fillPie(100, 100, 0, 360, r);
    circle.drawCircle(100, 100, r);
    PixelSet edge, inside;
    // Sorts the pixels by colour. The part in the drawing colour must then be exactly the circle
    // that drawCircle gives for the same radius.
    for (const auto& [a, b] : offsets(disc, 100, 100))
      (disc.row(100 + b)[100 + a] == kInk ? edge : inside).insert({a, b});
    ASSERT_EQ(edge, offsets(circle, 100, 100)) << r;
    const PixelSet all = offsets(disc, 100, 100);
    for (const auto& [a, b] : all)
      for (const auto& image : {std::pair{-a, b}, {a, -b}, {b, a}}) ASSERT_TRUE(all.count(image)) << r;
    // Each row is one run with the outline at both of its ends.
    for (int b = -r; b <= r; ++b) {
      // Walks outwards from the column of the centre until the first gap. If the row holds more
      // pixels than this run, there is a hole or a stray one. For r = 3 the top row runs from -1
      // to 1 and must hold three.
      int lo = 0, hi = 0;
      while (all.count({lo - 1, b})) --lo;
      while (all.count({hi + 1, b})) ++hi;
      const auto inRow = std::count_if(all.begin(), all.end(), [&](auto p) { return p.second == b; });
      ASSERT_EQ(inRow, hi - lo + 1) << r << " row " << b;
      ASSERT_TRUE(edge.count({lo, b}) && edge.count({hi, b})) << r << " row " << b;
    }
  }
}

TEST(CanvasPie, SectorHasArcAndBothRadii) {
  ScreenCanvas c = withFill();
  // The window starts at column 5, so the centre is the second character of the row y = 6. The
  // radii run up and to the right from there.
  c.fillPie(6, 6, 0, 90, 5);
  expectShape(c, 5, 0,
              grid({
                  "........",
                  ".###....",
                  ".#oo#...",
                  ".#ooo#..",
                  ".#oooo#.",
                  ".#oooo#.",
                  ".######.",
                  "........",
              }));
  // A slanted sector: the radii end on the circle pixels nearest their angles.
  ScreenCanvas s = withFill();
  // The offset (4, -3) lies at about 37 degrees and (5, -2) at about 22, so the radius for 30 ends
  // on the first. For 120 degrees (-3, -4), at about 127, is nearer than (-2, -5), at about 112.
  s.fillPie(6, 6, 30, 120, 5);
  expectShape(s, 0, 0,
              grid({
                  ".............",
                  "....#####....",
                  "...#ooooo#...",
                  "....#ooooo#..",
                  "....#ooo##...",
                  ".....#o#.....",
                  "......#......",
                  ".............",
              }));
}

// The width is rounded up to a multiple of 8. Ten columns by 16 rows give 16 * 16 + 6 = 262, and
// nine columns in one row give 22. The size is a 16-bit number, and a block that does not fit gets
// 0: 1024 by 63 is 64518, but one more row is too much. The last two cases have sides too long for
// an int.
TEST(CanvasImage, SizeIsRoundedWidthTimesHeightPlusSix) {
  const struct {
    int x1, y1, x2, y2;
    uint16_t size;
  } cases[] = {
      {0, 0, 9, 15, 262},
      {9, 15, 0, 0, 262},
      {0, 0, 0, 0, 14},
      {0, 0, 7, 0, 14},
      {0, 0, 8, 0, 22},
      {0, 0, 1023, 62, 64518},
      {0, 0, 1023, 63, 0},
      {0, 0, 65535, 0, 0},
      {0, 0, 0, 65534, 0},
      {INT_MIN, 0, INT_MAX, 0, 0},
      {0, INT_MIN, 0, INT_MAX, 0},
  };
  for (const auto& k : cases)
    EXPECT_EQ(ScreenCanvas::imageSize(k.x1, k.y1, k.x2, k.y2), k.size)
        << k.x1 << "," << k.y1 << " " << k.x2 << "," << k.y2;
}

TEST(CanvasImage, BlockLayoutIsHeaderThenTightRowsThenZeros) {
  ScreenCanvas c;
  // The high hex digit is the row and the low one the column, both from 1, so a swapped or shifted
  // byte is easy to spot: 0x23 is the third pixel of the second row.
  for (int y = 20; y <= 21; ++y)
    for (int x = 10; x <= 12; ++x) c.putPixel(x, y, static_cast<uint8_t>(16 * (y - 19) + x - 9));
  // Three columns round up to 8, and 8 * 2 + 6 is 22. The 0xEE shows any byte that getImage leaves
  // unwritten.
  std::vector<uint8_t> block(ScreenCanvas::imageSize(10, 20, 12, 21), 0xEE);
  ASSERT_EQ(block.size(), 22u);
  // The corners are given in reverse, and the block must still start with the upper left pixel.
  c.getImage(12, 21, 10, 20, block.data());
  // The header is two words, low byte first: the width less one and the height less one. The rows
  // follow with 3 bytes each; the rounding to 8 affects the size but not the spacing of the rows.
  const std::vector<uint8_t> expected = {2, 0, 1, 0, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0,
                                         0, 0, 0, 0, 0,    0,    0,    0,    0,    0,    0};
  EXPECT_EQ(block, expected);

  // The high byte of the words, and pixels beyond the right edge and below
  // the last row read as 0. Exactly sized buffers, so overruns are caught.
  c.putPixel(639, 479, 7);
  // 300 columns round up to 304, and of the 4 rows the last two lie below the screen.
  std::vector<uint8_t> wide(ScreenCanvas::imageSize(400, 478, 699, 481));
  ASSERT_EQ(wide.size(), 304u * 4 + 6);
  c.getImage(400, 478, 699, 481, wide.data());
  EXPECT_EQ(wide[0] | wide[1] << 8, 299);
  EXPECT_EQ(wide[2] | wide[3] << 8, 3);
  // Past the 4 bytes of the header and the 300 of the first row, column 639 is at 639 - 400 = 239.
  EXPECT_EQ(wide[4 + 300 + 239], 7);  // second row, the screen's last column
  // The four bytes that are not 0 are the two of the word 299, the low byte of 3 and the pixel 7.
  EXPECT_EQ(std::count(wide.begin(), wide.end(), 0), static_cast<long>(wide.size()) - 4);

  std::vector<uint8_t> outside(ScreenCanvas::imageSize(-5, -5, -1, -1), 0xEE);
  // An area wholly off the screen still yields a complete block: its header, then zeros over all
  // of the 0xEE.
  c.getImage(-5, -5, -1, -1, outside.data());
  EXPECT_EQ(std::count(outside.begin() + 4, outside.end(), 0), static_cast<long>(outside.size()) - 4);
}

TEST(CanvasImage, GetThenPutElsewhereRestoresAndClips) {
  ScreenCanvas c;
  // The values 1 to 130 are all different, never 0, and fit in a byte, so a misplaced pixel cannot
  // go unnoticed.
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 10; ++x) c.putPixel(30 + x, 40 + y, static_cast<uint8_t>(1 + x + 10 * y));
  std::vector<uint8_t> block(ScreenCanvas::imageSize(30, 40, 39, 52));
  c.getImage(30, 40, 39, 52, block.data());
  c.putImage(200, 100, block.data());
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(c.getPixel(200 + x, 100 + y), 1 + x + 10 * y) << x << "," << y;
  // The column right of the block and the row below it stay black; the padding counted in the size
  // is not drawn.
  EXPECT_EQ(c.getPixel(210, 100), 0);
  EXPECT_EQ(c.getPixel(200, 113), 0);

  // Hanging over the bottom right corner: only the visible part, no wrap
  // into the next row, nothing written beyond the screen.
  ScreenCanvas corner;
  corner.putImage(635, 475, block.data());
  // The block's 5 by 5 upper left part is visible, and its pixel (4, 4) lands in the corner of the
  // screen.
  EXPECT_EQ(corner.getPixel(635, 475), 1);
  EXPECT_EQ(corner.getPixel(639, 479), 1 + 4 + 40);
  EXPECT_EQ(litPixels(corner), 25u);
  corner.putImage(-5, -7, block.data());
  // Here 5 columns and 7 rows are cut off, so pixel (5, 7) of the block comes first and 5 by 6
  // pixels remain.
  EXPECT_EQ(corner.getPixel(0, 0), 1 + 5 + 70);
  EXPECT_EQ(litPixels(corner), 25u + 5 * 6);
}

TEST(CanvasViewport, DrawingIsRelativeAndClipped) {
  ScreenCanvas c = withFill();
  c.setViewport(102, 52, 106, 55, true);
  c.drawLine(-3, 1, 10, 1);
  c.putPixel(0, 0, kInk);
  c.putPixel(5, 0, kInk);  // just right of the viewport
  // The centre falls on the lower right corner of the viewport, (106, 55) on the screen, so only
  // the upper and the left pixel of the circle survive.
  c.drawCircle(4, 3, 1);
  EXPECT_EQ(c.getPixel(0, 0), kInk);
  EXPECT_EQ(c.getPixel(5, 0), 0);
  expectShape(c, 100, 50,
              grid({
                  ".........",
                  ".........",
                  "..#......",
                  "..#####..",
                  "......#..",
                  ".....#...",
                  ".........",
              }));

  // Every kind of drawing, reaching far outside, stays in the viewport.
  c.setLineStyle(LineStyle::Solid, 0, 3);
  c.drawLine(-50, -40, 60, 70);
  c.drawRect(-1, -1, 5, 4);
  c.fillBar(-100, 2, 100, 2);
  c.drawPoly({{-9, 9}, {9, -9}, {20, 20}});
  c.fillPoly({{-30, -30}, {30, -30}, {0, 40}});
  c.drawArc(2, 2, 0, 360, 3);
  c.fillPie(2, 2, 0, 360, 20);
  c.fillPie(-10, -10, 270, 360, 30);
  std::vector<uint8_t> block(ScreenCanvas::imageSize(0, 0, 19, 19), 9);
  // The header is written by hand: 19 and 19 stand for 20 by 20 pixels. Placed at (-8, -8), the
  // block covers the whole viewport and overhangs it on all sides.
  block[0] = 19, block[1] = 0, block[2] = 19, block[3] = 0;
  c.putImage(-8, -8, block.data());
  // Checks only where pixels may be, not what the shapes look like.
  for (const auto& [x, y] : litAll(c))
    ASSERT_TRUE(x >= 102 && x <= 106 && y >= 52 && y <= 55) << x << "," << y;

  // clearViewport clears it and nothing else, clipping or not.
  ScreenCanvas d = withFill();
  d.fillBar(0, 0, 9, 9);
  d.setViewport(2, 3, 5, 4, false);
  d.clearViewport();
  d.setViewport(0, 0, d.maxX(), d.maxY(), true);
  expectShape(d, 0, 0,
              grid({
                  "oooooooooo",
                  "oooooooooo",
                  "oooooooooo",
                  "oo....oooo",
                  "oo....oooo",
                  "oooooooooo",
                  "oooooooooo",
                  "oooooooooo",
                  "oooooooooo",
                  "oooooooooo",
              }));
}

TEST(CanvasViewport, WithoutClippingOnlyTheOriginMoves) {
  ScreenCanvas c;
  c.setViewport(300, 200, 309, 209, false);
  c.putPixel(-5, 0, 3);
  // Drawn at 320 to 325, right of the viewport's edge at 309; together with the single pixel that
  // makes seven.
  c.drawLine(20, 0, 25, 0);
  EXPECT_EQ(c.row(200)[295], 3);
  EXPECT_EQ(c.getPixel(-5, 0), 3);
  EXPECT_EQ(litPixels(c), 7u);
  // Images are read relative to the origin but not clipped to the viewport.
  std::vector<uint8_t> block(ScreenCanvas::imageSize(-5, 0, -5, 0));
  // With clipping switched on, getPixel reports 0 for the same place from which getImage still
  // fetches the 3.
  c.setViewport(300, 200, 309, 209, true);
  c.getImage(-5, 0, -5, 0, block.data());
  EXPECT_EQ(block[4], 3);
  EXPECT_EQ(c.getPixel(-5, 0), 0);

  // A new mode forgets the viewport.
  c.setMode(800);
  c.putPixel(0, 0, 4);
  EXPECT_EQ(c.row(0)[0], 4);
}

TEST(CanvasViewport, AnyCoordinatesAreSafe) {
  // Under the sanitizers this fails on any write or read outside the screen;
  // it also fails by taking forever if a shape is walked where it is unseen.
  const int far[] = {INT_MIN, -70000, -1, 0, 639, 640, 70000, INT_MAX};
  ScreenCanvas c = withFill();
  // Room for 16 by 16 pixels, the largest area requested below. getImage gets no buffer size, so
  // the corners in that call must not span more.
  std::vector<uint8_t> block(ScreenCanvas::imageSize(0, 0, 15, 15));
  for (int thickness : {1, 3}) {
    c.setLineStyle(LineStyle::User, 0x5A5A, thickness);
    for (int a : far) {
      for (int b : far) {
        // Negating INT_MIN would overflow, so INT_MAX takes its place.
        const int minusB = b == INT_MIN ? INT_MAX : -b, minusA = a == INT_MIN ? INT_MAX : -a;
        c.drawLine(a, b, minusB, a);
        c.drawRect(a, a, b, minusB);
        c.fillBar(a, b, b, a);
        c.drawPoly({{a, b}, {b, a}, {0, b}});
        c.fillPoly({{a, a}, {b, 0}, {0, b}});
        c.drawCircle(a, b, 100);
        c.drawArc(a, b, a, b, INT_MAX);
        c.fillPie(a, b, 10, 300, INT_MAX);
        c.putPixel(a, b, 5);
        (void)c.getPixel(a, b);
        // The far corner is moved by 15 only where that cannot overflow; otherwise the area
        // shrinks to a single column or row.
        c.getImage(a, b, a > INT_MAX - 15 ? a : a + 15, b > INT_MAX - 15 ? b : b + 15, block.data());
        c.putImage(a, b, block.data());
        // This viewport stays in force for the next round, so the shapes also meet odd, reversed
        // and distant viewports. Clipping is on in the thin pass and off in the thick one.
        c.setViewport(a, b, minusA, b, thickness == 1);
        c.clearViewport();
      }
    }
  }
  // The corner-to-corner diagonal of the whole int range crosses the screen
  // on its own diagonal.
  ScreenCanvas d;
  d.drawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  // A fresh canvas is 480 rows high, and x equals y on the line, so it lights one pixel in each
  // row and leaves the screen at the bottom.
  EXPECT_EQ(litPixels(d), 480u);
  EXPECT_EQ(d.row(479)[479], kInk);
}

TEST(CanvasMode, SizesAndResets) {
  const struct { int width, height; } modes[] = {{640, 480}, {800, 600}, {1024, 768}};
  ScreenCanvas c;
  EXPECT_EQ(c.width(), 640);
  EXPECT_EQ(c.maxY(), 479);
  for (const auto& m : modes) {
    EXPECT_TRUE(isScreenWidth(m.width));
    EXPECT_EQ(screenHeightFor(m.width), m.height);
    // From here the loop changes every setting that setMode has to reset, along with a palette
    // entry that it has to keep. The first round sets the width already in use, which must reset
    // just the same.
    const DacColour grey[1] = {{30, 31, 32}};
    c.loadDac(7, 1, grey);
    c.putPixel(5, 5, 9);
    c.setColor(3);
    c.setFillStyle(FillPattern::Empty, 4);
    c.setLineStyle(LineStyle::User, 0x0001, 3);
    c.setViewport(10, 10, 20, 20, true);
    const uint64_t before = c.changeCount();
    ASSERT_TRUE(c.setMode(m.width));
    EXPECT_GT(c.changeCount(), before);
    EXPECT_EQ(c.width(), m.width);
    EXPECT_EQ(c.height(), m.height);
    EXPECT_EQ(c.maxX(), m.width - 1);
    EXPECT_EQ(c.maxY(), m.height - 1);
    EXPECT_EQ(litPixels(c), 0u);
    EXPECT_EQ(c.dac()[7], (DacColour{30, 31, 32}));  // the palette survives
    EXPECT_EQ(c.color(), kInk);
    // Styles and viewport are back to solid thin lines on the whole screen.
    c.drawLine(0, 0, 3, 0);
    // A bar of a single pixel in the last corner appears only if the pattern is solid again and
    // the viewport reaches the edge of the new screen. A line still thick or patterned would
    // likewise change the set of pixels.
    c.fillBar(c.maxX(), c.maxY(), c.maxX(), c.maxY());
    EXPECT_EQ(litAll(c), (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {c.maxX(), c.maxY()}}));
  }
  for (int bad : {0, -640, 320, 639, 1280}) {
    EXPECT_FALSE(isScreenWidth(bad)) << bad;
    EXPECT_EQ(screenHeightFor(bad), 0) << bad;
    c.putPixel(1, 1, 6);
    // A refused width must leave everything alone: the last good mode, 1024, and the pixel just
    // drawn both remain.
    EXPECT_FALSE(c.setMode(bad)) << bad;
    EXPECT_EQ(c.width(), 1024);
    EXPECT_EQ(c.getPixel(1, 1), 6);
  }
}

TEST(CanvasDac, LoadsSixBitsWithinTheTableAndCountsChanges) {
  ScreenCanvas c;
  std::vector<DacColour> colours(10);
  // The third part, 0xFF, does not fit in six bits and must read back as 63.
  for (int i = 0; i < 10; ++i) colours[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(63 - i), 0xFF};
  uint64_t count = c.changeCount();
  c.loadDac(250, 10, colours.data());  // only six of them fit
  EXPECT_GT(c.changeCount(), count);
  EXPECT_EQ(c.dac()[250], (DacColour{0, 63, 63}));
  EXPECT_EQ(c.dac()[255], (DacColour{5, 58, 63}));
  EXPECT_EQ(c.dac()[249], DacColour{});
  // Entries -3 to -1 do not exist, so only the fourth colour is loaded, into entry 0. The source
  // moves along with the index: entry 0 gets colour 3, not colour 0.
  c.loadDac(-3, 4, colours.data());
  EXPECT_EQ(c.dac()[0], (DacColour{3, 60, 63}));
  EXPECT_EQ(c.dac()[1], DacColour{});

  // Reading a pixel must not raise the count; drawing must.
  count = c.changeCount();
  EXPECT_EQ(c.getPixel(3, 3), 0);
  EXPECT_EQ(c.changeCount(), count);
  c.putPixel(3, 3, 1);
  EXPECT_GT(c.changeCount(), count);
  count = c.changeCount();
  c.drawCircle(50, 50, 3);
  EXPECT_GT(c.changeCount(), count);
}

}  // namespace
}  // namespace spw

namespace spw {
namespace {

TEST(CanvasRows, PutPixelsExceptZeroSkipsZeroAndClips) {
  ScreenCanvas canvas;
  canvas.fillBar(0, 0, 639, 0);  // row 0 all 15
  const uint8_t colours[6] = {1, 0, 2, 0, 3, 4};
  // Positions 637 and 639 receive a 0 and therefore keep the 15 below them.
  canvas.putPixelsExceptZero(636, 0, colours, 6);  // the last two fall off the right edge
  EXPECT_EQ(canvas.getPixel(635, 0), 15);
  EXPECT_EQ(canvas.getPixel(636, 0), 1);
  EXPECT_EQ(canvas.getPixel(637, 0), 15);
  EXPECT_EQ(canvas.getPixel(638, 0), 2);
  EXPECT_EQ(canvas.getPixel(639, 0), 15);
  // Clipping on the left must also skip the matching source bytes: x = 0 gets the third value, 2.
  canvas.putPixelsExceptZero(-2, 1, colours, 6);  // the first two fall off the left edge
  EXPECT_EQ(canvas.getPixel(0, 1), 2);
  EXPECT_EQ(canvas.getPixel(2, 1), 3);
  EXPECT_EQ(canvas.getPixel(3, 1), 4);
  // These rows lie just below and just above the screen, so there is nothing to draw.
  canvas.putPixelsExceptZero(0, 480, colours, 6);
  canvas.putPixelsExceptZero(0, -1, colours, 6);
  // Relative to the viewport and clipped to it.
  canvas.setViewport(100, 100, 102, 102, true);
  canvas.putPixelsExceptZero(0, 1, colours, 6);
  // Back to the whole screen, so that the reads below use absolute positions and column 103 is not
  // hidden by the clipping.
  canvas.setViewport(0, 0, 639, 479, true);
  EXPECT_EQ(canvas.getPixel(100, 101), 1);
  EXPECT_EQ(canvas.getPixel(101, 101), 0);
  EXPECT_EQ(canvas.getPixel(102, 101), 2);
  EXPECT_EQ(canvas.getPixel(103, 101), 0);
}

}  // namespace
}  // namespace spw
