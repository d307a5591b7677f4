// What spwtool says when something goes wrong: one English line on standard
// error naming the file and the reason, and an exit code that tells a fault
// (1) from wrong usage (2), as its --help writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::ProcessResult;
using testing::runProcess;
using testing::TempDir;
using Args = std::vector<std::string>;

// Prepares one good picture and several unusable files before each test, so that a case needs just
// names. A fatal failure in SetUp keeps the test body from running.
class SpwtoolMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because cut.spw below is made from this picture.
    ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--depth", "2", "-o", path("a.spw")}).exitCode, 0);
    dir_.write("text.spw", "Dies ist kein Bild.\n");
    // 300 bytes keep the signature, so the file is recognised as a picture and then reported as
    // cut short, unlike text.spw, which is no picture at all.
    dir_.write("cut.spw", dir_.read("a.spw").substr(0, 300));
    // The first letter, H, is hexadecimal 48, which is the byte that printview names in its
    // complaint about byte 0.
    dir_.write("noise.prn", "Hallo");
    // A directory can be opened for reading on Linux but not read, which leads to the message
    // "cannot read" instead of "cannot open".
    std::filesystem::create_directory(path("folder.spw"));
    // On Linux each write to /dev/full fails with "No space left on device", so a full disk can be
    // tested without filling one. The link gives it an extension that the tool accepts as output.
    std::filesystem::create_symlink("/dev/full", path("full.spw"));
  }
  std::string path(const std::string& name) const { return dir_.file(name); }
  // Puts the full path in single quotes, the form in which the messages name a file.
  std::string quoted(const std::string& name) const { return "'" + path(name) + "'"; }

  // Every message of the tool: one line, English (plain ASCII, none of the
  // program's German texts), from spwtool.
  static void expectOneEnglishLine(const std::string& err) {
    // One line break in total, together with the next check that it is the last character, means
    // exactly one complete line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(!err.empty() && err.back() == '\n') << err;
    EXPECT_TRUE(err.starts_with("spwtool")) << err;
    // Accepts the line break and the characters 32 to 126. A byte of a UTF-8 umlaut fails whether
    // char is signed or not: it is either negative or above 126.
    EXPECT_TRUE(std::all_of(err.begin(), err.end(), [](char c) {
      return c == '\n' || (c >= ' ' && c < 127);
    })) << err;
    // German text can be plain ASCII too, so some typical words are looked for as well.
    for (const char* german : {"kann", "nicht", "Fehler", "ist keine", "Datei"})
      EXPECT_EQ(err.find(german), std::string::npos) << err;
  }

  TempDir dir_;
};

TEST_F(SpwtoolMessages, AFaultIsOneLineNamingTheFileAndTheReasonWithExitCodeOne) {
  const std::string noFile = ": No such file or directory";
  // The expected lines leave out the leading "spwtool ", which the comparison adds. Missing
  // inputs, missing output directories and full disks each appear with more than one command,
  // since the wording must agree between them.
  const struct {
    const char* name;
    Args args;
    std::string line;
  } cases[] = {
      {"info of a missing file",
       {"info", path("none.spw")},
       "info: cannot open " + quoted("none.spw") + noFile},
      {"info of a directory",
       {"info", path("folder.spw")},
       "info: cannot read " + quoted("folder.spw") + ": Is a directory"},
      {"info of a text",
       {"info", path("text.spw")},
       "info: " + quoted("text.spw") + " is not a Spiralwerk picture (neither SPW nor PCX)"},
      {"info of a cut picture",
       {"info", path("cut.spw")},
       "info: " + quoted("cut.spw") + " is not a readable Spiralwerk picture (cut short or damaged)"},
      {"convert from a missing file",
       {"convert", path("none.spw"), path("out.png")},
       "convert: cannot open " + quoted("none.spw") + noFile},
      {"convert into a missing directory as PNG",
       {"convert", path("a.spw"), path("no/out.png")},
       "convert: cannot create " + quoted("no/out.png") + noFile},
      {"convert into a missing directory as PCX",
       {"convert", path("a.spw"), path("no/out.pcx")},
       "convert: cannot create " + quoted("no/out.pcx") + noFile},
      {"convert onto a full disk",
       {"convert", path("a.spw"), path("full.spw")},
       "convert: cannot write " + quoted("full.spw") + ": No space left on device"},
      {"render into a missing directory",
       {"render", "--depth", "1", "-o", path("no/out.spw")},
       "render: cannot create " + quoted("no/out.spw") + noFile},
      {"render onto a full disk",
       {"render", "--depth", "1", "-o", path("full.spw")},
       "render: cannot write " + quoted("full.spw") + ": No space left on device"},
      {"print of a missing picture",
       {"print", path("none.spw"), "--printer", "epson9", "-o", path("o.prn")},
       "print: cannot open " + quoted("none.spw") + noFile},
      {"print of a cut picture",
       {"print", path("cut.spw"), "--printer", "ibm24", "-o", path("o.prn")},
       "print: " + quoted("cut.spw") + " is not a readable Spiralwerk picture (cut short or damaged)"},
      {"print into a missing directory",
       {"print", path("a.spw"), "--printer", "epson24", "-o", path("no/o.prn")},
       "print: cannot write " + quoted("no/o.prn") + noFile},
      {"printview of a missing file",
       {"printview", path("none.prn"), "--printer", "epson9", "--list"},
       "printview: cannot open " + quoted("none.prn") + noFile},
      {"printview of a directory",
       {"printview", path("folder.spw"), "--printer", "epson9", "--list"},
       "printview: cannot read " + quoted("folder.spw") + ": Is a directory"},
      {"printview of no print stream",
       {"printview", path("noise.prn"), "--printer", "epson9", "-o", path("p.png")},
       "printview: " + quoted("noise.prn") +
           " is not a print stream of ours: byte 48 is none of our commands at byte 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProcessResult result = runProcess(SPWTOOL_PATH, c.args);
    EXPECT_EQ(result.exitCode, 1);
    // Compares the whole of standard error, so an additional line or a different path fails the
    // case.
    EXPECT_EQ(result.err, "spwtool " + c.line + "\n");
    expectOneEnglishLine(result.err);
  }
  // The print cases with a missing and a cut picture name o.prn, and the one with a bad print
  // stream names p.png; a failed command must not leave these behind.
  EXPECT_FALSE(dir_.exists("o.prn"));
  EXPECT_FALSE(dir_.exists("p.png"));
}

TEST_F(SpwtoolMessages, WrongUsageIsOneLineWithExitCodeTwo) {
  // Here the expected lines are complete, because without a valid command the message starts with
  // "spwtool:" and otherwise with the command name before the colon. The picture a.spw is valid,
  // so the fault lies in the arguments alone.
  const struct {
    Args args;
    std::string line;
  } cases[] = {
      {{}, "spwtool: no command given; spwtool --help lists them"},
      {{"paint"}, "spwtool: unknown command 'paint'; spwtool --help lists them"},
      {{"info"}, "spwtool info: give one file: spwtool info FILE"},
      {{"convert", path("a.spw")}, "spwtool convert: give two files: spwtool convert IN OUT"},
      {{"convert", path("a.spw"), path("out.gif")},
       "spwtool convert: the output file must end in .png, .spw or .pcx"},
      {{"render", "--frobnicate", "-o", path("x.png")}, "spwtool render: unknown option '--frobnicate'"},
      {{"render", "--scheme", "25", "-o", path("x.png")},
       "spwtool render: --scheme needs a number from 1 to 24"},
      {{"print", path("a.spw"), "--printer", "epson48", "-o", path("o.prn")},
       "spwtool print: --printer needs epson9, epson24, ibm9 or ibm24"},
      {{"print", path("a.spw"), "--frame", "9", "--printer", "epson9", "-o", path("o.prn")},
       "spwtool print: --frame needs a number from 0 to 8"},
      {{"printview", path("a.spw"), "--list"},
       "spwtool printview: give a print file, --printer and -o PAGE.png, -o PAGE.pdf or --list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const ProcessResult result = runProcess(SPWTOOL_PATH, c.args);
    // Exit code 2 lets a script tell a wrong call from a failed one, which gives 1.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, c.line + "\n");
    EXPECT_EQ(result.out, "");
    expectOneEnglishLine(result.err);
  }
  // Wrong arguments must be refused before an output file is created, even where the -o option
  // itself is in order.
  EXPECT_FALSE(dir_.exists("x.png"));
  EXPECT_FALSE(dir_.exists("o.prn"));
}

TEST_F(SpwtoolMessages, HelpListsTheCommandsAndTheExitCodes) {
  // Help may be asked for alone or after a command; both ways must show the commands of the whole
  // tool, so render --help also has to mention printview.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"render", "--help"}, Args{"print", "--help"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const ProcessResult result = runProcess(SPWTOOL_PATH, args);
    EXPECT_EQ(result.exitCode, 0);
    // Help that was asked for is a success and belongs on standard output, so standard error stays
    // empty.
    EXPECT_EQ(result.err, "");
    // Looks for fragments, which leaves the rest of the help text free to change.
    for (const char* text : {"spwtool render", "spwtool info FILE", "spwtool convert", "spwtool print IN",
                             "spwtool printview FILE", "Exit codes: 0 success, 1 failure", "2 wrong usage",
                             "standard error, one line each"})
      EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace spw
