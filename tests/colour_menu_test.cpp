// The "Farboptionen" menu as a user meets it: choosing the scheme with keys
// and mouse, the sample strips, and the way to the neighbouring menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "engine/schemes.h"
#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

using testing::runProcess;

// Runs the program through scripts of keys, mouse moves and clicks and checks the colour scheme
// menu by what a run leaves behind: values in dump files and palette indices in screenshots. A
// test hands its whole script to drive() first and then reads the files the script named, numbers
// through scheme() and pixels through at() and count(). The helpers for strips, rings and check
// boxes rest on fixed screen coordinates, so moving a menu item means changing them too. Expected
// scheme numbers are worked out from scheme 1, where a run starts.
uint8_t at(const IndexedImage& image, int x, int y) {
  return image.pixels[static_cast<size_t>(y) * image.width + x];
}
// Both corners belong to the rectangle, so x 235 to 239 over five rows covers 25 pixels.
int count(const IndexedImage& image, int x1, int y1, int x2, int y2, uint8_t colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += at(image, x, y) == colour;
  return n;
}

class ColourMenu : public testing::ProgramRun {
 protected:
  // A value that does not begin with a number makes std::stoi throw, which fails the test instead
  // of passing as scheme 0.
  int scheme(const std::string& file) { return std::stoi(dump(file)["scheme"]); }
};

// Script lines that open the menu on a scheme that starts as 1 (4 steps,
// inverse, no white) and turn it into the wanted combination.
std::string choose(char stepsKey, bool white, bool inverse) {
  std::string script = "key F\n";
  if (white) script += "key W\n";
  if (!inverse) script += "key I\n";
  return script + "key " + stepsKey + "\n";
}
// Back to scheme 1 from any combination, whatever the steps.
std::string reset(bool white, bool inverse) {
  // Flipping the same settings a second time undoes them, so the flags must be those of the
  // choose() call before.
  return choose('4', white, inverse);
}

TEST_F(ColourMenu, ReachesEverySchemeNumber) {
  // The numbers as the picture files know them: base per steps, +1 when not
  // inverse, +2 with white.
  const struct {
    char key;
    int base;
  } steps[] = {{'4', 1}, {'V', 5}, {'8', 9}, {'1', 13}, {'7', 17}, {'3', 21}};
  std::string script = "mouse 799 599\n";
  std::map<std::string, int> expected;
  int n = 0;
  for (const auto& s : steps)
    for (bool white : {false, true})
      for (bool inverse : {true, false}) {
        const std::string file = "s" + std::to_string(n++) + ".txt";
        // The dump has to come before the reset, and the reset before the next choose(), which
        // counts on scheme 1.
        script += choose(s.key, white, inverse) + "dump " + file + "\n" + reset(white, inverse);
        // For example '7' with white and not inverse gives 17 + 1 + 2 = 20.
        expected[file] = s.base + (inverse ? 0 : 1) + (white ? 2 : 0);
      }
  // Shows that the last reset really led back to scheme 1.
  script += "dump last.txt\n";
  drive(script);
  std::set<int> seen;
  for (const auto& [file, number] : expected) {
    EXPECT_EQ(scheme(file), number) << file;
    seen.insert(scheme(file));
  }
  // 6 step choices times 2 times 2 make 24 combinations; a smaller set would mean that two of them
  // share a number.
  EXPECT_EQ(seen.size(), 24u);
  EXPECT_EQ(scheme("last.txt"), 1);
}

TEST_F(ColourMenu, TheChosenSchemeColoursTheNextPicture) {
  const struct {
    const char* keys;
    int scheme;
  } cases[] = {{"key W\nkey 8\n", 11}, {"key I\nkey V\n", 6}, {"key V\n", 5}, {"key W\nkey I\nkey 3\n", 24}};
  for (const auto& c : cases) {
    // The steps key ends each key list and closes the menu, so B and A then reach the neighbouring
    // menu and its preset with the new scheme in force.
    drive(std::string("mouse 799 599\nkey F\n") + c.keys + "key B\nkey A\nshot p.png\ndump d.txt\n");
    EXPECT_EQ(scheme("d.txt"), c.scheme);
    IndexedImage picture = shot("p.png");
    // The command line tool renders the same preset and scheme on its own and serves as the
    // reference.
    ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--preset", "A", "--scheme", std::to_string(c.scheme),
                                        "--size", "800", "-o", dir_.file("tool.png")})
                  .exitCode,
              0);
    IndexedImage tool = shot("tool.png");
    // Must stop the test on a mismatch, as the loop below indexes both images with one counter.
    ASSERT_EQ(picture.pixels.size(), tool.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      // The pointer parked at 799 599 is part of the screenshot but not of the tool's image, so
      // its corner of 10 by 16 pixels is left out. The division by 800 relies on the picture being
      // 800 wide.
      bool underPointer = i % 800 >= 790 && i / 800 >= 584;
      differing += !underPointer && picture.pixels[i] != tool.pixels[i];
    }
    EXPECT_EQ(differing, 0) << c.scheme;
  }
}

TEST_F(ColourMenu, ChangingTheSchemeLeavesThePictureOnTheScreenAlone) {
  // Key 8 closes the menu, so the second shot is taken with the box gone and scheme 11 chosen.
  // Equal indices show that the picture was not drawn again in the new colours.
  drive(
      "mouse 799 599\nkey B\nkey A\nkey Esc\nshot before.png\nkey F\nkey W\nkey 8\nshot "
      "after.png\n");
  EXPECT_TRUE(shot("before.png").pixels == shot("after.png").pixels);
}

// Compares the strip of each row with the list that schemeColours() gives for that row's scheme.
// The last row, at 237, belongs to the choice with base 5 but is expected to show the colours of
// base 21.
void expectStrips(const IndexedImage& menu, bool white, bool inverse) {
  const struct {
    int base, top, width;
  } rows[] = {{1, 47, 8}, {9, 82, 4}, {13, 117, 3}, {17, 152, 2}, {21, 187, 1}, {21, 237, 1}};
  for (const auto& row : rows) {
    const int number = row.base + (inverse ? 0 : 1) + (white ? 2 : 0);
    const SchemeColours colours = schemeColours(number);
    // White adds a seventh colour group to the six others.
    const int perGroup = colours.count / (white ? 7 : 6);
    EXPECT_EQ(at(menu, 253, row.top + 4), 0) << "black bar in front, row " << row.top;
    EXPECT_EQ(at(menu, 260, row.top + 4), 0);
    for (int i = 0; i < colours.count; ++i) {
      // Wide entries follow each other without a break, so entry 24 of the 8 pixel row stands at
      // 261 + 8 * 24 = 453. Narrow ones start a new group every 34 pixels, which puts group 6 at
      // 261 + 34 * 6 = 465. Both are left edges of the grey group in the test below.
      const int x =
          row.width >= 4 ? 261 + row.width * i : 261 + 34 * (i / perGroup) + row.width * (i % perGroup);
      // Looks at the first and the last line of the strip. ASSERT_EQ leaves only this helper on a
      // mismatch; the calling test goes on.
      for (int y : {row.top, row.top + 9})
        ASSERT_EQ(at(menu, x, y), colours.list[static_cast<size_t>(i)])
            << "scheme " << number << " entry " << i << " row " << row.top;
    }
  }
}

TEST_F(ColourMenu, StripsShowTheSchemeColoursAndTheGreyGroupOnlyWithWhite) {
  // The menu stays open while the keys flip one setting at a time: white on, inverse off, white
  // off. The shot called inverse.png therefore shows the menu with inverse switched off.
  drive(
      "mouse 799 599\nkey F\nshot plain.png\nkey W\nshot white.png\nkey I\nshot both.png\nkey W\nshot "
      "inverse.png\nkey Esc\n");
  IndexedImage plain = shot("plain.png"), white = shot("white.png");
  expectStrips(plain, false, true);
  expectStrips(white, true, true);
  expectStrips(shot("both.png"), true, false);
  expectStrips(shot("inverse.png"), false, false);
  // Corners of the grey group in each row, inclusive; without white it must be filled completely
  // with index 3.
  const int cover[6][4] = {{453, 47, 484, 56},   {453, 82, 484, 91},   {465, 117, 500, 126},
                           {465, 152, 498, 161}, {465, 187, 498, 196}, {465, 237, 498, 246}};
  for (const auto& c : cover) {
    const int area = (c[2] - c[0] + 1) * (c[3] - c[1] + 1);
    EXPECT_EQ(count(plain, c[0], c[1], c[2], c[3], 3), area) << "grey group covered, row " << c[1];
    EXPECT_EQ(count(white, c[0], c[1], c[2], c[3], 3), 0) << "grey group shown at once, row " << c[1];
    EXPECT_EQ(count(shot("inverse.png"), c[0], c[1], c[2], c[3], 3), area) << "covered again, row " << c[1];
  }
}

// Black pixels of the disc in a ring, and of the tick in a check box.
int disc(const IndexedImage& menu, int ringY) {
  // The 5 by 5 pixels in the middle of the ring, which hold no black while the choice is off.
  return count(menu, 235, ringY - 2, 239, ringY + 2, 0);
}
int tick(const IndexedImage& menu, int boxY) {
  return count(menu, 232, boxY - 3, 243, boxY + 8, 0);
}

TEST_F(ColourMenu, ShowsTheCurrentChoicesAndKeepsThemWhenClosed) {
  drive(
      "mouse 799 599\nkey F\nshot one.png\nkey I\nkey V\ndump six.txt\nkey F\nshot six.png\nkey Enter\ndump "
      "kept.txt\n");
  IndexedImage one = shot("one.png"), six = shot("six.png");
  EXPECT_GT(disc(one, 42), 8);
  EXPECT_EQ(disc(one, 232), 0);
  EXPECT_EQ(tick(one, 274), 0);
  EXPECT_GT(tick(one, 304), 4);
  EXPECT_EQ(scheme("six.txt"), 6);
  EXPECT_EQ(disc(six, 42), 0);
  EXPECT_GT(disc(six, 232), 8);
  EXPECT_EQ(tick(six, 274), 0);
  EXPECT_EQ(tick(six, 304), 0);
  EXPECT_EQ(scheme("kept.txt"), 6);
}

TEST_F(ColourMenu, TogglesStayOpenAndStepsClose) {
  drive(
      "mouse 799 599\nkey F\nkey W\ndump open.txt\nshot open.png\nkey Enter\ndump three.txt\n"
      "key F\nkey I\nkey 4\ndump four.txt\nkey F\nkey 8\ndump twelve.txt\nshot closed.png\n");
  EXPECT_EQ(dump("open.txt")["helpTopic"], "18");
  EXPECT_EQ(scheme("open.txt"), 1) << "the scheme changes when the menu closes";
  EXPECT_GT(tick(shot("open.png"), 274), 4);
  EXPECT_EQ(scheme("three.txt"), 3);
  EXPECT_EQ(scheme("four.txt"), 4);
  EXPECT_EQ(scheme("twelve.txt"), 12);
  EXPECT_EQ(dump("twelve.txt")["helpTopic"], "1");
  EXPECT_EQ(count(shot("closed.png"), 253, 47, 484, 56, 3), 0) << "the box is gone";
}

TEST_F(ColourMenu, WorksWithTheMouse) {
  // One run in which each opening builds on the scheme before: 9, then 12 after both toggles, 20,
  // 8, 6 with white off again, and 8 with white back on. The right click lies on the row with base
  // 13 but must not choose it, which would give 16.
  drive(
      "mouse 799 599\nshot bar.png\nclick 280 10\ndump opened.txt\nclick 300 80\ndump eight.txt\n"
      "click 280 10\nclick 300 280\nclick 300 300\ndump toggled.txt\nshot toggled.png\nclick 300 25\ndump "
      "rule.txt\n"
      "click 280 10\nclick 300 150\ndump seventeen.txt\nclick 280 10\nclick 300 240\ndump dynamic.txt\n"
      "click 280 10\nclick 300 280\nclick 400 10\nkey Esc\ndump outside.txt\nclick 280 10\nclick 300 "
      "280\nclick 300 "
      "120 right\ndump right.txt\nmouse 799 599\nshot end.png\n");
  EXPECT_EQ(dump("opened.txt")["helpTopic"], "18");
  EXPECT_EQ(scheme("eight.txt"), 9);
  EXPECT_EQ(dump("eight.txt")["helpTopic"], "1");
  // White and inverse toggled by clicks, the menu still open until the
  // click between the items closes it.
  EXPECT_EQ(dump("toggled.txt")["helpTopic"], "18");
  EXPECT_GT(tick(shot("toggled.png"), 274), 4);
  EXPECT_EQ(tick(shot("toggled.png"), 304), 0);
  EXPECT_EQ(scheme("rule.txt"), 12);
  EXPECT_EQ(scheme("seventeen.txt"), 20);
  EXPECT_EQ(scheme("dynamic.txt"), 8);
  EXPECT_EQ(scheme("outside.txt"), 6) << "a click outside closes with the choices made";
  EXPECT_EQ(scheme("right.txt"), 8);
  // The right button closed the bar as well.
  EXPECT_FALSE(shot("bar.png").pixels == shot("end.png").pixels);
}

TEST_F(ColourMenu, RestoresTheScreenBelow) {
  drive("mouse 799 599\nshot before.png\nkey F\nshot menu.png\nkey Esc\nshot after.png\n");
  // Proves that the menu was drawn at all; otherwise the next check would also pass for a menu
  // that never opened.
  EXPECT_FALSE(shot("before.png").pixels == shot("menu.png").pixels);
  EXPECT_TRUE(shot("before.png").pixels == shot("after.png").pixels);
}

TEST_F(ColourMenu, MovesToTheNeighbouringMenus) {
  // Esc closes the neighbouring menu before most of the openings, but after D the F key follows
  // directly, to check the way from that menu as well. The help topic tells which menu is open.
  drive(
      "mouse 799 599\nkey F\nkey Left\ndump left.txt\nkey Right\ndump back.txt\nkey Right\ndump right.txt\n"
      "key Esc\nkey F\nkey B\ndump b.txt\nkey Esc\nkey F\nkey A\ndump a.txt\nkey Esc\nkey F\nkey D\ndump "
      "d.txt\n"
      "key F\ndump fromfile.txt\nkey Alt-B\ndump altb.txt\nkey Esc\nkey F\nkey Alt-A\ndump alta.txt\nkey "
      "Esc\nkey F\nkey Alt-D\ndump altd.txt\nkey Esc\nkey F\nkey Space\nshot info.png\nkey Enter\n");
  EXPECT_EQ(dump("left.txt")["helpTopic"], "16");
  EXPECT_EQ(dump("back.txt")["helpTopic"], "18");
  EXPECT_EQ(dump("right.txt")["helpTopic"], "3");
  EXPECT_EQ(dump("b.txt")["helpTopic"], "16");
  EXPECT_EQ(dump("a.txt")["helpTopic"], "3");
  EXPECT_EQ(dump("d.txt")["helpTopic"], "15");
  EXPECT_EQ(dump("fromfile.txt")["helpTopic"], "18");
  EXPECT_EQ(dump("altb.txt")["helpTopic"], "16");
  EXPECT_EQ(dump("alta.txt")["helpTopic"], "3");
  EXPECT_EQ(dump("altd.txt")["helpTopic"], "15");
  // The rectangle holds 341 * 141 = 48081 pixels, so well over a third must have the box colour.
  EXPECT_GT(count(shot("info.png"), 230, 230, 570, 370, 3), 20000) << "the information box";
  EXPECT_EQ(scheme("altd.txt"), 1);
}

TEST_F(ColourMenu, HelpReopensTheMenu) {
  // The W key comes before the help, so the reopened menu must still show the tick for white.
  // Scheme 3 is already in force there, unlike after a plain toggle, where the number changes only
  // on closing.
  for (const char* key : {"F1", "H", "?", "Alt-H"}) {
    drive(std::string("mouse 799 599\nkey F\nkey W\nshot menu.png\nkey ") + key +
          "\ndump help.txt\nkey Esc\ndump d.txt\nshot again.png\nkey Esc\ndump closed.txt\n");
    EXPECT_EQ(dump("help.txt")["helpPage"], "18") << key;
    EXPECT_EQ(dump("d.txt")["helpTopic"], "18") << key;
    EXPECT_EQ(dump("d.txt")["helpPage"], "0") << key;
    EXPECT_EQ(scheme("d.txt"), 3) << key;
    EXPECT_TRUE(shot("menu.png").pixels == shot("again.png").pixels) << key;
    EXPECT_EQ(dump("closed.txt")["helpTopic"], "1") << key;
  }
}

TEST_F(ColourMenu, AltXAndAltF4EndTheProgram) {
  for (const char* key : {"Alt-X", "Alt-F4"}) {
    auto result = drive(std::string("key F\nkey ") + key + "\nshot never.png\n");
    // The script must end with the key; a screenshot would mean that the program ran on to the
    // next line.
    EXPECT_FALSE(dir_.exists("never.png")) << key;
    EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace spw
