// Where an installed program finds its configuration and writes it back:
// the driver placed in a temporary prefix beside the installed programs,
// with its own home and configuration directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "config/config_places.h"
#include "tests/support/installed_tree.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw::testing {
namespace {

namespace fs = std::filesystem;

// Chooses an Epson printer with 24 pins in the set-up dialog, dumps the state
// and leaves.
constexpr const char* kChooseEpson = "mouse 1000 1000\nkey D\nkey E\nkey P\nkey Enter\ndump state.txt\n";
// Asks for no change, so a run with this script has nothing to write back and can show what the
// last run left in the file.
constexpr const char* kJustDump = "dump state.txt\n";

// Cuts each line at its first ": ", so "printerType: E" becomes values["printerType"] = "E" and a
// value may itself contain the separator. Lines without it are skipped, and a repeated key keeps
// its last value.
std::map<std::string, std::string> dumpOf(const std::string& file) {
  std::map<std::string, std::string> values;
  const std::string text = readWholeFile(file);
  for (size_t start = 0; start < text.size();) {
    // find gives npos, the largest size_t, when the last line has no line end; min turns that into
    // the end of the text, and start then passes text.size() and ends the loop.
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (const size_t colon = line.find(": "); colon != std::string::npos)
      values[line.substr(0, colon)] = line.substr(colon + 2);
    start = end + 1;
  }
  return values;
}

// Each test runs on a fixture of its own, so the prefix, the home and the working directory start
// afresh. Within one test they stay, and later starts of the driver build on the files earlier
// ones left.
class ConfigPlacesProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = tree_.path("bin/spwdrive87");
    // The driver is copied into the prefix because the installed default is looked for relative to
    // the program's own directory; started from its build path it would not find this tree's share
    // directory.
    fs::copy_file(SPWDRIVE87_PATH, driver_);
    installedDefault_ = tree_.path("share/spiralwerk/SPIRWERK.CFG");
    original_ = readWholeFile(installedDefault_);
    // The tests edit copies of this text and TearDown compares against it. A fatal failure here
    // keeps the test body from running, though TearDown still runs.
    ASSERT_FALSE(original_.empty());
  }
  void TearDown() override {
    // Runs after every test, also a skipped one. A test that removes or replaces the default must
    // put a file back and set original_ to match, or it fails here.
    EXPECT_EQ(readWholeFile(installedDefault_), original_) << "the installed default is never changed";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tree_.path("share/spiralwerk")))
      names.push_back(entry.path().filename().string());
    // The exact list also catches a SPIRWERK.old or a temporary file left beside the default.
    EXPECT_EQ(names, std::vector<std::string>{"SPIRWERK.CFG"});
  }
  // The script is written into the working directory before each start, replacing the previous
  // one. The exit code is checked with EXPECT, as ASSERT cannot be used in a function that returns
  // a value, so the caller goes on with the result even after a failure.
  ProcessResult drive(const std::string& script, const std::vector<std::string>& environment) {
    work_.write("script.txt", script);
    ProcessResult result = runProcess(driver_, {"script.txt"}, work_.path(), environment);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return result;
  }
  // The quotes belong to the text searched for, so a bare "spirwerk.cfg" does not match a longer
  // path that ends in the same name.
  static std::string loading(const std::string& path) {
    return "Lade die Konfigurationsdatei :\"" + path + "\"";
  }
  static std::string updating(const std::string& path) {
    return "Aktualisiere die Konfigurationsdatei :\"" + path + "\"";
  }

  InstalledTree tree_;
  TempDir home_, work_;
  std::string driver_, installedDefault_, original_;
};

// The three starts depend on each other: the first creates the user's file, the second reads it,
// and the third finds a nearer file and must leave the user's alone.
TEST_F(ConfigPlacesProgram, TheInstalledDefaultFirstThenTheUsersOwnFile) {
  const std::string xdg = home_.file("xdg");
  const std::vector<std::string> environment = {"HOME=" + home_.path(), "XDG_CONFIG_HOME=" + xdg};
  const std::string userFile = xdg + "/spiralwerk/SPIRWERK.CFG";

  ProcessResult first = drive(kChooseEpson, environment);
  EXPECT_NE(first.out.find(loading(installedDefault_)), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(updating(userFile)), std::string::npos) << first.out;
  const std::string written = readWholeFile(userFile);
  EXPECT_NE(written.find("\r\n*Drucker=Epson24\r\n"), std::string::npos);
  // "Keiner" has 6 characters and "Epson24" 7, so the new file must be exactly one byte longer; a
  // line lost or added elsewhere would show in the size.
  EXPECT_EQ(written.size(), original_.size() - std::string("Keiner").size() + std::string("Epson24").size());
  // Both the configuration directory and its own are the user's alone.
  for (const std::string& directory : {xdg, xdg + "/spiralwerk"}) {
    struct stat info {};
    ASSERT_EQ(::stat(directory.c_str(), &info), 0) << directory;
    // The mask leaves the permission bits only, without the file type that st_mode also carries.
    // The test creates neither directory itself, so both modes come from the program.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << directory;
  }
  EXPECT_FALSE(fs::exists(xdg + "/spiralwerk/SPIRWERK.old")) << "there was no previous version";

  // The next start reads the user's file and has the printer chosen.
  ProcessResult second = drive(kJustDump, environment);
  EXPECT_NE(second.out.find(loading(userFile)), std::string::npos) << second.out;
  // Searches for the bare word, not for one path, so a rewrite of any file would be noticed.
  EXPECT_EQ(second.out.find("Aktualisiere"), std::string::npos) << "nothing changed";
  std::map<std::string, std::string> state = dumpOf(work_.file("state.txt"));
  // operator[] gives an empty string for a key the dump lacks, so a missing line fails the
  // comparison and does not throw.
  EXPECT_EQ(state["printerType"], "E");
  EXPECT_EQ(state["printer24Pin"], "1");

  // A file in the current directory still wins, and takes the rewrite.
  std::string own = original_;
  // Old and new text are both 7 characters long. The default must contain "*Rand=7": otherwise
  // find gives npos and replace throws.
  own.replace(own.find("*Rand=7"), 7, "*Rand=3");
  work_.write("spirwerk.cfg", own);
  // This file is made from the default and not from the user's rewritten one, so choosing the
  // Epson is again a change and causes a rewrite.
  ProcessResult third = drive(kChooseEpson, environment);
  EXPECT_NE(third.out.find(loading("spirwerk.cfg")), std::string::npos) << third.out;
  EXPECT_NE(third.out.find(updating("spirwerk.cfg")), std::string::npos) << third.out;
  EXPECT_NE(work_.read("spirwerk.cfg").find("\r\n*Rand=3\r\n"), std::string::npos);
  EXPECT_NE(work_.read("spirwerk.cfg").find("*Drucker=Epson24"), std::string::npos);
  // The backup follows the letters of the file that was found: spirwerk.cfg gives spirwerk.old.
  EXPECT_EQ(work_.read("spirwerk.old"), own);
  EXPECT_EQ(readWholeFile(userFile), written) << "the user's file stays as it was";
}

// Without an absolute XDG_CONFIG_HOME the user's directory is ~/.config/spiralwerk.
TEST_F(ConfigPlacesProgram, TheHomesConfigWhenTheVariableIsUnsetOrRelative) {
  const std::vector<std::vector<std::string>> environments = {
      {"HOME=" + home_.path(), "XDG_CONFIG_HOME"},
      {"HOME=" + home_.path(), "XDG_CONFIG_HOME=relative/config"},
      {"HOME=" + home_.path(), "XDG_CONFIG_HOME="},
  };
  const std::string userFile = home_.file(".config/spiralwerk/SPIRWERK.CFG");
  for (const std::vector<std::string>& environment : environments) {
    // A file left from the previous round would already name Epson24; the first start would then
    // change nothing and print no update line.
    fs::remove_all(home_.file(".config"));
    ProcessResult first = drive(kChooseEpson, environment);
    EXPECT_NE(first.out.find(updating(userFile)), std::string::npos) << environment[1] << "\n" << first.out;
    ProcessResult second = drive(kJustDump, environment);
    EXPECT_NE(second.out.find(loading(userFile)), std::string::npos) << environment[1] << "\n" << second.out;
    // The program runs in work_, so a relative value taken at its word would create its directory
    // there.
    EXPECT_FALSE(work_.exists("relative"));
  }
}

// A file in a directory the user cannot write is read, and its rewrite goes
// into the user's directory, the previous user file kept as SPIRWERK.old.
TEST_F(ConfigPlacesProgram, AFileInADirectoryThatCannotBeWrittenIsRewrittenIntoTheUsersOwn) {
  // Permission bits do not hold root back, so the directory would stay writable and the case could
  // not arise.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes every directory";
  const std::string xdg = home_.file("xdg");
  const std::vector<std::string> environment = {"HOME=" + home_.path(), "XDG_CONFIG_HOME=" + xdg};
  fs::create_directories(xdg + "/spiralwerk");
  const std::string userFile = xdg + "/spiralwerk/SPIRWERK.CFG";
  std::string previous = original_;
  previous.replace(previous.find("*Rand=7"), 7, "*Rand=9");
  // The user's file gets margin 7 while the one in the working directory has 9, so the result
  // shows which of them the rewrite started from.
  fs::copy_file(installedDefault_, userFile);
  work_.write("SPIRWERK.CFG", previous);
  fs::permissions(work_.path(), fs::perms::owner_read | fs::perms::owner_exec);
  ProcessResult run = drive(kChooseEpson, environment);
  // Write access comes back before the checks, so that a failing one cannot leave the directory
  // closed when it is to be removed.
  fs::permissions(work_.path(), fs::perms::owner_all);
  EXPECT_NE(run.out.find(updating(userFile)), std::string::npos) << run.out;
  EXPECT_NE(readWholeFile(userFile).find("\r\n*Rand=9\r\n"), std::string::npos);
  // The user's file was a plain copy of the default before the run, so its backup must equal the
  // default.
  EXPECT_EQ(readWholeFile(xdg + "/spiralwerk/SPIRWERK.old"), original_);
  EXPECT_EQ(work_.read("SPIRWERK.CFG"), previous);
}

TEST_F(ConfigPlacesProgram, TheNotFoundMessageNamesThePlacesSearched) {
  // With the last file gone every place is empty, and the message has to list them all.
  fs::remove(installedDefault_);
  const std::string xdg = home_.file("xdg");
  // The installed program itself: it ends before it opens a window.
  ProcessResult run = runProcess(tree_.path("bin/spirwk87"), {}, work_.path(),
                                 {"HOME=" + home_.path(), "XDG_CONFIG_HOME=" + xdg, "DISPLAY",
                                  "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
  // Puts a default back and reads it again, since TearDown expects the file to be there and equal
  // to original_.
  fs::copy_file(DEFAULT_CONFIG_PATH, installedDefault_);
  original_ = readWholeFile(installedDefault_);
  // Compares the whole output, so the order of the paths is fixed as well as their text. The
  // working directory is expected with its links resolved, the other places as they were given.
  EXPECT_EQ(run.out,
            "\nDie Konfigurationsdatei \"SPIRWERK.CFG\" konnte nicht gefunden werden !\n"
            "Bitte erstellen Sie eine Konfigurationsdatei und kopieren Sie diese in\n"
            "in das selbe Verzeichnis wie \"spirwk87\".\n"
            "Gesucht wurde in:\n"
            "  \"" +
                fs::canonical(work_.path()).string() +
                "/SPIRWERK.CFG\"\n"
                "  \"" +
                xdg +
                "/spiralwerk/SPIRWERK.CFG\"\n"
                "  \"" +
                tree_.path("bin/SPIRWERK.CFG") +
                "\"\n"
                "  \"" +
                installedDefault_ + "\"\n\n");
}

TEST(ConfigPlaces, TheUsersDirectoryAndTheSearchOrder) {
  struct Case {
    std::string xdg, home, expected;
  };
  // An absolute first value wins; an empty or relative one gives way to the home. A home of "/"
  // must not produce a double slash, and with neither value absolute the result is empty, meaning
  // no user directory.
  for (const Case& c : std::vector<Case>{{"/x/cfg", "/home/u", "/x/cfg/spiralwerk"},
                                         {"", "/home/u", "/home/u/.config/spiralwerk"},
                                         {"cfg", "/home/u", "/home/u/.config/spiralwerk"},
                                         {"", "/", "/.config/spiralwerk"},
                                         {"", "", ""},
                                         {"", "home", ""}})
    EXPECT_EQ(userConfigDirectory(c.xdg, c.home), c.expected) << c.xdg << " " << c.home;

  // Works on names alone and needs no such directories. The share path is taken from the program's
  // directory, so /opt/sw/bin with ../share/spiralwerk gives /opt/sw/share/spiralwerk.
  const std::vector<ConfigPlace> places =
      configPlaces("/home/u/.config/spiralwerk", "/opt/sw/bin", "../share/spiralwerk");
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0].kind, ConfigPlaceKind::Current);
  EXPECT_EQ(places[0].directory, ".");
  EXPECT_EQ(places[1].kind, ConfigPlaceKind::User);
  EXPECT_EQ(places[1].directory, "/home/u/.config/spiralwerk");
  EXPECT_EQ(places[2].kind, ConfigPlaceKind::Program);
  EXPECT_EQ(places[2].directory, "/opt/sw/bin");
  EXPECT_EQ(places[3].kind, ConfigPlaceKind::Installed);
  EXPECT_EQ(places[3].directory, "/opt/sw/share/spiralwerk");
  // With no user directory and no program directory a single place is left, as the relative share
  // path then has nothing to start from.
  EXPECT_EQ(configPlaces("", "", "../share/spiralwerk").size(), 1u);
}

}  // namespace
}  // namespace spw::testing
