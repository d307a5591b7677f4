// The help as a user meets it in the program: opened from every place that
// offers it, walked with keys and clicks, and left back to where it came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

// At 800 x 600 the window spans (332, 64)-(736, 537); its buttons sit on row 515.
constexpr int L = 332, T = 64;
const std::string kEnde = "click 376 515\n", kInhalt = "click 455 515\n", kBack = "click 534 515\n",
                  kPrevious = "click 613 515\n", kNext = "click 692 515\n";

// A click into a link area given relative to the window.
std::string clickLink(int x, int y) {
  return "click " + std::to_string(L + x) + " " + std::to_string(T + y + 7) + "\n";
}

class HelpInProgram : public testing::ProgramRun {
 protected:
  // Runs steps, dumping after each one; returns the page shown after each.
  std::vector<std::string> pagesAfter(const std::string& start, const std::vector<std::string>& steps,
                                      std::string* out = nullptr) {
    std::string script = "mouse 799 599\n" + start;
    for (size_t i = 0; i < steps.size(); ++i) script += steps[i] + "dump p" + std::to_string(i) + ".txt\n";
    auto result = drive(script + "key Esc\n");
    if (out) *out = result.out;
    std::vector<std::string> pages;
    for (size_t i = 0; i < steps.size(); ++i)
      pages.push_back(dump("p" + std::to_string(i) + ".txt")["helpPage"]);
    return pages;
  }
};

TEST_F(HelpInProgram, EveryPlaceOpensItsPageAndComesBackAfterwards) {
  const struct {
    const char* name;
    const char* open;  // from the menu bar as the program starts
    const char* ask;   // what asks for help there
    const char* page;
    const char* topicAfter;  // shows which menu is open again
  } cases[] = {
      {"main loop", "key Esc\n", "key F1\n", "1", "1"},
      {"bar H", "", "key H\n", "1", "1"},
      {"bar Alt-H", "", "key Alt-H\n", "1", "1"},
      {"bar F1", "", "key F1\n", "1", "1"},
      {"bar title", "", "click 770 10\nmouse 799 599\n", "1", "1"},
      {"Datei", "key D\n", "key F1\n", "15", "15"},
      {"Berechnung", "key B\n", "key H\n", "16", "16"},
      {"Farboptionen", "key F\n", "key ?\n", "18", "18"},
      {"Aufloesung", "key A\n", "key Alt-H\n", "3", "3"},
      {"right of Aufloesung", "key A\n", "key Right\n", "1", "3"},
      {"Datei, then the bar title", "key D\n", "click 770 10\nmouse 799 599\n", "15", "1"},
      {"information box", "key Space\n", "key ?\n", "1", "1"},
      {"information box button", "key Space\n", "click 480 350\nmouse 799 599\n", "1", "1"},
  };
  for (const auto& c : cases) {
    drive(std::string("mouse 799 599\n") + c.open + "shot before.png\n" + c.ask +
          "dump help.txt\nshot help.png\nkey Esc\nshot after.png\ndump after.txt\n");
    EXPECT_EQ(dump("help.txt")["helpPage"], c.page) << c.name;
    EXPECT_EQ(dump("after.txt")["helpPage"], "0") << c.name;
    EXPECT_EQ(dump("after.txt")["helpTopic"], c.topicAfter) << c.name;
    EXPECT_GT(count(shot("help.png"), L + 12, T + 32, L + 390, T + 420, 4), 60000) << c.name << ": the page";
    // The place the help came from is back as it was.
    if (std::string(c.name) != "Datei, then the bar title") {
      // The information box tells the free memory of the moment: its line
      // may change between two openings.
      const IndexedImage before = shot("before.png"), after = shot("after.png");
      int differing = 0;
      for (size_t i = 0; i < before.pixels.size(); ++i) {
        const size_t y = i / 800;
        differing += before.pixels[i] != after.pixels[i] && !(y >= 299 && y <= 319);
      }
      EXPECT_EQ(differing, 0) << c.name;
    }
  }
}

TEST_F(HelpInProgram, LinksAndTheHistoryLeadBackToTheContents) {
  std::string out;
  const auto pages = pagesAfter("key H\n",
                                {
                                    "key Tab\nkey Enter\n",  // Allgemeines zu Spiralwerk
                                    clickLink(100, 83),      // Fractalen Bildern
                                    kNext,                   // the second page
                                    kBack, "key Z\n", kBack,
                                    kBack,  // nothing left: a beep
                                },
                                &out);
  EXPECT_EQ(pages, (std::vector<std::string>{"2", "19", "20", "19", "2", "1", "1"}));
  EXPECT_EQ(beeps(out), 1);
}

TEST_F(HelpInProgram, TwoPageTopicsTurnAndRefuseWhatIsNotThere) {
  std::string out;
  const auto pages = pagesAfter("key H\n",
                                {
                                    clickLink(50, 112),  // Bedienung
                                    kPrevious,           // beeps
                                    kNext, "key Up\n", "key Down\n", "key Left\n", "key PgDn\n", "key PgUp\n",
                                    "key Right\n", "key V\n", "key N\n",
                                    "key >\n",                        // beeps
                                    "key <\n", "key I\n", "key I\n",  // beeps
                                    kInhalt,                          // beeps
                                },
                                &out);
  EXPECT_EQ(pages, (std::vector<std::string>{"4", "4", "5", "4", "5", "4", "5", "4", "5", "4", "5", "5", "4",
                                             "1", "1", "1"}));
  EXPECT_EQ(beeps(out), 4);
}

TEST_F(HelpInProgram, TheHistoryGoesBackTenPagesAtMost) {
  std::vector<std::string> steps = {clickLink(50, 112)};
  for (int i = 0; i < 11; ++i) steps.push_back(i % 2 == 0 ? "key N\n" : "key V\n");
  for (int i = 0; i < 11; ++i) steps.push_back("key Z\n");
  std::string out;
  const auto pages = pagesAfter("key H\n", steps, &out);
  // Twelve changes: 1 -> 4, then 5, 4, ... ending on 5. Back leads through
  // ten of the pages left and then beeps.
  const std::vector<std::string> expected = {"4", "5", "4", "5", "4", "5", "4", "5", "4", "5", "4", "5",
                                             "4", "5", "4", "5", "4", "5", "4", "5", "4", "5", "5"};
  EXPECT_EQ(pages, expected);
  EXPECT_EQ(beeps(out), 1);
}

TEST_F(HelpInProgram, TheRightButtonClosesTheBarAndAltXEndsTheProgram) {
  drive(
      "mouse 799 599\nkey D\nshot picture.png\nkey F1\npress right\nrelease\nmouse 799 599\ndump d.txt\n"
      "shot closed.png\n");
  EXPECT_EQ(dump("d.txt")["helpPage"], "0");
  EXPECT_EQ(dump("d.txt")["helpTopic"], "1");
  // Neither menu nor bar nor help: the start picture is whole again.
  IndexedImage closed = shot("closed.png");
  EXPECT_EQ(count(closed, 0, 0, 799, 26, 3), 0) << "no bar";
  EXPECT_LT(count(closed, L, T, L + 404, T + 473, 4), 1000) << "no help window";

  auto result = drive("key B\nkey F1\nkey Alt-X\nshot never.png\n");
  EXPECT_FALSE(dir_.exists("never.png"));
  EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos);
}

TEST_F(HelpInProgram, TheWindowFitsEveryResolution) {
  const struct {
    const char* key;
    int width, height, left, top;
  } sizes[] = {{"6", 640, 480, 226, 4}, {"8", 800, 600, 332, 64}, {"1", 1024, 768, 482, 148}};
  for (const auto& s : sizes) {
    drive(std::string("key A\nkey ") + s.key + "\nmouse 0 599\nkey H\nshot help.png\nkey Esc\n");
    IndexedImage help = shot("help.png");
    ASSERT_EQ(help.width, s.width);
    // The page well of helpColour fills the window from (L+12, T+32) to (R-12, B-44).
    const int right = s.left + 404, bottom = s.top + 473;
    auto at = [&](int x, int y) { return help.pixels[static_cast<size_t>(y) * help.width + x]; };
    EXPECT_EQ(at(s.left + 13, s.top + 33), 4) << s.width;
    EXPECT_EQ(at(right - 13, bottom - 45), 4) << s.width;
    EXPECT_EQ(at(s.left + 7, s.top + 200), 3) << s.width << ": the panel";
    EXPECT_LE(bottom, s.height - 1);
  }
}

}  // namespace
}  // namespace spw
