// The mouse wheel: in the file and directory lists a step is a press of Up
// or Down, in the help a page turned as Up and Down turn it; anywhere else
// it does nothing, now or later.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/file_commands_run.h"

namespace spw {
namespace {

using testing::FileCommandsRun;
using testing::ProcessResult;

std::string repeated(const std::string& line, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += line + "\n";
  return lines;
}

// The load dialog left on drive E:, where it opens the next time; the bar
// is open again. Screens are taken only in dialogs opened there: the error
// number that a search of the test's own directory among the system's
// temporaries may meet would stay in the box's corner.
const std::string kVisitE = "key D\nkey L\nkey Alt-L\nkey E\nkey Esc\n";
// From the open bar into the load dialog on drive E:, which opens with its
// file list focused.
const std::string kFileList = kVisitE + "key D\nkey L\n";
// The same with the directory list focused.
const std::string kDirList = kFileList + "key Alt-V\n";

class MouseWheel : public FileCommandsRun {
 protected:
  void SetUp() override {
    FileCommandsRun::SetUp();
    for (int i = 1; i <= 25; ++i) {
      const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
      dir_.write("e/BILD" + number + ".SPW", "x");
      std::filesystem::create_directory(e("DIR" + number));
    }
  }

  // The screen and the dump after the steps, the pointer parked in a corner
  // so that it is the same in every run.
  struct Outcome {
    IndexedImage screen;
    std::map<std::string, std::string> values;
  };
  Outcome after(const std::string& start, const std::string& steps, ProcessResult* result = nullptr) {
    ProcessResult got = run("mouse 799 599\n" + start + steps + "shot s.png\ndump d.txt\nkey Esc\n");
    if (result) *result = got;
    Outcome outcome{shot("s.png"), dump("d.txt")};
    // One wheel event of many steps takes less virtual time than as many
    // keys; the short name of the test's own directory on C: depends on its
    // neighbours.
    outcome.values.erase("clock");
    if (outcome.values["currentDirectory"].starts_with("C:")) outcome.values.erase("currentDirectory");
    return outcome;
  }
};

TEST_F(MouseWheel, InTheListsAStepIsAnArrowKey) {
  const struct {
    const char* name;
    const std::string& list;
    std::string wheel, keys;
    const char* selected;  // the working name, or the directory reached by Enter
  } cases[] = {
      {"files: one step down", kFileList, "wheel down\n", "key Down\n", "BILD02.SPW"},
      {"files: steps one by one", kFileList, repeated("wheel down", 3), repeated("key Down", 3),
       "BILD04.SPW"},
      {"files: many steps scroll the list", kFileList, "wheel down 14\n", repeated("key Down", 14),
       "BILD15.SPW"},
      {"files: down and back up", kFileList, "wheel down 14\nwheel up 12\n",
       repeated("key Down", 14) + repeated("key Up", 12), "BILD03.SPW"},
      {"files: past the end", kFileList, "wheel down 40\n", repeated("key Down", 40), "BILD25.SPW"},
      {"files: up at the top", kFileList, "wheel up 3\n", repeated("key Up", 3), "BILD01.SPW"},
      {"files: the thumb's entry brought back", kFileList,
       "mouse 318 239\npress left\nmouse 318 380\nrelease\nmouse 799 599\nwheel down 2\n",
       "mouse 318 239\npress left\nmouse 318 380\nrelease\nmouse 799 599\nkey Down\nkey Down\n",
       "BILD02.SPW"},
      {"directories: down from the first", kDirList, "wheel down 13\n", repeated("key Down", 13),
       "E:\\DIR14"},
      {"directories: down and up", kDirList, "wheel down 20\nwheel up 4\n",
       repeated("key Down", 20) + repeated("key Up", 4), "E:\\DIR17"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool files = &c.list == &kFileList;
    const std::string enter = files ? "" : "key Enter\n";
    const Outcome none = after(c.list, enter);
    const Outcome wheel = after(c.list, c.wheel + enter);
    const Outcome keys = after(c.list, c.keys + enter);
    const std::string& value = files ? keys.values.at("workFileName") : keys.values.at("currentDirectory");
    EXPECT_EQ(value, c.selected);
    EXPECT_EQ(wheel.values, keys.values);
    EXPECT_TRUE(wheel.screen.pixels == keys.screen.pixels) << "the wheel's screen differs from the keys'";
    if (std::string(c.name) != "files: up at the top") {
      EXPECT_FALSE(wheel.screen.pixels == none.screen.pixels) << "the wheel did nothing";
    }
  }
}

TEST_F(MouseWheel, InTheHelpAStepTurnsAPage) {
  // "Bedienung" from the contents: pages 4 and 5. At 800 x 600 the window's
  // left top corner is (332, 64); the link lies 112 below it.
  const std::string bedienung = "key H\nclick 382 183\nmouse 799 599\n";
  const struct {
    const char* name;
    std::string wheel, keys;
    const char* page;
    int beeps;
  } cases[] = {
      {"a step down turns to the next page", "wheel down\n", "key Down\n", "5", 0},
      {"and up back", "wheel down\nwheel up\n", "key Down\nkey Up\n", "4", 0},
      {"a turn of three steps beeps once at the end", "wheel down 3\n", "key Down\nkey Down\n", "5", 1},
      {"up on the first page beeps", "wheel up\n", "key Up\n", "4", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessResult wheelRun, keysRun;
    const Outcome wheel = after(bedienung, c.wheel, &wheelRun);
    const Outcome keys = after(bedienung, c.keys, &keysRun);
    EXPECT_EQ(wheel.values.at("helpPage"), c.page);
    EXPECT_EQ(wheel.values, keys.values);
    EXPECT_TRUE(wheel.screen.pixels == keys.screen.pixels) << "the wheel's screen differs from the keys'";
    EXPECT_EQ(beeps(wheelRun.out), c.beeps);
    EXPECT_EQ(beeps(keysRun.out), c.beeps);
  }
}

TEST_F(MouseWheel, ElsewhereTheWheelDoesNothingNowOrLater) {
  const struct {
    const char* name;
    std::string start;  // from the open bar
    std::string then;   // after the wheel, before the shot
  } cases[] = {
      {"the menu bar", "", ""},
      {"an open menu", "key D\n", ""},
      {"the picture", "key Esc\n", ""},
      {"the picture, then the file list", kVisitE + "key Esc\n", "key Esc\nkey D\nkey L\n"},
      {"the menu, then the file list", kVisitE + "key D\n", "key L\n"},
      {"the name field, then the file list", kFileList + "key Alt-P\n", "key Alt-D\n"},
      {"the file list left, then come back", kFileList + "wheel down 3\nkey Alt-P\n", "key Alt-D\n"},
      {"the parameter dialog", "key B\nkey P\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As many events in both runs: a field's cursor blinks by the clock.
    const Outcome still = after(c.start, "wait 0\nwait 0\nwait 0\n" + c.then);
    const Outcome turned = after(c.start, "wheel down 5\nwheel up 2\nwheel down\n" + c.then);
    EXPECT_EQ(turned.values, still.values);
    EXPECT_TRUE(turned.screen.pixels == still.screen.pixels) << "the wheel changed the screen";
  }
  // What the cases with a list compare with: the list as it opens.
  EXPECT_EQ(after(kVisitE + "key Esc\n", "wheel down 5\nkey Esc\nkey D\nkey L\n").values.at("workFileName"),
            "BILD01.SPW");
}

}  // namespace
}  // namespace spw
