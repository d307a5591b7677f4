// The toolkit's shapes, pixel by pixel on small grids worked out by hand from
// the edge rules (colour digits: 0 black, 1 dark grey, 2 face, 3 light grey,
// 4 button light, 5 panel light, 7 the background).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::colourGrid;
using testing::paintAll;

// Each test starts on a screen filled with 7, so a 7 in an expected grid marks a pixel the drawing
// must leave alone. The drag flag is cleared because drawScrollThumb adds its grip when it is set.
// GoogleTest builds a new fixture for each test, so nothing drawn in one is seen by the next.
class ToolkitDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    paintAll(system_.ui.screen(), 7);
    system_.ui.thumbDragged = false;
  }
  testing::ScriptedSystem system_;
};

TEST_F(ToolkitDraw, RaisedButtonFace) {
  // Both corners of the rectangle belong to the face, so 0..9 is ten pixels. The grid reads eleven
  // each way, and its last column and row of 7 show that nothing spills over. The three-pixel
  // edges leave a fill of only two by two, and where the light and dark edges meet at a corner, as
  // at (8,1), the dark one wins.
  drawButtonFace(system_.ui, {0, 0, 9, 9}, 2, false, 4);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 0, 0, 11, 11),
            "00000000007\n"
            "04444444107\n"
            "04444441107\n"
            "04444411107\n"
            "04442211107\n"
            "04442211107\n"
            "04411111107\n"
            "04111111107\n"
            "01111111107\n"
            "00000000007\n"
            "77777777777\n");
  EXPECT_EQ(system_.ui.screen().color(), 0) << "raised labels are black";
}

TEST_F(ToolkitDraw, PressedButtonFace) {
  // Pressing swaps the light and dark edges and narrows them to two pixels, so the fill grows to
  // four by four. The shared corners, such as (1,8), stay dark as on the raised face.
  drawButtonFace(system_.ui, {0, 0, 9, 9}, 2, true, 4);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 0, 0, 10, 10),
            "0000000000\n"
            "0111111110\n"
            "0111111140\n"
            "0112222440\n"
            "0112222440\n"
            "0112222440\n"
            "0112222440\n"
            "0114444440\n"
            "0144444440\n"
            "0000000000\n");
  EXPECT_EQ(system_.ui.screen().color(), 1) << "pressed labels are dark grey";
}

TEST_F(ToolkitDraw, SmallFacesHaveTwoPixelEdges) {
  drawSmallButtonFace(system_.ui, {0, 0, 9, 9}, 2, false, 4);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 0, 0, 10, 10),
            "0000000000\n"
            "0444444410\n"
            "0444444110\n"
            "0442222110\n"
            "0442222110\n"
            "0442222110\n"
            "0442222110\n"
            "0411111110\n"
            "0111111110\n"
            "0000000000\n");
  // The two faces stand twenty columns apart so that neither overlaps the other. Comparing them is
  // enough here, since PressedButtonFace already fixes the large one pixel by pixel.
  drawSmallButtonFace(system_.ui, {20, 0, 29, 9}, 2, true, 4);
  drawButtonFace(system_.ui, {40, 0, 49, 9}, 2, true, 4);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 20, 0, 10, 10), colourGrid(system_.ui.screen(), 40, 0, 10, 10))
      << "pressed, both sizes look alike";
}

TEST_F(ToolkitDraw, ButtonAtIsOnePixelLargerThanItsSize) {
  // The first two numbers are the centre: x1 = 20 - 10 / 2 = 15 and x2 = 15 + 10 = 25. As both
  // ends are drawn, the black line is eleven pixels long, with one background pixel on either side
  // in the grid.
  drawButtonAt(system_.ui, 20, 20, 10, 6, false);  // x1 = 15, y1 = 17, x2 = 25, y2 = 23
  EXPECT_EQ(colourGrid(system_.ui.screen(), 14, 16, 13, 2),
            "7777777777777\n"
            "7000000000007\n");
  EXPECT_EQ(colourGrid(system_.ui.screen(), 14, 23, 13, 2),
            "7000000000007\n"
            "7777777777777\n");
  EXPECT_EQ(system_.ui.screen().getPixel(16, 18), 4) << "the light edge of fill 2, light 4";
}

TEST_F(ToolkitDraw, ArrowButtons) {
  // The apex lies two rows above the centre, at (8,6), and the base three rows below it, at row
  // 11. The width grows by two pixels every second row: 1, 3, 3, 5, 5, then 7 for the base.
  drawArrowButton(system_.ui, 8, 8, 16, 16, false, Arrow::Up);  // face 0..16
  EXPECT_EQ(colourGrid(system_.ui.screen(), 5, 5, 7, 8),
            "2222222\n"
            "2220222\n"
            "2200022\n"
            "2200022\n"
            "2000002\n"
            "2000002\n"
            "0000000\n"
            "2222222\n");
  EXPECT_EQ(system_.ui.screen().getPixel(0, 0), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(16, 16), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(17, 17), 7);
  // The down arrow is the up arrow mirrored about the centre row: base on row 5, apex on row 10.
  // Pressed, it is drawn in 1 instead of 0.
  drawArrowButton(system_.ui, 40, 8, 16, 16, true, Arrow::Down);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 37, 4, 7, 8),
            "2222222\n"
            "1111111\n"
            "2111112\n"
            "2111112\n"
            "2211122\n"
            "2211122\n"
            "2221222\n"
            "2222222\n");
}

TEST_F(ToolkitDraw, SunkenWell) {
  // A well has its dark edge above and left and its light edge, 5, below and right, each two
  // pixels wide. The corner pixels (7,0) and (0,7) go to the dark edge.
  drawSunkenWell(system_.ui, {0, 0, 7, 7}, 2);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 0, 0, 9, 9),
            "111111117\n"
            "111111157\n"
            "112222557\n"
            "112222557\n"
            "112222557\n"
            "112222557\n"
            "115555557\n"
            "155555557\n"
            "777777777\n");
  EXPECT_EQ(system_.ui.screen().color(), 0);
}

TEST_F(ToolkitDraw, PanelWithBlackBorderAndBevel) {
  // The colours are passed as fill, light, dark. Two black pixels and two bevel pixels on each
  // side use up eight of the ten, which leaves the fill two by two.
  drawPanel(system_.ui, {0, 0, 9, 9}, 3, 5, 1);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 0, 0, 10, 10),
            "0000000000\n"
            "0000000000\n"
            "0055555100\n"
            "0055551100\n"
            "0055331100\n"
            "0055331100\n"
            "0051111100\n"
            "0011111100\n"
            "0000000000\n"
            "0000000000\n");
  EXPECT_EQ(system_.ui.screen().color(), 0);
}

TEST_F(ToolkitDraw, PanelColoursComeFromTheArguments) {
  // Three colours used nowhere else in these tests show that none is fixed inside drawPanel. Row 2
  // is the first below the black border and row 18 the last above it.
  drawPanel(system_.ui, {0, 0, 20, 20}, 13, 14, 12);
  EXPECT_EQ(system_.ui.screen().getPixel(10, 10), 13);
  EXPECT_EQ(system_.ui.screen().getPixel(10, 2), 14);
  EXPECT_EQ(system_.ui.screen().getPixel(10, 18), 12);
}

TEST_F(ToolkitDraw, RadioRingIsLightBelowRightAndDarkAboveLeft) {
  const int cx = 30, cy = 30;
  drawRadioRing(system_.ui, cx, cy);
  int light = 0, dark = 0;
  for (int y = cy - 8; y <= cy + 8; ++y) {
    for (int x = cx - 8; x <= cx + 8; ++x) {
      const uint8_t c = system_.ui.screen().getPixel(x, y);
      if (c == 7) continue;
      const double r = std::hypot(x - cx, y - cy);
      ASSERT_TRUE(r > 4.4 && r < 6.6) << "ring pixel at " << x << "," << y;
      // Screen rows grow downwards, so cy - y turns the angle the usual way: 0 to the right, 90 at
      // the top. Adding 360 to negative results gives 0..360, so (cx - 4, cy + 4) is at -135, that
      // is 225, and dark. The light arc passes through 0, which is why its test joins two ranges
      // with "or".
      double angle = std::atan2(cy - y, x - cx) * 180 / std::numbers::pi;
      if (angle < 0) angle += 360;
      if (c == 5) {
        ++light;
        EXPECT_TRUE(angle >= 240.5 || angle <= 50.5) << x << "," << y << " at " << angle;
      } else {
        ASSERT_EQ(c, 1) << x << "," << y;
        ++dark;
        EXPECT_TRUE(angle >= 50.5 && angle <= 240.5) << x << "," << y << " at " << angle;
      }
    }
  }
  // Without these counts an empty ring would pass the loop, which skips background pixels.
  EXPECT_GT(light, 20);
  EXPECT_GT(dark, 20);
  // The axes and the lower left diagonal, which is still dark (225 degrees).
  EXPECT_EQ(system_.ui.screen().getPixel(cx + 6, cy), 5);
  EXPECT_EQ(system_.ui.screen().getPixel(cx, cy + 6), 5);
  EXPECT_EQ(system_.ui.screen().getPixel(cx - 6, cy), 1);
  EXPECT_EQ(system_.ui.screen().getPixel(cx, cy - 5), 1);
  EXPECT_EQ(system_.ui.screen().getPixel(cx - 4, cy + 4), 1);
  EXPECT_EQ(system_.ui.screen().getPixel(cx + 4, cy + 4), 5);
  EXPECT_EQ(system_.ui.screen().color(), 0);
}

TEST_F(ToolkitDraw, TickedCheckBox) {
  drawCheckBox(system_.ui, 20, 20, true, true);  // well 13,15 .. 28,30
  EXPECT_EQ(system_.ui.screen().getPixel(13, 15), 1);
  EXPECT_EQ(system_.ui.screen().getPixel(28, 30), 5);
  // The two 45-degree strokes of the tick, in black.
  for (int i = 0; i <= 3; ++i) {
    EXPECT_EQ(system_.ui.screen().getPixel(17 + i, 23 + i), 0) << i;
    EXPECT_EQ(system_.ui.screen().getPixel(17 + i, 24 + i), 0) << i;
  }
  // The long stroke ends on row 18 at columns 24 and 25. The pixels just outside the tick must
  // still have the well's fill, 3.
  EXPECT_EQ(system_.ui.screen().getPixel(24, 18), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(25, 18), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(16, 23), 3);
  EXPECT_EQ(system_.ui.screen().getPixel(26, 18), 3);
}

TEST_F(ToolkitDraw, UnmarkedCheckBoxIsAnEmptyWell) {
  drawCheckBox(system_.ui, 20, 20, true, false);
  // The well spans 13..28 by 15..30; taking two edge pixels off each side leaves 15..26 by 17..28.
  for (int y = 17; y <= 28; ++y)
    for (int x = 15; x <= 26; ++x) ASSERT_EQ(system_.ui.screen().getPixel(x, y), 3) << x << "," << y;
}

TEST_F(ToolkitDraw, ScrollBarHasArrowsAtBothEnds) {
  drawScrollBar(system_.ui, 0, 0, 100);
  EXPECT_EQ(system_.ui.screen().getPixel(2, 4), 0) << "the up button's corner (10 - 8, 12 - 8)";
  EXPECT_EQ(system_.ui.screen().getPixel(10, 10), 0) << "apex of the up arrow";
  // The down button's centre is row 100 - 12 = 88, so the apex is at 88 + 2 and the base at 88 -
  // 3. Its face starts on row 80, which makes 79 the track's last row.
  EXPECT_EQ(system_.ui.screen().getPixel(10, 90), 0) << "apex of the down arrow";
  EXPECT_EQ(system_.ui.screen().getPixel(7, 85), 0) << "base of the down arrow";
  EXPECT_EQ(system_.ui.screen().getPixel(2, 21), 1) << "the track's well";
  EXPECT_EQ(system_.ui.screen().getPixel(18, 79), 5);
  EXPECT_EQ(system_.ui.screen().getPixel(10, 50), 3);
}

TEST_F(ToolkitDraw, ScrollThumbAndItsGrip) {
  drawScrollThumb(system_.ui, 0, 0, 100, 50);  // face 2,43 .. 18,56
  EXPECT_EQ(system_.ui.screen().getPixel(2, 43), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(18, 56), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(3, 44), 4);
  EXPECT_EQ(system_.ui.screen().getPixel(17, 55), 1);
  EXPECT_EQ(system_.ui.screen().getPixel(10, 50), 2) << "no grip unless dragged";
  EXPECT_EQ(system_.ui.screen().getPixel(10, 30), 3);
  // Only the flag changes between the two calls, so the grip must come from it: a black line with
  // a light one below, where the fill was 2 before.
  system_.ui.thumbDragged = true;
  drawScrollThumb(system_.ui, 0, 0, 100, 50);
  EXPECT_EQ(colourGrid(system_.ui.screen(), 5, 49, 11, 2),
            "20000000002\n"
            "25555555552\n");
}

}  // namespace
}  // namespace spw
