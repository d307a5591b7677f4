// Every text the program draws stays whole inside its box, field, button or
// row with a pixel of the box's colour around it. The driver's text check
// watches every text while scripts open the menus, the information box,
// every dialog and question, the busy boxes of saving and printing, the file
// lists and every help page, at each resolution.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/print_run.h"

namespace spw {
namespace {

// Into the file dialog's name field, whatever it held.
std::string typeName(const std::string& name) {
  std::string keys = "key Alt-P\n";
  for (int i = 0; i < 24; ++i) keys += "key Backspace\n";
  return keys + "type D:\\" + name + "\nkey Enter\n";
}

// The menus, the information box, the parameter dialog with a depth of
// 65000, the load, save, print and set-up dialogs over names with
// underscores, and every help page: each link of the contents, the pages
// after it, and back.
std::string dialogsScript() {
  std::string script =
      "mouse 1000 1000\nkey D\nkey Esc\nkey B\nkey Esc\nkey F\nkey Esc\nkey A\nkey Esc\n"
      "key Space\nkey Enter\n"
      "key B\nkey P\nkey Alt-B\ntype 65000\nkey Enter\nkey Esc\n"
      "key D\nkey L\nkey Esc\n"
      "key B\nkey A\nkey Esc\nkey D\nkey S\nkey Esc\nkey D\nkey D\nkey Esc\nkey D\nkey E\nkey Esc\n"
      "key F1\n";
  for (int link = 1; link <= 13; ++link) {
    for (int i = 0; i < link; ++i) script += "key Tab\n";
    script += "key Enter\nkey N\nkey N\nkey I\n";
  }
  return script + "key Esc\nkey Alt-X\n";
}

// The questions and error boxes of the file dialog and the load command,
// saving and printing with their busy boxes, the zoom window and the
// question of the resolution menu.
std::string questionsScript() {
  return "mouse 1000 1000\n"
         "key D\nkey L\n" +
         typeName("NIX.SPW") +
         "key Esc\nkey Esc\n"
         "key D\nkey L\n" +
         typeName("Q:\\") +
         "key Esc\nkey Esc\n"
         "key D\nkey L\n" +
         typeName("OTHER.SPW") +
         "key Esc\n"
         "key B\nkey A\nkey Esc\n"
         "key D\nkey S\n" +
         typeName("BILD") + "key D\nkey S\n" + typeName("BILD") +
         "key Esc\nkey Esc\n"
         "key D\nkey D\nkey Enter\n" +
         typeName("DRUCK") +
         "key B\nkey Z\nkey Esc\n"
         // The cursor blinks off and on over an underscore's end and over the
         // underscore itself.
         "key D\nkey L\nkey Alt-P\ntype D:\\A_\nwait 300\nwait 300\nwait 300\nkey Left\nwait 300\n"
         "wait 300\nwait 300\nkey Esc\nkey Esc\n"
         "key A\nkey Down\nkey Down\nkey Enter\nkey Esc\n"
         "key Alt-X\n";
}

class TextExtent : public testing::PrintRun, public ::testing::WithParamInterface<int> {
 protected:
  // Runs the script with the check; the number of texts checked.
  int check(const std::string& script) {
    // The directory as D:\, whatever the temporary directory is called.
    const auto result = drive(script, SPWDRIVE87_PATH, {"--check-text", "--drive", "D=" + dir_.path()});
    std::istringstream out(result.out);
    int checked = 0;
    for (std::string line; std::getline(out, line);) {
      if (line.rfind("texts checked ", 0) == 0) checked = std::stoi(line.substr(14));
      if (line.rfind("textfault ", 0) != 0) continue;
      ADD_FAILURE() << line.substr(10);
    }
    return checked;
  }
};

TEST_P(TextExtent, EveryTextStaysInsideItsBox) {
  const int width = GetParam();
  configure({width, "Epson9", 6, {}});  // printing into a file
  for (const char* name : {"15_PARAM.SPW", "MWMWMWMW.SPW", "A_B_C.SPW"}) dir_.write(name, "x");
  // A picture of another resolution: loading it asks to change.
  ASSERT_EQ(testing::runProcess(SPWTOOL_PATH, {"render", "--size", width == 800 ? "640" : "800", "-o",
                                               dir_.file("OTHER.SPW")})
                .exitCode,
            0);
  EXPECT_GT(check(dialogsScript()), 1500);
  EXPECT_GT(check(questionsScript()), 1500);
  EXPECT_TRUE(dir_.exists("BILD.SPW"));
  EXPECT_TRUE(dir_.exists("DRUCK.PRN"));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TextExtent, ::testing::Values(640, 800, 1024));

}  // namespace
}  // namespace spw
