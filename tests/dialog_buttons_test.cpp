// A dialog's OK, Abbruch and Hilfe buttons: the hot spots a click finds
// them by, from the same centres they are drawn at, lying over the
// dialog's own spots; a row without Hilfe draws and finds two buttons; and
// the end a dialog's last key stands for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/support/attached_system.h"
#include "tests/support/scripted_system.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

TEST(DialogButtons, EachButtonIsFoundWithinItsReachOfTheCentre) {
  const Rect box{0, 0, 400, 300};
  ButtonRow row{70, 270, 200, 270, 330, 270};
  row.reachX = 53;
  row.reachY = 16;
  const HotSpot field[] = {{{0, 200, 400, 300}, 'r'}};  // under the buttons
  struct Case {
    int x, y;
    uint8_t key;
  };
  const Case cases[] = {
      {70, 270, kKeyEnter},   {17, 254, kKeyEnter},   {123, 286, kKeyEnter}, {16, 270, 'r'},
      {124, 270, 'r'},        {70, 253, 'r'},         {70, 287, 'r'},        {147, 270, kKeyEscape},
      {253, 270, kKeyEscape}, {277, 254, 'h'},        {383, 286, 'h'},       {384, 270, 'r'},
      {200, 100, 0},          {401, 270, kKeyEscape},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hotSpotKey(box, field, buttonSpots(row), c.x, c.y), c.key) << c.x << ", " << c.y;
}

TEST(DialogButtons, ARowWithoutHilfeHasNoSpotForIt) {
  const Rect box{0, 0, 400, 300};
  ButtonRow row{80, 265, 320, 265, 200, 265};
  row.hasHelp = false;
  EXPECT_EQ(hotSpotKey(box, {}, buttonSpots(row), 80, 265), kKeyEnter);
  EXPECT_EQ(hotSpotKey(box, {}, buttonSpots(row), 320, 265), kKeyEscape);
  EXPECT_EQ(hotSpotKey(box, {}, buttonSpots(row), 200, 265), 0);
}

TEST(DialogButtons, ARowWithoutHilfeDrawsOnlyOkAndAbbruch) {
  testing::AttachedSystem system;
  std::string error;
  ASSERT_TRUE(system.startGraphics(640, error));
  auto drawn = [&system](bool hasHelp) {
    testing::paintAll(system.ui.screen(), 3);
    ButtonRow row{100, 200, 300, 200, 500, 200};
    row.hasHelp = hasHelp;
    drawButtonRow(system.ui, row);
    std::vector<uint8_t> pixels;
    for (int y = 170; y <= 230; ++y)
      for (int x = 440; x <= 560; ++x) pixels.push_back(system.ui.screen().getPixel(x, y));
    return pixels;
  };
  const std::vector<uint8_t> plain(61 * 121, 3);
  EXPECT_NE(drawn(true), plain);
  EXPECT_EQ(drawn(false), plain);
  // OK and Abbruch are drawn either way.
  EXPECT_NE(system.ui.screen().getPixel(100, 200), 3);
}

TEST(DialogEnds, TheLastKeyOfTheLoopSaysHowTheDialogEnded) {
  EXPECT_EQ(dialogEndOf(kKeyEnter), DialogEnd::Ok);
  EXPECT_EQ(dialogEndOf(kKeyEscape), DialogEnd::Cancel);
  EXPECT_EQ(dialogEndOf('h'), DialogEnd::Help);
  EXPECT_EQ(dialogEndOf('x'), DialogEnd::Exit);
  EXPECT_EQ(dialogEndOf(0), DialogEnd::Exit);  // a field saw Alt-F4
}

}  // namespace
}  // namespace spw
