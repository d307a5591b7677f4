// The file list of the file dialog walked with keys, clicks, the scroll
// arrows and the thumb, in a directory of 25 files; the working name shows
// which entry the list has selected.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/file_commands_run.h"

namespace spw {
namespace {

using testing::FileCommandsRun;

// At 800 x 600 the file list spans (184, 209)-(334, 384); row r starts at
// y 211 + 17 (r - 1); the scroll bar lies at x 309..328.
std::string rowClick(int row) {
  return "click 220 " + std::to_string(219 + 17 * (row - 1)) + "\n";
}
std::string keys(const std::string& key, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += "key " + key + "\n";
  return lines;
}

// Empties the name field.
std::string repeatDel() {
  return "key Home\n" + keys("Del", 42);
}

class FileLists : public FileCommandsRun {
 protected:
  void SetUp() override {
    FileCommandsRun::SetUp();
    for (int i = 1; i <= 25; ++i)
      dir_.write("e/BILD" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".SPW", "x");
  }
};

TEST_F(FileLists, KeysClicksAndTheScrollBarMoveTheSelection) {
  const struct {
    const char* name;
    std::string steps;
    const char* selected;
  } cases[] = {
      {"first entry at the start", "", "BILD01.SPW"},
      {"End", "key End\n", "BILD25.SPW"},
      {"End, Home", "key End\nkey Home\n", "BILD01.SPW"},
      {"Down past the box", keys("Down", 12), "BILD13.SPW"},
      {"Down at the end", keys("Down", 30), "BILD25.SPW"},
      {"PgDn keeps the row", "key Down\nkey PgDn\n", "BILD12.SPW"},
      {"PgDn at the end", keys("PgDn", 4), "BILD25.SPW"},
      {"PgUp from first 2", keys("Down", 10) + "key PgUp\n", "BILD10.SPW"},
      {"Up at the top", "key Up\n", "BILD01.SPW"},
      {"a click on row 4", rowClick(4), "BILD04.SPW"},
      {"a click above the first row", rowClick(4) + "click 220 210\n", "BILD04.SPW"},
      {"the down arrow scrolls, the selection stays", "click 318 374\nclick 318 374\n", "BILD01.SPW"},
      {"the thumb dragged to the bottom keeps the entry",
       "mouse 318 239\npress left\nmouse 318 380\nrelease\n", "BILD01.SPW"},
      {"then Down brings it back and moves on",
       "mouse 318 239\npress left\nmouse 318 380\nrelease\nkey Down\nkey Down\n", "BILD02.SPW"},
      {"a click on the track jumps, a row click then selects", "click 318 300\n" + rowClick(10),
       "BILD18.SPW"},
      {"the down arrow, then a row click", "click 318 370\n" + rowClick(10), "BILD11.SPW"},
  };
  for (const auto& c : cases) {
    run("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-D\n" + c.steps + "dump d.txt\nkey Esc\n");
    EXPECT_EQ(dump("d.txt")["workFileName"], c.selected) << c.name;
  }
}

TEST_F(FileLists, ADoubleClickIsOk) {
  auto result =
      run("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-D\n" + rowClick(3) + rowClick(3) + "key Enter\n");
  EXPECT_EQ(notices(result.out),
            std::vector<std::string>{"Fehler|'BILD03.SPW' ist keine|gültige Spiralwerk-Datei !"});
}

TEST_F(FileLists, APreselectedNameIsScrolledIntoView) {
  // The name confirmed last time (that file is no picture: one error box);
  // the load dialog opens with it on row 10.
  run("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-D\n" + keys("Down", 13) +
      "key Enter\nkey Enter\nkey D\nkey L\ndump d.txt\nkey Esc\n");
  EXPECT_EQ(dump("d.txt")["workFileName"], "BILD14.SPW");
}

TEST_F(FileLists, InASubdirectoryTheListStartsWithTheRootAndTheParent) {
  std::filesystem::create_directories(e("UNTER/-ALT"));
  std::filesystem::create_directories(e("ZWEI/NEU"));
  const struct {
    const char* directory;
    const char* name;
    int enter;  // Down presses before Enter
    const char* reached;
  } cases[] = {{"ZWEI", "\"..\" is selected", 0, "E:\\"},
               {"ZWEI", "\"\\\" first", -1, "E:\\"},
               {"ZWEI", "then the subdirectory", 1, "E:\\ZWEI\\NEU"},
               {"UNTER", "a name before \".\" keeps \".\" as it is", 0, "E:\\UNTER\\-ALT"}};
  for (const auto& c : cases) {
    std::string moves = c.enter < 0 ? "key Up\n" : keys("Down", c.enter);
    run(std::string("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-P\n") + repeatDel() + "type E:\\" + c.directory +
        "\\\nkey Enter\nkey Alt-V\n" + moves + "key Enter\ndump d.txt\nkey Esc\n");
    EXPECT_EQ(dump("d.txt")["currentDirectory"], c.reached) << c.name;
  }
}

}  // namespace
}  // namespace spw
