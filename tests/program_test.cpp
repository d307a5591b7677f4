// The interactive program as a user meets it, driven by scripts on the
// headless backend: start screen, menus, presets, interruption, the
// information box, resolution changes and the ways the program ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

using testing::runProcess;

// Adds nothing to its base; it only names the suite. Each test hands `drive` a script with one
// command per line, then reads the screens and state files the script asked for.
class Program : public testing::ProgramRun {};

TEST_F(Program, StartsWithTheStartScreenAndTheMenuBarOpen) {
  // The pointer waits at (700, 300), far below the sampled pixels, which all lie in the top 36
  // rows.
  drive("mouse 700 300\nshot start.png\ndump state.txt\n");
  IndexedImage start = shot("start.png");
  ASSERT_EQ(start.width, 800);
  // The bar: a light grey panel over the top 27 rows, black outline.
  EXPECT_EQ(start.pixels[10 * 800 + 500], 3);
  EXPECT_EQ(start.pixels[0], 0);
  EXPECT_GT(count(start, 40, 3, 60, 20, 10), 0) << "the red hot D";
  // Below it the colour bar of the picture palette, 238 colours across.
  const double w = 799 / 238.0;
  // Colour i begins at (i - 16) * w, with w about 3.36 pixels; the extra 1 steps off the boundary
  // with the colour before. So 16 is read at x = 1, 100 at 283 and 253 at 796, still inside the
  // 800 columns.
  for (int i : {16, 100, 200, 253})
    EXPECT_EQ(start.pixels[35 * 800 + static_cast<int>((i - 16) * w + 1)], i) << i;
  auto state = dump("state.txt");
  EXPECT_EQ(state["picturePresent"], "0");
  EXPECT_EQ(state["pointerShown"], "1");
  EXPECT_EQ(state["width"], "800");
}

TEST_F(Program, EveryPresetEqualsTheToolsPicture) {
  const struct {
    char key;
    const char* preset;
  } presets[] = {{'A', "A"}, {'S', "S"}, {'O', "O"}, {'F', "F"}};
  for (const auto& p : presets) {
    for (const char* program : {SPWDRIVE87_PATH, SPWDRIVE_PATH}) {
      // Wrapped in a string so that the paths are compared by their text and not by their
      // addresses.
      bool real48 = program == std::string(SPWDRIVE_PATH);
      // B opens the menu and the preset's letter picks the item. The pointer is parked in the
      // bottom right corner first, because it appears in the shot and would cover picture pixels.
      drive(std::string("mouse 799 599\nkey B\nkey ") + p.key + "\nshot p.png\ndump d.txt\n", program);
      IndexedImage picture = shot("p.png");
      IndexedImage tool =
          toolPicture({"--preset", p.preset, "--size", "800", "--real", real48 ? "48" : "87"});
      // The loop below uses one index for both pictures, so unequal sizes must end the test here.
      ASSERT_EQ(picture.pixels.size(), tool.pixels.size());
      int differing = 0;
      for (size_t i = 0; i < picture.pixels.size(); ++i) {
        // Leaves out the 10 x 16 pixels in the corner where the parked pointer is drawn, columns
        // 790 to 799 and rows 584 to 599; the tool's picture has no pointer.
        bool underPointer = i % 800 >= 790 && i / 800 >= 584;
        differing += !underPointer && picture.pixels[i] != tool.pixels[i];
      }
      EXPECT_EQ(differing, 0) << p.preset << (real48 ? " 48" : " 87");
      EXPECT_EQ(dump("d.txt")["picturePresent"], "1");
    }
  }
}

TEST_F(Program, AnInterruptedPictureReopensTheMenuAndContinues) {
  // The interruption is set up before the keys that start the computation. Afterwards the first B
  // opens the menu and the second picks the item that continues.
  drive(
      "interrupt 100 Space\nkey B\nkey S\ndump stopped.txt\nshot stopped.png\nkey B\nkey B\ndump done.txt\n");
  auto stopped = dump("stopped.txt");
  // Row 100 is still finished, so the picture resumes at 101.
  EXPECT_EQ(stopped["nextLine"], "101");
  EXPECT_EQ(stopped["iterLimit"], "500");
  IndexedImage half = shot("stopped.png");
  EXPECT_EQ(half.pixels[10 * 800 + 500], 3) << "the menu bar is open again";
  // The corners given to `count` are inclusive: rows 101 to 599 are 499 rows of 800 pixels.
  EXPECT_EQ(count(half, 0, 101, 799, 599, 0), 800 * 499) << "rows after 100 are not computed";
  auto done = dump("done.txt");
  // 0 means that no row is left to continue from.
  EXPECT_EQ(done["nextLine"], "0");
  EXPECT_EQ(done["picturePresent"], "1");
}

TEST_F(Program, AltXDuringAComputationEndsTheProgram) {
  auto result = drive("interrupt 20 Alt-X\nkey B\nkey F\nshot never.png\n");
  // The shot comes after the key that ends the program, so a file here would show that the script
  // ran on.
  EXPECT_FALSE(dir_.exists("never.png"));
  EXPECT_EQ(result.out.find("tone 523"), std::string::npos);
  EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos);
}

TEST_F(Program, BothButtonsEndTheProgram) {
  // Esc closes the bar that is open at the start, so the buttons are pressed over the plain
  // screen.
  auto result = drive("key Esc\nmouse 400 300\npress both\nshot never.png\n");
  EXPECT_FALSE(dir_.exists("never.png"));
  EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos);
}

TEST_F(Program, TheInformationBoxOpensAndRestoresTheScreen) {
  drive("mouse 799 599\nshot before.png\nkey Space\nshot info.png\nkey Enter\nshot after.png\n");
  IndexedImage before = shot("before.png"), info = shot("info.png"), after = shot("after.png");
  // The box: 360 x 160 in the middle, a light grey face.
  EXPECT_GT(count(info, 400 - 170, 300 - 70, 400 + 170, 300 + 70, 3), 20000);
  // Compares every pixel, pointer included, so the mouse must not move between the two shots.
  EXPECT_TRUE(before.pixels == after.pixels);
}

TEST_F(Program, MenusShowTheirItemsAndMoveWithTheArrows) {
  drive(
      "mouse 799 599\nkey D\nshot datei.png\ndump datei.txt\nkey Right\ndump berechnung.txt\nkey Left\nkey "
      "Left\n"
      "shot info.png\nkey Esc\n");
  IndexedImage datei = shot("datei.png");
  // Without a picture "Speichern" is grey (no red hot letter), "Laden" is not.
  EXPECT_GT(count(datei, 40, 28, 240, 40, 10), 0);
  // The missing red alone would also fit an item that was not drawn at all; the grey pixels
  // checked next show that it is there.
  EXPECT_EQ(count(datei, 40, 48, 240, 60, 10), 0);
  EXPECT_GT(count(datei, 40, 48, 240, 60, 2), 0);
  EXPECT_EQ(dump("datei.txt")["helpTopic"], "15");
  EXPECT_EQ(dump("berechnung.txt")["helpTopic"], "16");
  // Left from "Datei" opens the information box.
  EXPECT_GT(count(shot("info.png"), 230, 230, 570, 370, 3), 20000);
}

TEST_F(Program, AResolutionChangeAsksWhenAPictureWouldBeLost) {
  // The first change, to 640, needs no answer because no picture exists yet. Once one is computed,
  // the same menu asks: Esc keeps picture and resolution, Enter gives up the picture and switches
  // to 1024.
  drive(
      "key A\nkey 6\ndump small.txt\nkey B\nkey A\nkey Esc\nkey A\nkey 1\nkey Esc\ndump kept.txt\n"
      "key A\nkey 1\nkey Enter\ndump large.txt\nshot large.png\n");
  auto small = dump("small.txt"), kept = dump("kept.txt"), large = dump("large.txt");
  EXPECT_EQ(small["width"], "640");
  EXPECT_EQ(kept["width"], "640");
  EXPECT_EQ(kept["picturePresent"], "1");
  EXPECT_EQ(large["width"], "1024");
  EXPECT_EQ(large["picturePresent"], "0");
  // A row left over from the lost picture would offer to continue it at the wrong size.
  EXPECT_EQ(large["nextLine"], "0");
  EXPECT_EQ(shot("large.png").width, 1024);
}

TEST_F(Program, WorksWithTheKeyboardAlone) {
  drive("key B\nkey O\ndump d.txt\nkey D\nkey Esc\nkey D\nkey B\nshot never.png\n", SPWDRIVE87_PATH,
        {"--no-mouse"});
  auto state = dump("d.txt");
  EXPECT_EQ(state["picturePresent"], "1");
  // The blank before the number is part of the dumped text and has to match.
  EXPECT_EQ(state["x1"], " 0.7450000000");
  EXPECT_EQ(state["pointerShown"], "0");
  EXPECT_FALSE(dir_.exists("never.png")) << "Datei, Beenden ended the program";
}

TEST_F(Program, ContinuingIsOfferedOnlyForAnUnfinishedPicture) {
  // The menu is shot twice, before any computation and after one stopped at row 10, so the same
  // item is seen in both states.
  drive(
      "mouse 799 599\nkey B\nshot fresh.png\nkey Esc\ninterrupt 10 Space\nkey B\nkey A\nkey B\nshot "
      "stopped.png\n");
  // The row of "Berechnung fortsetzen" (y 124): grey first, red hot letter later.
  EXPECT_EQ(count(shot("fresh.png"), 105, 118, 318, 130, 10), 0);
  EXPECT_GT(count(shot("fresh.png"), 105, 118, 318, 130, 2), 0);
  EXPECT_GT(count(shot("stopped.png"), 105, 118, 318, 130, 10), 0);
}

TEST_F(Program, AResolutionWithoutModeNumberCannotBeChosen) {
  std::string config = dir_.read("SPIRWERK.CFG");
  // Replaces exactly the 18 characters of the entry. If the configuration lacks it, `replace`
  // throws on the failed search and the test fails instead of running with an unchanged file.
  config.replace(config.find("DriverNr1024x768=3"), 18, "DriverNr1024x768=0");
  dir_.write("SPIRWERK.CFG", config);
  // Tries the item both ways, by its digit and by a click inside its row, which spans y 82 to 98.
  drive("mouse 799 599\nkey A\nshot menu.png\nkey 1\nclick 450 92\nkey Esc\ndump d.txt\n");
  EXPECT_EQ(dump("d.txt")["width"], "800");
  IndexedImage menu = shot("menu.png");
  EXPECT_EQ(count(menu, 380, 82, 548, 98, 10), 0) << "no red hot digit on the 1024 item";
  EXPECT_GT(count(menu, 380, 82, 548, 98, 2), 0);
  // Another item of the same menu keeps its red digit, so the missing one above is not due to the
  // menu as a whole.
  EXPECT_GT(count(menu, 380, 32, 548, 48, 10), 0);
}

TEST_F(Program, ClicksBelowTheOpenBarCloseAMenuAndOtherwiseDoNothing) {
  // The first click closes the menu, the second meets only the open bar. The pointer goes back to
  // the corner before each shot so that it cannot cause a difference itself.
  drive(
      "mouse 799 599\nshot bar.png\nkey B\nclick 400 400\nclick 400 400\nmouse 799 599\nshot still.png\n"
      "click 400 400 right\nmouse 799 599\nshot closed.png\n");
  IndexedImage bar = shot("bar.png"), still = shot("still.png"), closed = shot("closed.png");
  EXPECT_TRUE(bar.pixels == still.pixels) << "the menu is gone, the bar still open";
  EXPECT_NE(closed.pixels[10 * 800 + 500], 3) << "the right button closed the bar";
}

TEST_F(Program, AltF4InAMenuEndsTheProgram) {
  auto result = drive("key B\nkey Alt-F4\nshot never.png\n");
  EXPECT_FALSE(dir_.exists("never.png"));
  EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos);
}

}  // namespace
}  // namespace spw
