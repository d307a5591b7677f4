// Boxes that save the screen below them: what they draw, that closing puts
// every pixel back, and what they do with the pointer.
#include <gtest/gtest.h>

#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::colourGrid;
using testing::paintAll;
using testing::paintPattern;
using testing::screenPixels;

// Each test gets a fresh machine, started at a width of 640, which is why pixel indices are y *
// 640 + x unless a test changes the resolution.
class ToolkitAreas : public ::testing::Test {
 protected:
  testing::ScriptedSystem system_;
};

// Text drawn now and text drawn after setBodyText come out alike only when
// the body settings are in force.
void expectBodyTextSettings(Toolkit& ui) {
  // Call this while the settings under test are still in force: it paints over the lower right of
  // the screen and leaves the body settings, colour 9 and fill colour 7 behind.
  ScreenCanvas& canvas = ui.screen();
  // The probe sets its own fill and colour and wipes the old text, so only the text settings can
  // make the two drawings differ.
  auto probe = [&] {
    canvas.setFillStyle(FillPattern::Solid, 7);
    canvas.fillBar(400, 380, 639, 479);
    canvas.setColor(9);
    canvas.outTextXY(450, 430, "Mg");
    return colourGrid(canvas, 400, 380, 240, 100);
  };
  const std::string now = probe();
  setBodyText(ui);
  EXPECT_EQ(now, probe()) << "text settings are not the body settings";
}

TEST_F(ToolkitAreas, ThirdsRestoreEveryPixel) {
  paintPattern(system_.ui.screen());
  const auto before = screenPixels(system_.ui.screen());
  // d = 101: slices from row 50, 83 and 117; the height is no multiple of 3.
  saveAreaInThirds(system_.ui, {100, 50, 300, 151});
  // Overwrites the whole screen, so the pattern can only come back from the saved slices.
  paintAll(system_.ui.screen(), 0);
  restoreAreaInThirds(system_.ui, {100, 50, 300, 151});
  for (int y = 50; y <= 151; ++y)
    for (int x = 100; x <= 300; ++x)
      ASSERT_EQ(system_.ui.screen().getPixel(x, y), before[y * 640 + x]) << x << "," << y;
  // Outside the rectangle nothing was saved, so the black stays.
  EXPECT_EQ(system_.ui.screen().getPixel(99, 50), 0);
  // The corners are inclusive: 151 is the last row restored and 152 the first one outside.
  EXPECT_EQ(system_.ui.screen().getPixel(100, 152), 0);
}

TEST_F(ToolkitAreas, ThirdsHoldAnAreaTooLargeForOneBlock) {
  std::string error;
  ASSERT_TRUE(system_.startGraphics(1024, error));
  // 1024 columns by 181 rows are 185344 pixels; a size of 0 stands for an area that does not fit
  // one block. Without this check the test could pass on an area that never needed the slices.
  ASSERT_EQ(ScreenCanvas::imageSize(0, 100, 1023, 280), 0) << "one block could not hold it";
  paintPattern(system_.ui.screen());
  const auto before = screenPixels(system_.ui.screen());
  saveAreaInThirds(system_.ui, {0, 100, 1023, 280});
  drawPanel(system_.ui, {0, 100, 1023, 280}, 3, 5, 1);
  restoreAreaInThirds(system_.ui, {0, 100, 1023, 280});
  // Compares the whole screen, so a panel or restore that strays outside the rectangle shows too.
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

TEST_F(ToolkitAreas, ThirdsHideThePointerAndShowItAgain) {
  paintPattern(system_.ui.screen());
  // Taken before the arrow is drawn, to tell a hidden pointer from one whose pixels are still on
  // the screen.
  const auto plain = screenPixels(system_.ui.screen());
  // The pointer must lie inside the rectangle, or its pixels could not get into the saved area.
  system_.moveMouse(150, 100);
  showPointer(system_.ui);
  const auto withPointer = screenPixels(system_.ui.screen());
  saveAreaInThirds(system_.ui, {100, 50, 300, 150});
  EXPECT_FALSE(system_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(system_.ui.screen()), plain) << "the arrow is not saved with the area";
  drawPanel(system_.ui, {100, 50, 300, 150}, 3, 5, 1);
  showPointer(system_.ui);  // as a dialog does before it waits
  restoreAreaInThirds(system_.ui, {100, 50, 300, 150});
  EXPECT_TRUE(system_.ui.mousePointer.shown);
  // The arrow stood over the panel when the restore began, so this also fails if panel colours
  // come back around or below it.
  EXPECT_EQ(screenPixels(system_.ui.screen()), withPointer);
}

TEST_F(ToolkitAreas, ThirdsLeaveAHiddenPointerHidden) {
  paintPattern(system_.ui.screen());
  const auto before = screenPixels(system_.ui.screen());
  saveAreaInThirds(system_.ui, {100, 50, 300, 150});
  drawPanel(system_.ui, {100, 50, 300, 150}, 3, 5, 1);
  restoreAreaInThirds(system_.ui, {100, 50, 300, 150});
  // The restore brings back the state found by the save; it does not simply show the pointer.
  EXPECT_FALSE(system_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

TEST_F(ToolkitAreas, MenuBarPanel) {
  paintPattern(system_.ui.screen());
  // Inside the bar, which covers rows 0 to 26, so that opening has to take the arrow off first.
  system_.moveMouse(50, 10);
  showPointer(system_.ui);
  const auto before = screenPixels(system_.ui.screen());
  openMenuBarPanel(system_.ui);
  EXPECT_FALSE(system_.ui.mousePointer.shown) << "the menu code shows it when the bar is complete";
  // From the top the bar has a black border 0, a light edge 5, the face 3 and a dark edge 1, with
  // black again in row 26.
  EXPECT_EQ(system_.ui.screen().getPixel(0, 0), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(639, 26), 0);
  EXPECT_EQ(system_.ui.screen().getPixel(100, 2), 5);
  EXPECT_EQ(system_.ui.screen().getPixel(100, 10), 3);
  EXPECT_EQ(system_.ui.screen().getPixel(100, 24), 1);
  EXPECT_EQ(system_.ui.screen().getPixel(100, 27), before[27 * 640 + 100]) << "row 27 is below the bar";
  showPointer(system_.ui);  // as the menu does
  closeMenuBarPanel(system_.ui);
  EXPECT_TRUE(system_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

TEST_F(ToolkitAreas, MenuBarPanelOpenedWithoutPointerClosesWithout) {
  paintPattern(system_.ui.screen());
  const auto before = screenPixels(system_.ui.screen());
  openMenuBarPanel(system_.ui);
  showPointer(system_.ui);
  closeMenuBarPanel(system_.ui);
  // The pointer was shown in between, yet the state at opening decides: it was hidden then, so it
  // is hidden after closing.
  EXPECT_FALSE(system_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

TEST_F(ToolkitAreas, MenuBoxHangsFromTheBar) {
  paintAll(system_.ui.screen(), 7);
  openMenuBox(system_.ui, {0, 0, 9, 9});
  // The grid is one pixel larger than the box on the right and below, so the last column and row
  // must keep the background 7. In rows 0 and 1 the side borders are missing and the 5, 3 and 1 of
  // the box run up to the top, where it joins the bar.
  EXPECT_EQ(colourGrid(system_.ui.screen(), 0, 0, 11, 11),
            "77553331177\n"
            "77553331177\n"
            "00553331107\n"
            "00553331107\n"
            "00553331107\n"
            "00553331107\n"
            "00553331107\n"
            "00511111107\n"
            "00111111107\n"
            "00000000007\n"
            "77777777777\n");
  // Must come before the text check, whose probe sets the colour to 9.
  EXPECT_EQ(system_.ui.screen().color(), 0);
  expectBodyTextSettings(system_.ui);
  // Clears the text left by the probe, so that 7 is again the expected colour everywhere.
  paintAll(system_.ui.screen(), 7);
  openMenuBox(system_.ui, {100, 27, 250, 200});
  // Opening saved the area in the same slices, so this call with the same rectangle closes the
  // box.
  restoreAreaInThirds(system_.ui, {100, 27, 250, 200});
  for (int y = 27; y <= 200; ++y)
    for (int x = 100; x <= 250; ++x) ASSERT_EQ(system_.ui.screen().getPixel(x, y), 7) << x << "," << y;
}

TEST_F(ToolkitAreas, GaugeBox) {
  paintPattern(system_.ui.screen());
  const auto before = screenPixels(system_.ui.screen());
  openGaugeBox(system_.ui, {100, 100, 300, 160}, 10);
  EXPECT_EQ(system_.ui.screen().getPixel(100, 100), 0);
  // The well lies 15 pixels inside the box: 115 is 100 + 15, and the corner below is 300 - 15 and
  // 160 - 15. Its dark edge 1 is at the top left and its light edge 5 at the bottom right, the
  // reverse of a panel, so it looks sunken.
  EXPECT_EQ(system_.ui.screen().getPixel(115, 115), 1) << "the well";
  EXPECT_EQ(system_.ui.screen().getPixel(285, 145), 5);
  // The bar from x 117 to 117 + 10 over rows 117 to 143.
  EXPECT_EQ(colourGrid(system_.ui.screen(), 116, 117, 13, 1), "1bbbbbbbbbbb3\n");
  EXPECT_EQ(system_.ui.screen().getPixel(117, 143), 11);
  EXPECT_EQ(system_.ui.screen().getPixel(117, 144), 5) << "the well's light edge below the bar";
  // A length of 10 fills 11 columns, 117 to 127 with both ends, so 128 is the first to show the
  // face.
  EXPECT_EQ(system_.ui.screen().getPixel(128, 130), 3);
  // Opening leaves both the drawing and the fill colour at the bar's 11.
  EXPECT_EQ(system_.ui.screen().color(), 11);
  EXPECT_EQ(system_.ui.screen().fillColourSetting(), 11);
  closeGaugeBox(system_.ui, {100, 100, 300, 160});
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

}  // namespace
}  // namespace spw
