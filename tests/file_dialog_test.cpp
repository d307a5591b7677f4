// The file dialog as a user meets it: leaving it every way, its questions,
// the drive and path checks, the free space, names of long host files, and
// what happens to a picture of another resolution.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/file_commands_run.h"

namespace spw {
namespace {

using testing::FileCommandsRun;

// Each test feeds a script of keys, clicks and file system commands to the program, then checks
// what the run left behind: its notices, state dumps, screen shots and files on drive E. The
// scripts are plain text joined from small helpers, so the order of the pieces is the order of the
// user's actions. A dump or shot records the state at its place in the script and is read after
// the run. Runs of one test share a directory, so files and configuration changes from an earlier
// pass are still there in the next.
std::string repeat(const std::string& line, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += line;
  return lines;
}
// Empties the name field so that a whole path can be typed.
std::string typedPath(const std::string& path) {
  // Del removes what follows the cursor, so Home has to come first. The count of 42 matches the
  // columns of the name field; with a shorter text the surplus presses are counted on to do
  // nothing.
  return "key Home\n" + repeat("key Del\n", 42) + "type " + path + "\nkey Enter\n";
}

class FileDialog : public FileCommandsRun {
 protected:
  // Swaps the text between "key=" and the carriage return and leaves the line ending alone. The
  // search starts with a newline, so the key is matched only at the start of a line and cannot be
  // on the very first one. A missing key ends this helper with a failure, but the calling test
  // goes on.
  void setConfigLine(const std::string& key, const std::string& value) {
    std::string text = dir_.read("SPIRWERK.CFG");
    const size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const size_t end = text.find('\r', at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
    dir_.write("SPIRWERK.CFG", text);
  }
  // How many pixels of the shot differ from the picture placed at (x, y).
  static int differencesAt(const IndexedImage& screen, const IndexedImage& picture, int x, int y) {
    int n = 0;
    for (int row = 0; row < picture.height; ++row)
      for (int col = 0; col < picture.width; ++col)
        n += screen.pixels[static_cast<size_t>(y + row) * screen.width + x + col] !=
             picture.pixels[static_cast<size_t>(row) * picture.width + col];
    return n;
  }
};

// At 800 x 600 the dialog spans (168, 89)-(630, 399).
TEST_F(FileDialog, EveryWayOutCancelsAndTheDirectoryStaysWhereTheUserWent) {
  std::filesystem::create_directory(e("SUB"));
  const struct {
    const char* name;
    const char* leave;
  } ways[] = {{"Abbruch", "click 563 329\n"},
              {"Esc", "key Esc\n"},
              {"right button", "press right\nrelease\n"},
              {"click outside", "click 20 20\n"},
              {"A in a list", "key A\n"}};
  for (const auto& way : ways) {
    // The user enters SUB before leaving, so a cancel that restored the old directory would show
    // up in left.txt. The second opening shows that the next dialog starts there too.
    run(std::string("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-V\nkey Enter\n") + way.leave +
        "dump left.txt\nkey D\nkey L\ndump again.txt\nkey Esc\n");
    auto left = dump("left.txt");
    EXPECT_EQ(left["currentDirectory"], "E:\\SUB") << way.name;
    // Buttons, keys and clicks must all end in the same pending command, whichever way was taken.
    EXPECT_EQ(left["pendingCommand"], "27") << way.name;
    EXPECT_EQ(dump("again.txt")["currentDirectory"], "E:\\SUB") << way.name;
  }
}

TEST_F(FileDialog, HelpShowsItsPageAndTheDialogComesBack) {
  const struct {
    const char* open;
    const char* page;
  } modes[] = {{"key D\nkey L\n", "14"}, {"key B\nkey A\nkey Esc\nkey D\nkey S\n", "9"}};
  for (const auto& m : modes) {
    // The first Esc closes only the help page: back.txt is taken between the two, with the page
    // gone and the dialog still waiting for its own Esc.
    run(std::string(m.open) + "key F1\ndump help.txt\nkey Esc\ndump back.txt\nkey Esc\ndump closed.txt\n");
    EXPECT_EQ(dump("help.txt")["helpPage"], m.page);
    EXPECT_EQ(dump("back.txt")["helpPage"], "0");
    EXPECT_EQ(dump("back.txt")["helpTopic"], "1");
    EXPECT_EQ(dump("closed.txt")["pendingCommand"], "27");
    // Here one press of the right button, with no Esc, must leave neither a help page nor any
    // command but the cancel.
    run(std::string(m.open) + "click 563 369\npress right\nrelease\ndump cancelled.txt\n");
    EXPECT_EQ(dump("cancelled.txt")["pendingCommand"], "27") << m.page;
    EXPECT_EQ(dump("cancelled.txt")["helpPage"], "0") << m.page;
  }
}

TEST_F(FileDialog, AnExistingFileIsOverwrittenOnlyWhenTheUserSaysSo) {
  const std::string old = "an old file";
  for (const char* answer : {"key Esc\nkey Esc\n", "key Enter\n"}) {
    // Written anew on each pass, so that both answers start from the same old file.
    dir_.write("e/BILD.SPW", old);
    auto result = run(compute('A') + saveAs("BILD", false) + answer);
    EXPECT_EQ(
        notices(result.out),
        std::vector<std::string>{"Hinweis|Datei 'BILD.SPW' bereits vorhanden !|Alte Datei überschreiben ?"});
    const bool kept = std::string(answer) != "key Enter\n";
    // Works in both directions: after a refusal the old bytes must still be there, after Enter
    // they must have changed.
    EXPECT_EQ(readE("BILD.SPW") == old, kept) << answer;
  }
  // A file the mask hides is asked about as well.
  setConfigLine("ERWEITERUNG", "SPW");
  dir_.write("e/BILD.PCX", old);
  auto result = run(compute('A') + saveAs("BILD.PCX", true) + "key Esc\nkey Esc\n");
  EXPECT_EQ(
      notices(result.out),
      std::vector<std::string>{"Hinweis|Datei 'BILD.PCX' bereits vorhanden !|Alte Datei überschreiben ?"});
  EXPECT_EQ(readE("BILD.PCX"), old);
}

TEST_F(FileDialog, AnSpwSaveNeedsRoomForTheWholeScreen) {
  // 639 * 479 + 842 + 4095 = 311018 bytes at 640 x 480.
  for (int free : {311017, 311018}) {
    // A file left in place would bring up the overwrite question and spoil the list of notices.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(e("ENG.SPW"));
    // The limit depends on the resolution, so the script switches to 640 x 480 before it computes.
    // The free space is set just before the save.
    auto result = run("key A\nkey 6\n" + compute('A') + "fs free E " + std::to_string(free) + "\n" +
                      saveAs("ENG", false) + "key Enter\nkey Esc\nkey Esc\n");
    // One byte too few is refused and leaves no file behind; exactly the needed number is enough.
    if (free == 311017) {
      EXPECT_EQ(
          notices(result.out),
          std::vector<std::string>{"Fehler|Auf Laufwerk E ist nicht mehr|genug Speicherplatz vorhanden !"});
      EXPECT_FALSE(dir_.exists("e/ENG.SPW"));
    } else {
      EXPECT_TRUE(notices(result.out).empty());
      EXPECT_TRUE(dir_.exists("e/ENG.SPW"));
    }
  }
}

TEST_F(FileDialog, DrivesAndPathsThatDoNotWork) {
  const struct {
    const char* name;
    // Runs between the two dumps. A closing Esc turns down the question, while "ready on retry"
    // makes the drive ready first and then accepts it.
    std::string steps;
    std::vector<std::string> notices;
  } cases[] = {
      {"drive not ready",
       "key D\nkey L\nfs notready E\nkey Alt-L\nkey E\nkey Esc\n",
       {"Fehler|Laufwerk E ist nicht bereit !|Neu versuchen ?"}},
      {"ready on retry",
       "key D\nkey L\nfs notready E\nkey Alt-L\nkey E\nfs ready E\nkey Enter\n",
       {"Fehler|Laufwerk E ist nicht bereit !|Neu versuchen ?"}},
      {"no such drive",
       "key D\nkey L\nkey Alt-P\n" + typedPath("Q:\\BILD.SPW") + "key Esc\n",
       {"Fehler|Ungültige Laufwerksangabe !|Eingabe korrigieren ?"}},
      {"no such path",
       "key D\nkey L\nkey Alt-P\n" + typedPath("E:\\NICHT\\BILD.SPW") + "key Esc\n",
       {"Fehler|Ungültige Pfadangabe !|Eingabe korrigieren ?"}},
      {"no drive typed",
       "key D\nkey L\nkey Alt-P\n" + typedPath("BILD.SPW") + "key Esc\n",
       {"Fehler|Fehlerhafte oder fehlende Laufwerks-|angabe !  Eingabe korrigieren ?"}},
      {"no such file",
       "key D\nkey L\nkey Alt-P\n" + typedPath("E:\\FEHLT") + "key Esc\n",
       {"Fehler|Datei 'FEHLT.SPW' nicht vorhanden !|Eingabe korrigieren ?"}},
  };
  for (const auto& c : cases) {
    auto result = run("dump start.txt\n" + c.steps + "dump after.txt\nkey Esc\nkey Esc\n");
    EXPECT_EQ(notices(result.out), c.notices) << c.name;
    // A typed directory that exists is entered even when the file is missing.
    const bool moved = std::string(c.name) == "ready on retry" || std::string(c.name) == "no such file";
    // The drive changes only when the directory is accepted as well: E:\NICHT fails although E:
    // itself is there, so the drive from the start must remain.
    EXPECT_EQ(dump("after.txt")["currentDrive"], moved ? "E" : dump("start.txt")["currentDrive"]) << c.name;
  }
}

TEST_F(FileDialog, ADeepDirectoryShowsItsTailAndStillTakesTheName) {
  std::filesystem::create_directories(e("AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE"));
  // Down the directory list: at the root the one entry, below it "\", ".."
  // and the next one.
  std::string steps = "key D\nkey S\nkey Alt-L\nkey E\nkey Alt-V\nkey Enter\n";
  // Entering a subdirectory selects "..", so one Down reaches the next directory. The Enter before
  // the loop opens the first level and the four passes the rest, five in all.
  for (int level = 0; level < 4; ++level) steps += "key Down\nkey Enter\n";
  // The path with its last backslash has 3 + 5 * 9 = 48 characters, more than the 42 columns of
  // the name field. End puts the cursor behind all of it, so BILD must be added to the full path
  // and not to the visible part.
  auto result = run(compute('A') + steps + "key Alt-P\nkey End\ntype BILD\nkey Enter\ndump d.txt\n");
  EXPECT_TRUE(notices(result.out).empty());
  EXPECT_TRUE(dir_.exists("e/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/BILD.SPW"));
  EXPECT_EQ(dump("d.txt")["currentDirectory"], "E:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE");
}

TEST_F(FileDialog, LongHostNamesAreReachedThroughTheirShortNames) {
  toolFile("Mein langes Bild.spw", {"--preset", "F", "--size", "800"});
  run("mouse 799 599\n" + loadFrom("MEINLA~1.SPW") + "dump loaded.txt\n");
  EXPECT_EQ(dump("loaded.txt")["picturePresent"], "1");
  EXPECT_EQ(dump("loaded.txt")["formula"], "2");

  // The short name is typed in lower case and without its extension, yet must find the long host
  // file. The one notice is the overwrite question, which Enter accepts.
  auto result = run(compute('A') + saveAs("meinla~1", false) + "key Enter\n");
  EXPECT_EQ(notices(result.out).size(), 1u);
  toolFile("TOOL.SPW", {"--preset", "A", "--size", "800"});
  // Comparing with a file the tool made from the same preset and size proves that the long-named
  // file got the new picture.
  EXPECT_TRUE(readE("Mein langes Bild.spw") == readE("TOOL.SPW")) << "the host name is kept";
  EXPECT_FALSE(dir_.exists("e/MEINLA~1.SPW"));
}

TEST_F(FileDialog, APictureOfAnotherResolution) {
  toolFile("S640.SPW", {"--preset", "A", "--size", "640"});
  toolFile("S1024.PCX", {"--preset", "A", "--size", "1024"});
  // A bar separates the lines of a notice. The blanks before it belong to the text and are
  // compared too.
  const std::string question =
      "Hinweis|Die Auflösung von 'S640.SPW' ist 640x480.     |Soll die Bildschirmauflösung angepaßt werden?";
  auto yes = run(loadFrom("S640.SPW") + "key J\ndump d.txt\n");
  EXPECT_EQ(notices(yes.out), std::vector<std::string>{question});
  EXPECT_EQ(dump("d.txt")["width"], "640");
  EXPECT_EQ(dump("d.txt")["picturePresent"], "1");

  // N refuses the change of resolution, and a picture larger than the screen then cannot be loaded
  // at all. Enter closes that error box.
  auto larger = run(loadFrom("S1024.PCX") + "key N\nkey Enter\ndump d.txt\n");
  const std::vector<std::string> impossible = {
      "Hinweis|Die Auflösung von 'S1024.PCX' ist 1024x768.   |Soll die Bildschirmauflösung angepaßt werden?",
      "Fehler|Laden von 'S1024.PCX' unmöglich, da die       |Auflösung größer ist als die des Bildschirms."};
  EXPECT_EQ(notices(larger.out), impossible);
  EXPECT_EQ(dump("d.txt")["picturePresent"], "0");

  // Without a driver for 1024x768 the question is pointless, so only the error may appear. The
  // setting stays in the configuration file, hence this case comes last.
  setConfigLine("DriverNr1024x768", "0");
  auto noDriver = run(loadFrom("S1024.PCX") + "key Enter\ndump d.txt\n");
  EXPECT_EQ(notices(noDriver.out), std::vector<std::string>{impossible[1]});
}

TEST_F(FileDialog, ASmallerPictureIsPlacedWhereTheUserWantsIt) {
  toolFile("S640.SPW", {"--preset", "A", "--size", "640"});
  const IndexedImage picture = toolPicture({"--preset", "A", "--size", "640"});
  const struct {
    const char* name;
    std::string moves;
    // Centred means (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144; the far edges are 1024 - 640
    // = 384 and 768 - 480 = 288. The 120 key presses are meant to overshoot, so the picture must
    // stop at the edge.
    int x, y;
  } places[] = {{"centred", "", 192, 144},
                {"flush right", repeat("key Right\n", 120), 384, 144},
                {"flush bottom", repeat("key Down\n", 120), 192, 288}};
  for (const auto& p : places) {
    // The mouse goes to the bottom left corner before the shot, which no placement covers, so the
    // pointer cannot count as a difference.
    run("key A\nkey 1\n" + loadFrom("S640.SPW") + "key N\n" + p.moves +
        "key Enter\nmouse 0 767\nshot placed.png\ndump d.txt\n");
    IndexedImage placed = shot("placed.png");
    // Stops the test before a narrower shot is indexed outside its pixels.
    ASSERT_EQ(placed.width, 1024);
    EXPECT_EQ(differencesAt(placed, picture, p.x, p.y), 0) << p.name;
    EXPECT_EQ(dump("d.txt")["nextLine"], "0") << p.name;
  }
}

TEST_F(FileDialog, TheBackgroundAroundAPlacedPicture) {
  toolFile("S640.SPW", {"--preset", "A", "--size", "640"});
  // Mode 0 clears everything, 1 draws a black frame of two pixels, 2 keeps
  // the old screen.
  const struct {
    const char* key;
    int mode;
  } modes[] = {{"Alt-H", 0}, {"Alt-M", 1}, {"Alt-O", 2}};
  for (const auto& m : modes) {
    run("key A\nkey 1\n" + compute('S') + "mouse 0 767\nshot before.png\n" + loadFrom("S640.SPW") +
        "key N\nkey " + m.key + "\nkey Enter\nmouse 0 767\nshot placed.png\ndump d.txt\n");
    IndexedImage before = shot("before.png"), placed = shot("placed.png");
    auto at = [](const IndexedImage& image, int x, int y) {
      return image.pixels[static_cast<size_t>(y) * 1024 + x];
    };
    EXPECT_EQ(dump("d.txt")["smallPictureLoadMode"], std::to_string(m.mode));
    // The picture starts at x = 192, so 191 and 190 are the two frame pixels, 189 is the first one
    // beyond the frame and (100, 700) lies far away. Only mode 0 may clear the last two.
    EXPECT_EQ(at(placed, 191, 300), m.mode == 2 ? at(before, 191, 300) : 0) << m.mode;
    EXPECT_EQ(at(placed, 190, 300), m.mode == 2 ? at(before, 190, 300) : 0) << m.mode;
    EXPECT_EQ(at(placed, 189, 300), m.mode == 0 ? 0 : at(before, 189, 300)) << m.mode;
    EXPECT_EQ(at(placed, 100, 700), m.mode == 0 ? 0 : at(before, 100, 700)) << m.mode;
  }
}

TEST_F(FileDialog, TheMaskStaysForTheNextDialog) {
  dir_.write("e/A.SPW", "x");
  dir_.write("e/B.PCX", "x");
  // The first dialog is left with Esc, so the mask must outlive a cancel. Typed in lower case, it
  // comes back as PCX.
  run("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-M\nkey Backspace\ntype pcx\nkey Enter\nkey Esc\n"
      "key D\nkey L\nkey Alt-L\nkey E\nkey Alt-D\ndump d.txt\nkey Esc\n");
  auto d = dump("d.txt");
  EXPECT_EQ(d["defaultExtension"], "PCX");
  // Without the mask A.SPW would stand first in the list and be the working name.
  EXPECT_EQ(d["workFileName"], "B.PCX") << "only the files of the mask are listed";
}

TEST_F(FileDialog, TheArrowsOfTheDriveBarSkipDrivesWithoutAButton) {
  const struct {
    const char* keys;
    const char* drive;
    size_t notices;
  } cases[] = {
      {"key Left\n", "D", 0},                               // E: to D:
      {"key Left\nkey Left\n", "C", 0},                     // and on to C:
      {"key Right\n", "E", 0},                              // nothing right of E: has a button
      {"key Left\nkey Left\nkey Left\nkey Esc\n", "C", 1},  // B: is never ready
  };
  for (const auto& c : cases) {
    // D: mapped too, so that the test does not depend on a home directory.
    std::filesystem::create_directories(dir_.file("d"));
    // Calls drive directly to give its own drive mappings. In the last case the third Left meets
    // B:, whose error box Esc closes, and the drive stays C.
    auto result = drive(std::string("key D\nkey L\nkey Alt-L\nkey E\n") + c.keys + "dump d.txt\nkey Esc\n",
                        SPWDRIVE87_PATH, {"--drive", "E=" + e(), "--drive", "D=" + dir_.file("d")});
    EXPECT_EQ(dump("d.txt")["currentDrive"], c.drive) << c.keys;
    EXPECT_EQ(notices(result.out).size(), c.notices) << c.keys;
  }
}

}  // namespace
}  // namespace spw
