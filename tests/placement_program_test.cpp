// "Positionswahl" as a user meets it: a 640-wide picture loaded into the
// 1024-wide program, placed with keys or with the mouse, its background
// mode chosen by Alt keys or by clicks, and the dialog left with OK or
// cancelled in every way it offers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

// At 1024 x 768 the dialog spans (305, 155)-(717, 490): OK at (385, 455),
// Abbruch at (637, 455); the picture's rectangle starts at (355, 228) and
// the background modes' rows lie at 200, 225 and 250 below its top.
const std::string kOpen =
    "mouse 1000 700\nkey D\nkey L\nkey Alt-L\nkey E\nkey Alt-P\ntype KLEIN.SPW\nkey Enter\nkey N\n";
const std::string kOk = "click 385 455\n", kAbbruch = "click 637 455\n";

class PlacementInProgram : public testing::ProgramRun {
 protected:
  void SetUp() override {
    testing::ProgramRun::SetUp();
    std::string config = dir_.read("SPIRWERK.CFG");
    const size_t start = config.find("STARTAUFL=") + 10;
    config.replace(start, config.find_first_not_of("0123456789", start) - start, "1024");
    dir_.write("SPIRWERK.CFG", config);
    std::filesystem::create_directories(dir_.file("e"));
    ASSERT_EQ(testing::runProcess(SPWTOOL_PATH, {"render", "--size", "640", "-o", dir_.file("e/KLEIN.SPW")})
                  .exitCode,
              0);
  }

  struct Outcome {
    std::vector<uint8_t> pixels;
    std::string mode;  // the background mode afterwards
  };
  // The screen and the mode after the steps in the open dialog.
  Outcome placed(const std::string& steps) {
    drive(kOpen + steps + "mouse 1000 700\nshot screen.png\ndump state.txt\n", SPWDRIVE87_PATH,
          {"--drive", "E=" + dir_.file("e")});
    return {shot("screen.png").pixels, dump("state.txt")["smallPictureLoadMode"]};
  }
};

TEST_F(PlacementInProgram, KeysAndTheMousePlaceThePictureAlike) {
  const Outcome byKeys = placed("key Right\nkey Right\nkey Down\nkey Enter\n");
  const Outcome unmoved = placed("key Enter\n");
  EXPECT_NE(byKeys.pixels, unmoved.pixels) << "the picture moved";
  const std::vector<std::string> alike = {
      "key Right\nkey Right\nkey Down\nkey O\n",
      // The rectangle dragged two map pixels right and one down.
      "mouse 400 260\npress left\nmouse 401 260\nmouse 402 261\nrelease\n" + kOk,
      // Tab moves to the modes and back; Alt-P is the position too.
      "key Tab\nkey Tab\nkey Right\nkey Alt-H\nkey Alt-M\nkey Alt-P\nkey Right\nkey Down\n" + kOk,
      // A click on the map gives the position the focus again.
      "key Tab\nclick 330 300\nkey Right\nkey Right\nkey Down\nkey Enter\n",
  };
  for (const std::string& steps : alike) {
    const Outcome outcome = placed(steps);
    EXPECT_TRUE(outcome.pixels == byKeys.pixels) << steps;
    EXPECT_EQ(outcome.mode, byKeys.mode) << steps;
  }
}

TEST_F(PlacementInProgram, ModesChosenByAltKeysAndClicksAlike) {
  struct Case {
    std::string byKeys, byMouse, mode;
  };
  const std::vector<Case> cases = {
      {"key Alt-H\nkey Enter\n", "click 400 355\n" + kOk, "0"},
      {"key Alt-O\nkey Alt-M\nkey Enter\n", "click 400 380\n" + kOk, "1"},
      {"key Alt-O\nkey Enter\n", "click 400 405\n" + kOk, "2"},
  };
  for (const Case& c : cases) {
    const Outcome keys = placed(c.byKeys), mouse = placed(c.byMouse);
    EXPECT_EQ(keys.mode, c.mode) << c.byKeys;
    EXPECT_EQ(mouse.mode, c.mode) << c.byMouse;
    EXPECT_TRUE(keys.pixels == mouse.pixels) << c.byKeys;
  }
}

TEST_F(PlacementInProgram, EveryWayOutButOkLeavesTheScreenAsItWas) {
  const Outcome escaped = placed("key Esc\n");
  EXPECT_NE(escaped.pixels, placed("key Enter\n").pixels);
  const std::vector<std::string> ways = {"key A\n", kAbbruch, "click 100 100\n", "key Right\nkey Esc\n"};
  for (const std::string& way : ways) EXPECT_TRUE(placed(way).pixels == escaped.pixels) << way;
}

}  // namespace
}  // namespace spw
