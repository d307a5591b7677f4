/*
 * Drives the mouse pointer against a 640-wide screen held in memory and checks it through single
 * pixels and the pointer's own state. Showing saves the picture under the arrow and hiding puts it
 * back, so the tests mostly paint one colour, move the mouse, show, and look for that colour after
 * hiding. Polling carries mouse movement and buttons into the pointer state and redraws the arrow.
 * The last test takes the mouse away and waits for keys instead.
 */
#include "ui/mouse_pointer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/attached_system.h"

namespace spw {
namespace {

// The canvas around (x0, y0) as rows of '.' (0), 'W' (15) and '#' (other).
std::string grid(const ScreenCanvas& canvas, int x0, int y0, int w, int h) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      uint8_t c = canvas.getPixel(x, y);
      out += c == 0 ? '.' : c == 15 ? 'W' : '#';
    }
    out += '\n';
  }
  return out;
}

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(system_.startGraphics(640, error));
    // The state is reset before initPointer, so that each test starts with a hidden pointer and no
    // saved background.
    system_.ui.mousePointer = MousePointer{};
    initPointer(system_.ui);
  }
  // A grey screen, so the black outline shows.
  void paintGrey() {
    system_.ui.screen().setFillStyle(FillPattern::Solid, 3);
    system_.ui.screen().fillBar(0, 0, 639, 479);
  }
  testing::AttachedSystem system_;
};

TEST_F(Pointer, TheArrowAndItsBackground) {
  paintGrey();
  // The grid below starts at this same point: the arrow's tip is the mouse position, with no
  // offset.
  system_.moveMouse(20, 30);
  showPointer(system_.ui);
  EXPECT_TRUE(system_.ui.mousePointer.shown);
  // Checked against the shape row by row: body, tail squares, outline.
  EXPECT_EQ(grid(system_.ui.screen(), 20, 30, 11, 17),
            "..#########\n"
            ".W.########\n"
            ".WW.#######\n"
            ".WWW.######\n"
            ".WWWW.#####\n"
            ".WWWWW.####\n"
            ".WWWWWW.###\n"
            ".WWWWWWW.##\n"
            ".WWWWWWWW.#\n"
            ".WWWWW....#\n"
            ".WW.WW.####\n"
            ".W..#WW.###\n"
            "...#.WW.###\n"
            "####.#WW.##\n"
            "#####.WW.##\n"
            "######...##\n"
            "###########\n");
  hidePointer(system_.ui);
  std::string grey;
  for (int i = 0; i < 17; ++i) grey += "###########\n";
  EXPECT_EQ(grid(system_.ui.screen(), 20, 30, 11, 17), grey);
}

TEST_F(Pointer, HidingTwiceLeavesTheScreenAlone) {
  paintGrey();
  system_.moveMouse(100, 100);
  showPointer(system_.ui);
  hidePointer(system_.ui);
  // The pixel lies inside the block saved at (100, 100). A second restore would put the old 3 back
  // over the 9.
  system_.ui.screen().putPixel(101, 101, 9);  // the picture changes under a hidden pointer
  hidePointer(system_.ui);
  EXPECT_EQ(system_.ui.screen().getPixel(101, 101), 9);
  EXPECT_FALSE(system_.ui.mousePointer.shown);
}

TEST_F(Pointer, ShowingTwiceLeavesNoArrowBehind) {
  paintGrey();
  system_.moveMouse(100, 100);
  showPointer(system_.ui);
  showPointer(system_.ui);
  hidePointer(system_.ui);
  // Both pixels are white in the arrow's shape: column 2 of row 4, and column 1 of row 1. Had the
  // second call saved the screen with the arrow on it, hiding would bring back 15 here.
  EXPECT_EQ(system_.ui.screen().getPixel(102, 104), 3) << "the picture below comes back, not the arrow";
  EXPECT_EQ(system_.ui.screen().getPixel(101, 101), 3);
}

TEST_F(Pointer, EdgesOfTheScreen) {
  paintGrey();
  system_.moveMouse(636, 470);  // maxX - 3, and the block reaches below the last row
  showPointer(system_.ui);
  EXPECT_EQ(system_.ui.screen().getPixel(636, 470), 0) << "the tip is drawn";
  // A block of 4 x 16 was saved: its size words say so.
  EXPECT_EQ(system_.ui.mousePointer.background[0] | (system_.ui.mousePointer.background[1] << 8), 3);
  // Each word has its low byte first and holds the size less one: columns 636 to 639 give 3, 16
  // rows give 15. The height is not cut at the screen's edge, for 470 + 15 is 485 and the last row
  // is 479.
  EXPECT_EQ(system_.ui.mousePointer.background[2] | (system_.ui.mousePointer.background[3] << 8), 15);
  hidePointer(system_.ui);
  for (int y = 470; y < 480; ++y)
    for (int x = 630; x < 640; ++x) ASSERT_EQ(system_.ui.screen().getPixel(x, y), 3) << x << "," << y;
}

TEST_F(Pointer, PollingMovesTheArrowAndReadsTheButtons) {
  paintGrey();
  system_.moveMouse(50, 50);
  showPointer(system_.ui);
  system_.moveMouse(200, 60);
  system_.setMouseButton(0, true);
  system_.setMouseButton(1, true);
  pollPointer(system_.ui);
  // One bit for each button: button 0 counts 1 and button 1 counts 2, together 3.
  EXPECT_EQ(system_.ui.mousePointer.buttons, 3);
  EXPECT_EQ(system_.ui.mousePointer.x, 200);
  EXPECT_EQ(system_.ui.screen().getPixel(50, 50), 3) << "the old place is restored";
  EXPECT_EQ(system_.ui.screen().getPixel(200, 60), 0);
  // Ranges keep the mouse inside.
  setPointerLimits(system_.ui, 0, 300, 0, 200);
  // The mouse is sent beyond both limits, so x must stop at 300 and y at 200.
  system_.moveMouse(900, 900);
  pollPointer(system_.ui);
  EXPECT_EQ(system_.ui.mousePointer.x, 300);
  EXPECT_EQ(system_.ui.mousePointer.y, 200);
}

TEST_F(Pointer, SettingThePositionOfAHiddenArrowOnlyMovesTheMouse) {
  paintGrey();
  setPointerPosition(system_.ui, 300, 300);
  EXPECT_EQ(system_.ui.screen().getPixel(300, 300), 3);
  showPointer(system_.ui);
  EXPECT_EQ(system_.ui.mousePointer.x, 300);
  EXPECT_EQ(system_.ui.screen().getPixel(300, 300), 0);
}

TEST_F(Pointer, WaitingForAKeyWithoutAMouse) {
  system_.setMousePresent(false);
  // SetUp already ran initPointer with the mouse as it was then; it has to run again to notice
  // that the mouse is gone.
  initPointer(system_.ui);
  const struct {
    KeyStroke key;
    uint8_t result;
  } cases[] = {{{'q', 0x10}, 'Q'}, {{0x84, 0x28}, 0x84}, {{'5', 0x06}, '5'}, {{0, 0x3B}, 0}};
  // The extended key must stay the last case. It returns 0 and leaves its second code in the
  // queue, where a following case would read 0x3B instead of its own key.
  for (const auto& c : cases) {
    system_.keys().push(c.key);
    EXPECT_EQ(waitClickOrKey(system_.ui), c.result);
    EXPECT_EQ(system_.ui.mousePointer.buttons, 0);
  }
  EXPECT_EQ(system_.keys().read(), 0x3B) << "the extended key's second code is left for the caller";
  showPointer(system_.ui);
  EXPECT_FALSE(system_.ui.mousePointer.shown);
}

}  // namespace
}  // namespace spw
