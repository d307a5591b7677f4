// A name chosen in the file list replaces the whole text of the name field:
// nothing of the name before it stays, not even the underscores that lie
// below the rows of its letters.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"

namespace spw {
namespace {

// At 800 x 600 the inside of the name field spans x 186..611 and rows
// 160..179; its letters, the backslash's tail included, end at row 175.
constexpr int kFieldLeft = 186, kFieldRight = 611, kBelowLetters = 176, kFieldBottom = 179;

class ChosenNameField : public testing::ProgramRun {
 protected:
  // The dark pixels below the letters of the name field.
  int darkBelowLetters(const std::string& shotFile) {
    const IndexedImage image = shot(shotFile);
    int dark = 0;
    for (int y = kBelowLetters; y <= kFieldBottom; ++y)
      for (int x = kFieldLeft; x <= kFieldRight; ++x)
        if (image.pixels[static_cast<size_t>(y) * image.width + x] == 0) ++dark;
    return dark;
  }
};

TEST_F(ChosenNameField, ANameWithoutUnderscoresLeavesNoneOfTheNameBefore) {
  for (const char* name : {"15_PARAM.SPW", "A_B_C.SPW", "MWMWMWMW.SPW"}) dir_.write(name, "x");
  // The list opens on 15_PARAM.SPW; the second step reaches MWMWMWMW.SPW.
  drive(
      "mouse 1000 1000\nkey D\nkey L\nkey Alt-D\nshot first.png\nkey Down\nkey Down\nshot third.png\n"
      "dump d.txt\nkey Esc\nkey Alt-X\n",
      SPWDRIVE87_PATH, {"--drive", "D=" + dir_.path()});
  ASSERT_EQ(dump("d.txt")["workFileName"], "MWMWMWMW.SPW");
  EXPECT_GT(darkBelowLetters("first.png"), 0);  // the underscore of 15_PARAM.SPW
  EXPECT_EQ(darkBelowLetters("third.png"), 0);
}

}  // namespace
}  // namespace spw
