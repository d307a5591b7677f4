// F12 through the scripted driver: the screen without the mouse arrow as a
// paletted PNG in the user's pictures directory, with the picture's
// parameters, named by the second; the key reaches neither the queue nor the
// computation; a missing directory gives one error beep and no file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

namespace fs = std::filesystem;

// Gives each test a home and a configuration directory below dir_, and hands them to the driven
// program through its environment, so that screenshots land where the test can count them. The
// helpers count PNG files and tones and read the pictures back.
class ScreenshotKey : public testing::ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    fs::create_directories(home());
    fs::create_directories(configHome());
  }
  std::string home() const { return dir_.file("home"); }
  std::string configHome() const { return dir_.file("config"); }
  std::vector<std::string> environment() const {
    return {"HOME=" + home(), "XDG_CONFIG_HOME=" + configHome(), "XDG_PICTURES_DIR"};
  }
  // $HOME is written into the file literally, so the program has to expand it itself. The lines
  // around picturesLine make it pick the right entry out of several.
  void userDirs(const std::string& picturesLine) const {
    dir_.write(
        "config/user-dirs.dirs",
        "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + picturesLine + "\n");
  }
  // The PNG files directly in a directory, by name.
  static std::vector<std::string> pngsIn(const std::string& directory) {
    std::vector<std::string> names;
    // A directory that does not exist counts as empty; directory_iterator would throw on it.
    if (!fs::is_directory(directory)) return names;
    for (const auto& entry : fs::directory_iterator(directory))
      if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }
  static int tones(const std::string& out, const std::string& hz) {
    int n = 0;
    // The space after hz keeps a search for 120 from also counting a tone of 1200.
    for (size_t at = out.find("tone " + hz + " "); at != std::string::npos;
         at = out.find("tone " + hz + " ", at + 1))
      ++n;
    return n;
  }
  static IndexedImage read(const std::string& path) {
    IndexedImage image;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. After a failed read the test goes on with whatever image holds.
    EXPECT_TRUE(readIndexedPng(path, image, error)) << error;
    return image;
  }
  // The 10 by 16 pixels whose top left corner is the mouse position: for 400, 300 that is x
  // 400..409 and y 300..315.
  static bool inBlock(int x, int y, int left, int top) {
    return x >= left && x < left + 10 && y >= top && y < top + 16;
  }
};

// spiralwerk-YYYYMMDD-HHMMSS.png or with -N before the extension.
bool isShotName(const std::string& name) {
  const std::string prefix = "spiralwerk-";
  // 19 is the 15 characters of the stamp plus the 4 of ".png". The size check also keeps the
  // substr calls below within the name.
  if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 19) return false;
  const std::string stamp = name.substr(prefix.size(), 15), rest = name.substr(prefix.size() + 15);
  // Position 8 is the dash between date and time, the others must be digits. The cast is needed
  // because isdigit is undefined for negative char values.
  for (size_t i = 0; i < stamp.size(); ++i)
    if (i == 8 ? stamp[i] != '-' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  if (rest == ".png") return true;
  // Six characters is the shortest numbered ending, "-2.png". This leaves number with at least one
  // character, so number[0] exists.
  if (rest.size() < 6 || rest[0] != '-' || rest.compare(rest.size() - 4, 4, ".png") != 0) return false;
  const std::string number = rest.substr(1, rest.size() - 5);
  return number.find_first_not_of("0123456789") == std::string::npos && number[0] >= '2';
}

// Compares the F12 file with two shots by the driver: arrow.png, taken just before the key with
// the arrow in place, and moved.png, taken after the arrow has left. Together they give the
// arrow-free screen that the file must hold.
TEST_F(ScreenshotKey, WritesTheScreenWithoutTheArrowAndThePicturesParameters) {
  userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  fs::create_directories(home() + "/Bilder");
  // The arrow rests over the computed picture while F12 is pressed; then it
  // moves far away, so the second shot shows what it covered.
  auto result = drive(
      "key B\nkey B\nmouse 400 300\nwait 50\nshot arrow.png\nkey F12\nmouse 700 550\nwait 50\n"
      "shot moved.png\ndump picture.txt\n",
      SPWDRIVE87_PATH, {}, environment());
  const auto names = pngsIn(home() + "/Bilder");
  // Fatal, since names[0] is used from here on.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(isShotName(names[0])) << names[0];
  EXPECT_EQ(tones(result.out, "1200"), 1) << "the confirming tone";
  EXPECT_EQ(beeps(result.out), 0);

  const IndexedImage key = read(home() + "/Bilder/" + names[0]);
  const IndexedImage arrow = shot("arrow.png"), moved = shot("moved.png");
  // Sizes must agree before the loop, which uses one index for the pixels of all the images.
  ASSERT_EQ(key.width, arrow.width);
  ASSERT_EQ(key.height, arrow.height);
  // The pixels compared below are palette indices, so they stand for the same colours only if the
  // palettes match.
  EXPECT_EQ(key.palette, arrow.palette);
  int differing = 0, arrowPixels = 0;
  for (int y = 0; y < key.height; ++y)
    for (int x = 0; x < key.width; ++x) {
      const size_t i = static_cast<size_t>(y) * key.width + x;
      // Outside the arrow's block the screen of that moment, inside it what
      // the arrow hid.
      const uint8_t expected = inBlock(x, y, 400, 300) ? moved.pixels[i] : arrow.pixels[i];
      differing += key.pixels[i] != expected;
      // Counts pixels the arrow really changed. Without at least one, the comparison would also
      // pass if no arrow had been drawn.
      arrowPixels += inBlock(x, y, 400, 300) && arrow.pixels[i] != moved.pixels[i];
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(arrowPixels, 0) << "the arrow was on the screen when the key came";

  auto params = dump("picture.txt");
  std::map<std::string, std::string> texts;
  for (const PngText& text : key.texts) texts[text.key] = text.value;
  // A parameter missing from the PNG reads as an empty string from the map and so fails against
  // the dumped value.
  for (const char* name : {"x1", "x2", "y1", "y2", "iterLimit", "depth", "formula", "nextLine", "scheme"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(texts["Spiralwerk-" + std::string(name)], params[name]);
  }
}

// Runs the same keys twice, first without F12 as the yardstick and then with it, so that any
// effect of the key on the dialog or on the screen beneath it shows as a difference between the
// two closed.png shots.
TEST_F(ScreenshotKey, WorksInADialogAndLeavesItAsItWas) {
  fs::create_directories(home() + "/Pictures");
  // Esc closing the dialog, without F12 first.
  drive("mouse 0 0\nkey B\nkey P\nwait 50\nkey Esc\nshot closed.png\n", SPWDRIVE87_PATH, {}, environment());
  // Read before the second run, which writes a shot of the same name.
  const IndexedImage plainClosed = shot("closed.png");
  // The first run must leave no PNG, or names[0] below might not be the one F12 wrote.
  ASSERT_TRUE(pngsIn(home() + "/Pictures").empty());
  // The parameter dialog, the arrow parked in the corner outside it; F12,
  // then Esc closes the dialog as without it.
  drive("mouse 0 0\nkey B\nkey P\nwait 50\nshot dialog.png\nkey F12\nkey Esc\nshot closed.png\n",
        SPWDRIVE87_PATH, {}, environment());
  const auto names = pngsIn(home() + "/Pictures");
  ASSERT_EQ(names.size(), 1u);
  const IndexedImage key = read(home() + "/Pictures/" + names[0]);
  const IndexedImage dialog = shot("dialog.png"), closed = shot("closed.png");
  EXPECT_TRUE(closed.pixels == plainClosed.pixels) << "Esc after F12 closes the dialog as without it";
  // Makes sure Esc really closed the dialog; two shots with it still open would be equal as well.
  EXPECT_FALSE(closed.pixels == dialog.pixels);
  int differing = 0;
  for (int y = 0; y < key.height; ++y)
    for (int x = 0; x < key.width; ++x) {
      const size_t i = static_cast<size_t>(y) * key.width + x;
      // The arrow sits at 0, 0 and is in dialog.png but not in the F12 file, so its block is left
      // out.
      differing += !inBlock(x, y, 0, 0) && key.pixels[i] != dialog.pixels[i];
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(ScreenshotKey, TheChunksAreTheOnesTheToolWrites) {
  fs::create_directories(home() + "/Pictures");
  drive("key B\nkey B\nkey F12\n", SPWDRIVE87_PATH, {}, environment());
  const auto names = pngsIn(home() + "/Pictures");
  ASSERT_EQ(names.size(), 1u);
  const IndexedImage key = read(home() + "/Pictures/" + names[0]);
  // The record the program starts with, rendered by the tool.
  const IndexedImage tool =
      toolPicture({"--real", "87", "--rect", "-0.9", "2.3", "-1.2", "1.2", "--limit", "500", "--depth", "200",
                   "--formula", "1", "--scheme", "1", "--size", "800"});
  // Vectors of pairs instead of maps, so the order of the chunks and any repeated key count in the
  // comparison too.
  std::vector<std::pair<std::string, std::string>> keyTexts, toolTexts;
  for (const PngText& t : key.texts) keyTexts.emplace_back(t.key, t.value);
  for (const PngText& t : tool.texts) toolTexts.emplace_back(t.key, t.value);
  EXPECT_EQ(keyTexts, toolTexts);
}

// Bilder exists in every case, but only the first one names it in user-dirs.dirs. In the others
// the file must go to Pictures, or to the home directory itself if there is no Pictures.
TEST_F(ScreenshotKey, GoesToTheUsersPicturesDirectory) {
  struct Case {
    const char* name;
    const char* userDirsLine;  // nullptr: no user-dirs.dirs
    bool picturesThere;
    const char* expected;  // below the home directory
  } cases[] = {
      {"user-dirs.dirs with $HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", true, "Bilder"},
      {"no user-dirs.dirs, ~/Pictures there", nullptr, true, "Pictures"},
      {"no user-dirs.dirs, no ~/Pictures", nullptr, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case with empty directories, so that a PNG or a user-dirs.dirs from the case
    // before can't affect the counts.
    fs::remove_all(home());
    fs::remove_all(configHome());
    fs::create_directories(home() + "/Bilder");
    fs::create_directories(configHome());
    if (c.picturesThere) fs::create_directories(home() + "/Pictures");
    if (c.userDirsLine) userDirs(c.userDirsLine);
    auto result = drive("key F12\n", SPWDRIVE87_PATH, {}, environment());
    const std::string expected = std::string(c.expected).empty() ? home() : home() + "/" + c.expected;
    EXPECT_EQ(pngsIn(expected).size(), 1u);
    // pngsIn looks at one directory only; this recursive count finds a second copy anywhere else
    // below the home directory.
    size_t everywhere = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home()))
      everywhere += entry.path().extension() == ".png";
    EXPECT_EQ(everywhere, 1u) << "only where it belongs";
    EXPECT_EQ(beeps(result.out), 0);
  }
}

TEST_F(ScreenshotKey, ATakenNameGetsTheNextNumber) {
  fs::create_directories(home() + "/Pictures");
  // Every second the run may fall into is already taken once.
  const std::time_t now = std::time(nullptr);
  // Takes 61 names, from one second before now to 59 after it, because the second in which the
  // program handles the key isn't known beforehand. The stamps use local time, as the program's
  // names must for them to collide.
  for (std::time_t t = now - 1; t < now + 60; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    dir_.write("home/Pictures/spiralwerk-" + std::string(stamp) + ".png", "kept");
  }
  const size_t before = pngsIn(home() + "/Pictures").size();
  drive("key F12\n", SPWDRIVE87_PATH, {}, environment());
  const auto names = pngsIn(home() + "/Pictures");
  ASSERT_EQ(names.size(), before + 1);
  int numbered = 0;
  for (const std::string& name : names) {
    EXPECT_TRUE(isShotName(name)) << name;
    // The size check keeps name.size() - 6 from wrapping around. A plain name can't match, as six
    // digits of time stand before its ".png".
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "-2.png") == 0) {
      ++numbered;
      // The placeholders hold the text "kept", so a readable image 800 wide shows that this is the
      // file the program wrote.
      EXPECT_EQ(read(home() + "/Pictures/" + name).width, 800);
    } else {
      EXPECT_EQ(dir_.read("home/Pictures/" + name), "kept") << "a taken name is never written over";
    }
  }
  EXPECT_EQ(numbered, 1);
}

TEST_F(ScreenshotKey, DuringAComputationNeitherStopsNorChangesIt) {
  fs::create_directories(home() + "/Pictures");
  // The same computation, once with F12 at row 100 (where a key would stop it).
  const std::string rest = "key B\nkey A\ndump done.txt\nshot done.png\n";
  drive(rest, SPWDRIVE87_PATH, {}, environment());
  auto plainDone = dump("done.txt");
  const IndexedImage plainShot = shot("done.png");
  ASSERT_TRUE(pngsIn(home() + "/Pictures").empty());

  auto result = drive("interrupt 100 F12\n" + rest, SPWDRIVE87_PATH, {}, environment());
  auto done = dump("done.txt");
  // nextLine is 0 after a full run; a computation stopped by the key would have left the row to go
  // on with.
  EXPECT_EQ(done["nextLine"], "0") << "the computation ran to its end";
  // These two entries are taken out on both sides; everything else in the dumps has to be equal.
  plainDone.erase("currentDirectory");
  done.erase("currentDirectory");
  plainDone.erase("clock");
  done.erase("clock");
  EXPECT_EQ(done, plainDone);
  EXPECT_TRUE(shot("done.png").pixels == plainShot.pixels);
  const auto names = pngsIn(home() + "/Pictures");
  ASSERT_EQ(names.size(), 1u);
  const IndexedImage key = read(home() + "/Pictures/" + names[0]);
  // The symmetric first preset at 800x600: rows 0..100 and their mirrors
  // were there when the key came.
  EXPECT_EQ(count(key, 0, 101, 799, 498, 0), 800 * 398) << "taken during the computation";
  EXPECT_EQ(tones(result.out, "1200"), 1);
}

TEST_F(ScreenshotKey, AMissingDirectoryGivesOneErrorBeepAndNoFile) {
  // Names a directory the test never creates. The program must neither create it nor fall back to
  // another place.
  userDirs("XDG_PICTURES_DIR=\"$HOME/Verschwunden\"");
  auto result = drive("key F12\nshot after.png\n", SPWDRIVE87_PATH, {}, environment());
  EXPECT_EQ(beeps(result.out), 1);
  EXPECT_EQ(tones(result.out, "1200"), 0);
  EXPECT_FALSE(fs::exists(home() + "/Verschwunden"));
  size_t files = 0;
  // Counts regular files at any depth, so a partly written or temporary file would show up as well
  // as a finished PNG.
  for (const auto& entry : fs::recursive_directory_iterator(home())) files += entry.is_regular_file();
  EXPECT_EQ(files, 0u) << "nothing left behind";
}

TEST_F(ScreenshotKey, APlaceThatIsNoDirectoryGivesOneErrorBeepAndIsLeftAlone) {
  dir_.write("home/Bilder", "a file, not a directory");
  userDirs("XDG_PICTURES_DIR=\"$HOME/Bilder\"");
  // The configured path exists but is a plain file, so a check for existence alone would not be
  // enough to catch it.
  auto result = drive("key F12\n", SPWDRIVE87_PATH, {}, environment());
  EXPECT_EQ(beeps(result.out), 1);
  EXPECT_EQ(tones(result.out, "1200"), 0);
  EXPECT_EQ(dir_.read("home/Bilder"), "a file, not a directory");
  // One entry directly in the home directory, which is Bilder itself: nothing was written beside
  // it.
  EXPECT_EQ(std::distance(fs::directory_iterator(home()), fs::directory_iterator()), 1);
}

TEST_F(ScreenshotKey, AnUnwritableDirectoryGivesOneErrorBeepAndNoFile) {
  // Permission bits don't hold root back, so the write would succeed and the test would have
  // nothing to show.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into every directory";
  fs::create_directories(home() + "/Pictures");
  // Read and execute let the program list and enter the directory, so what fails is creating a
  // file in it.
  fs::permissions(home() + "/Pictures", fs::perms::owner_read | fs::perms::owner_exec);
  auto result = drive("key F12\n", SPWDRIVE87_PATH, {}, environment());
  // Write permission comes back before the checks, because entries can't be removed from a
  // directory without it.
  fs::permissions(home() + "/Pictures", fs::perms::owner_all);
  EXPECT_EQ(beeps(result.out), 1);
  EXPECT_TRUE(fs::is_empty(home() + "/Pictures"));
}

}  // namespace
}  // namespace spw
