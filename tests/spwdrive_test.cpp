// The scripted driver runs the real program headless; these tests check the
// driver itself: its script language, its outputs and its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "png/png_image.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

// Gives each test a temporary directory of its own. drive() makes it the working directory of the
// program, so bare names in a script, such as state.txt or screen.png, land where dir_ can read
// them back.
class Spwdrive : public ::testing::Test {
 protected:
  // The configuration must be in place before the driver starts: the program loads it under this
  // name and reports that on its console.
  void SetUp() override { std::filesystem::copy_file(DEFAULT_CONFIG_PATH, dir_.file("SPIRWERK.CFG")); }
  // Writes the script, runs the program on it and returns exit code and output unchecked. A second
  // call in one test works in the same directory, so files left by the first run are still there.
  testing::ProcessResult drive(const std::string& script, const char* program = SPWDRIVE87_PATH) {
    dir_.write("script.txt", script);
    return runProcess(program, {"script.txt"}, dir_.path());
  }
  // Takes the text between "name: " and the end of its line. With "x2:  2.3000000000" the search
  // hits at x2, four characters are skipped and " 2.3000000000" is left, blank included. The
  // search is not tied to the start of a line and takes the first hit, so a name must not also end
  // an earlier one. An absent name gives a text that shows up plainly in a failed comparison.
  std::string dumpValue(const std::string& file, const std::string& name) {
    std::string text = dir_.read(file);
    size_t at = text.find(name + ": ");
    if (at == std::string::npos) return "<missing>";
    size_t end = text.find('\n', at);
    return text.substr(at + name.size() + 2, end - at - name.size() - 2);
  }
  TempDir dir_;
};

TEST_F(Spwdrive, ScriptErrorsNameTheLine) {
  const struct {
    std::string script;
    std::string message;
  } cases[] = {
      {"# fine\nkey Esc\nbogus\n", "line 3: unknown command"},
      {"key NoSuchKey\n", "line 1: unknown key"},
      {"mouse 10\n", "line 1: expected mouse X Y"},
      {"press middle\n", "line 1: expected press"},
      {"wait -5\n", "line 1: expected wait MS"},
      {"wheel\n", "line 1: expected wheel up|down [N]"},
      {"wheel sideways\n", "line 1: expected wheel up|down [N]"},
      {"\nwheel up 0\n", "line 2: expected wheel up|down [N]"},
      {"wheel down 2 3\n", "line 1: expected wheel up|down [N]"},
      {"\n\ninterrupt x Esc\n", "line 3: expected interrupt ROW KEY"},
      {"shot\n", "line 1: expected shot FILE"},
      {"fs free E\n", "line 1: expected fs"},
      {"fs ioerror both\n", "line 1: expected fs"},
      {"fs notready EF\n", "line 1: expected fs"},
      {"fs full E many\n", "line 1: expected fs"},
  };
  for (const auto& c : cases) {
    auto result = drive(c.script);
    EXPECT_EQ(result.exitCode, 2) << c.script;
    // Looks for a part of the error text, so a case fixes the line number and the reason but not
    // the full wording.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(Spwdrive, ShowsTonesConsoleAndTheStateAtEachWait) {
  auto result = drive("key B\nkey A\nmouse 0 0\ndump state.txt\nshot screen.png\n");
  // Stops the test on failure, because the checks below read the two files that the script writes
  // at its end.
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("console Lade die Konfigurationsdatei :\"SPIRWERK.CFG\"\n"), std::string::npos);
  EXPECT_NE(result.out.find("tone 523 120\ntone 659 120\ntone 784 120\ntone 1047 360\n"), std::string::npos);
  EXPECT_NE(result.out.find("console Vielen Dank für die Benutzung von SPIRALWERK.\n"), std::string::npos);
  EXPECT_EQ(dumpValue("state.txt", "x2"), " 2.3000000000");
  EXPECT_EQ(dumpValue("state.txt", "iterLimit"), "100");
  EXPECT_EQ(dumpValue("state.txt", "width"), "800");
  EXPECT_EQ(dumpValue("state.txt", "picturePresent"), "1");
  EXPECT_EQ(dumpValue("state.txt", "nextLine"), "0");
  IndexedImage shot;
  std::string error;
  ASSERT_TRUE(readIndexedPng(dir_.file("screen.png"), shot, error)) << error;
  EXPECT_EQ(shot.width, 800);
  // The same picture as the tool computes with the same real, but for the
  // pointer in the top left corner.
  auto rendered =
      runProcess(SPWTOOL_PATH, {"render", "--preset", "A", "--size", "800", "-o", dir_.file("tool.png")});
  ASSERT_EQ(rendered.exitCode, 0);
  IndexedImage tool;
  ASSERT_TRUE(readIndexedPng(dir_.file("tool.png"), tool, error));
  // Walks the pixels row by row: i % 800 is the column and i / 800 the row. The script moved the
  // mouse to 0 0, so columns 0 to 9 of rows 0 to 15 may show the pointer; i = 809 is skipped, i =
  // 810 is compared. The assertion ends the loop at the first difference instead of reporting
  // thousands.
  for (int i = 0; i < 800 * 600; ++i) {
    if (i % 800 < 10 && i / 800 < 16) continue;
    ASSERT_EQ(shot.pixels[i], tool.pixels[i]) << i % 800 << "," << i / 800;
  }
}

TEST_F(Spwdrive, AnInterruptArrivesAfterItsRow) {
  // The interrupt stands before the keys that start the picture, so it is already waiting when the
  // rows are computed.
  auto result = drive("interrupt 100 Alt-X\nkey B\nkey A\n", SPWDRIVE_PATH);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out.find("tone 523"), std::string::npos) << "an interrupted picture plays no tune";
  EXPECT_NE(result.out.find("Vielen Dank"), std::string::npos);
  // An interrupt after the last row of the half picture never fires.
  result = drive("interrupt 300 Space\nkey B\nkey A\n", SPWDRIVE_PATH);
  // The picture has 600 rows and half of them are computed, 300 in all, so the count of 300 is not
  // passed and the tune of a finished picture plays.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("tone 523 120"), std::string::npos);
}

TEST_F(Spwdrive, MappedDrivesAndTheStartDirectoryReachTheDump) {
  std::filesystem::create_directories(dir_.file("laufwerk/langes Verzeichnis/Neu"));
  const std::string config = dir_.read("SPIRWERK.CFG");
  const struct {
    std::string workDir;
    bool entered;
    std::string drive, directory;
  } cases[] = {
      {"", true, "E", "E:\\"},
      {"E:\\LANGES~1\\neu", true, "E", "E:\\LANGES~1\\NEU"},
      {"\\langes~1", true, "E", "E:\\LANGES~1"},
      {"F:\\LAUFWERK\\LANGES~1", true, "F", "F:\\LAUFWERK\\LANGES~1"},
      {"F:\\FEHLT", false, "E", "E:\\"},
      {"langes Verzeichnis", false, "E", "E:\\"},
  };
  for (const auto& c : cases) {
    std::string withDirectory = config;
    // The search includes the line break before the key so that it matches at the start of a line;
    // + 2 steps over that break, and 10 is the length of "STARTVERZ=". Whatever followed the
    // equals sign stays behind the inserted directory.
    withDirectory.replace(withDirectory.find("\r\nSTARTVERZ=") + 2, 10, "STARTVERZ=" + c.workDir);
    dir_.write("laufwerk/SPIRWERK.CFG", withDirectory);
    dir_.write("laufwerk/script.txt", "dump state.txt\n");
    // Removes the dump of the previous case, which could otherwise satisfy the checks if this run
    // wrote none.
    std::filesystem::remove(dir_.file("laufwerk/state.txt"));
    // The program starts in the root of E:, which is also a directory of F:.
    auto result =
        runProcess(SPWDRIVE87_PATH,
                   {"--drive", "E=" + dir_.file("laufwerk"), "--drive", "F=" + dir_.path(), "script.txt"},
                   dir_.file("laufwerk"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The complaint must appear exactly when the directory was not entered; in those cases the
    // program stays in the root of E:, as the next two checks show.
    EXPECT_EQ(result.out.find("Ungültiges Arbeitsverzeichnis!") == std::string::npos, c.entered) << c.workDir;
    EXPECT_EQ(dumpValue("laufwerk/state.txt", "currentDrive"), c.drive) << c.workDir;
    EXPECT_EQ(dumpValue("laufwerk/state.txt", "currentDirectory"), c.directory) << c.workDir;
  }
}

}  // namespace
}  // namespace spw
