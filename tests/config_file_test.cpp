// Reading and rewriting the configuration through the real files of a
// temporary directory.
#include "program/config_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "platform/dos_files.h"
#include "print/printer_settings.h"
#include "program/console.h"
#include "program/current_picture.h"
#include "tests/support/attached_system.h"
#include "tests/support/temp_dir.h"
#include "ui/early_end.h"

namespace spw {
namespace {

using testing::TempDir;

// Runs readConfig() and updateConfig() on real files in a temporary directory and checks the
// records, the console text and the exact names and bytes left on disk. A test writes a file,
// reads it into the program's records, changes a printer setting and then lets the update decide
// whether to rewrite. Reading has to come first, because the update works with the file name and
// the settings found there. Failing updates run in a forked child, while the parent inspects the
// directory they share.
const std::string kFile =
    "; Kommentar bleibt\r\n"
    "SPIRWERK.CFG=1.5\r\n"
    "DriverNr640x480=1\r\nDriverNr800x600=2\r\nDriverNr1024x768=3\r\n"
    "STARTAUFL=640\r\n"
    "FarbMode=14\r\nFunktion=2\r\nUserFarbe_B=20\r\n"
    "*Drucker=epson24\r\n"
    "*Anschluss=2\r\n"
    "LPT1NETZ=1\r\n"
    "*Rand=3\r\n"
    "; *Rahmen fehlt\r\n"
    "Fremde Zeile = \x84\x94\x81\n";

// Runs a test inside its own directory, as the program runs in its own.
class ConfigFile : public ::testing::Test {
 protected:
  // A failed ASSERT_TRUE here skips the test body, so no test touches configuration files in the
  // directory it was started from.
  void SetUp() override {
    before_ = currentDirectory();
    ASSERT_TRUE(changeDirectory(dir_.path()));
    program.printerSettings = PrinterSettings{};
    system_.ui.appConfig = AppConfig{};
    program.pictureParams = defaultPictureParams<Real>();
  }
  // Runs before the members are destroyed, so the process has left the temporary directory by the
  // time dir_ goes away.
  void TearDown() override { changeDirectory(before_); }

  // Reads the file as the start-up does; returns what it printed.
  std::string readQuietly() {
    ::testing::internal::CaptureStdout();
    readConfig(program);
    return ::testing::internal::GetCapturedStdout();
  }
  std::string updateQuietly() {
    ::testing::internal::CaptureStdout();
    updateConfig(program);
    return ::testing::internal::GetCapturedStdout();
  }
  // Sets a time far in the past, so that even a rewrite within the same second would show. The
  // time is read back from the file system, so the later comparison uses what was really stored.
  static time_t ageFile(const std::string& path) {
    utimbuf old{1000000000, 1000000000};
    utime(path.c_str(), &old);
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mtime;
  }

  testing::AttachedSystem system_;
  // Built from system_.ui, so it must stay declared after system_.
  ProgramState program{system_.ui};
  TempDir dir_;
  std::string before_;
};

TEST_F(ConfigFile, ReadingFillsTheRecords) {
  dir_.write("SPIRWERK.CFG", kFile);
  EXPECT_EQ(readQuietly(), "\nLade die Konfigurationsdatei :\"SPIRWERK.CFG\"\n\n");
  EXPECT_EQ(system_.ui.appConfig.configPath, "SPIRWERK.CFG");
  EXPECT_EQ(system_.ui.appConfig.startResolution, 640);
  // STARTAUFL=640 selects the DriverNr640x480 line; 2 or 3 would belong to another resolution.
  EXPECT_EQ(system_.ui.appConfig.driverNr, 1);
  EXPECT_EQ(system_.ui.appConfig.userColourB, 20);
  EXPECT_EQ(program.pictureParams.scheme, 14);
  EXPECT_EQ(program.pictureParams.formula, 2);
  EXPECT_EQ(program.printerSettings.printerType, 'E');
  EXPECT_TRUE(program.printerSettings.printer24Pin);
  EXPECT_EQ(program.printerSettings.printerPort, 2);
  EXPECT_EQ(program.printerSettings.lpt1Net, 1);
  EXPECT_EQ(program.printerSettings.printMargin, 3);
  EXPECT_FALSE(program.printerSettings.printRotated);
}

TEST_F(ConfigFile, AnUnchangedRunLeavesTheFileAlone) {
  dir_.write("SPIRWERK.CFG", kFile);
  time_t stamp = ageFile(dir_.file("SPIRWERK.CFG"));
  readQuietly();
  program.printerSettings.lpt1Net = 2;  // never rewritten
  // Both values now differ from those that were read, yet neither may count as a reason to
  // rewrite.
  program.printerSettings.printRotated = true;
  EXPECT_EQ(updateQuietly(), "");
  struct stat info {};
  stat(dir_.file("SPIRWERK.CFG").c_str(), &info);
  EXPECT_EQ(info.st_mtime, stamp);
  EXPECT_EQ(dir_.read("SPIRWERK.CFG"), kFile);
  EXPECT_FALSE(dir_.exists("SPIRWERK.old"));
}

TEST_F(ConfigFile, AChangedMarginRewritesThePrinterLinesAndKeepsTheOldFile) {
  dir_.write("SPIRWERK.CFG", kFile);
  dir_.write("SPIRWERK.old", "an older backup");
  readQuietly();
  program.printerSettings.printMargin = 11;
  EXPECT_EQ(updateQuietly(), "\nAktualisiere die Konfigurationsdatei :\"SPIRWERK.CFG\"\n\n");
  std::string expected = kFile;
  // The printer did not change, but its line is still written anew in the program's own spelling.
  // All other bytes must stay, including the non-ASCII ones and the last line end without CR.
  expected.replace(expected.find("*Drucker=epson24"), 16, "*Drucker=Epson24");
  expected.replace(expected.find("*Rand=3"), 7, "*Rand=11");
  EXPECT_EQ(dir_.read("SPIRWERK.CFG"), expected);
  // The backup is the file as it was before this rewrite; the older backup is replaced.
  EXPECT_EQ(dir_.read("SPIRWERK.old"), kFile);
  EXPECT_FALSE(dir_.exists("SPIRWERK.$$$"));
}

TEST_F(ConfigFile, TheRewrittenFileKeepsTheNameThatWasRead) {
  // The name in small letters must be found, kept for the new file and carried over to the backup.
  dir_.write("spirwerk.cfg", kFile);
  readQuietly();
  program.printerSettings.printerType = 'I';
  program.printerSettings.printer24Pin = false;
  updateQuietly();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives the names in no particular order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"spirwerk.cfg", "spirwerk.old"}));
  EXPECT_NE(dir_.read("spirwerk.cfg").find("*Drucker=IBMpro9\r\n"), std::string::npos);
  // The next start reads the new file.
  program.printerSettings = PrinterSettings{};
  // The record was set back just before, so that 'I' has to come from the file and not from the
  // assignment above.
  readQuietly();
  EXPECT_EQ(program.printerSettings.printerType, 'I');
}

TEST_F(ConfigFile, NothingChangesWhenTheNewFileCannotBeWritten) {
  // A plain fork: the child works in this test's directory, which the test
  // then looks at.
  GTEST_FLAG_SET(death_test_style, "fast");
  dir_.write("SPIRWERK.CFG", kFile);
  readQuietly();
  // Gives the update a reason to write. The children inherit this state through the fork.
  program.printerSettings.printFrame = 4;
  // In the dying child the console goes to standard error, where the test
  // reads it; `limit` takes away what the new file needs.
  auto updateWith = [this](const std::function<void()>& limit) {
    // Text still in the buffer would otherwise come out on standard error after the dup2 and mix
    // with the message under test.
    std::fflush(stdout);
    dup2(2, 1);
    // Applied only in the child, so the file size limit and the ignored signal never reach the
    // test program itself.
    limit();
    // As the program's caller: an early end leaves with its code.
    try {
      updateConfig(program);
    } catch (const EarlyEnd& end) {
      // Ends the child with the code that EXPECT_EXIT checks. If the update returned normally, the
      // child would not exit here and the expectation would fail.
      std::exit(end.exitCode);
    }
  };
  auto onlyTheFileIsThere = [this](const std::string& content) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"SPIRWERK.CFG"}) << "no temporary, no backup";
    EXPECT_EQ(dir_.read("SPIRWERK.CFG"), content);
  };
  // The disk takes the first kilobyte only (the console's few lines fit).
  auto fullAfterAKilobyte = [] {
    // By default this signal kills the process at the size limit; ignored, it lets the write fail
    // with an error that the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &small);
  };
  // More than 2000 bytes, so the limit of 1024 strikes in the middle of writing the new file.
  const std::string longFile = kFile + std::string(40, ';') + "\r\n" + std::string(2000, ';') + "\r\n";
  dir_.write("SPIRWERK.CFG", longFile);
  EXPECT_EXIT(updateWith(fullAfterAKilobyte), ::testing::ExitedWithCode(1),
              "Kann SPIRWERK.CFG nicht speichern\\.\n$");
  onlyTheFileIsThere(longFile);
  // A directory that takes no new file (its permissions do not stop root).
  if (geteuid() != 0) {
    dir_.write("SPIRWERK.CFG", kFile);
    chmod(dir_.path().c_str(), 0555);
    EXPECT_EXIT(updateWith([] {}), ::testing::ExitedWithCode(1), "Kann SPIRWERK.CFG nicht speichern\\.\n$");
    // Must be undone before the file is removed below, which needs write permission on the
    // directory.
    chmod(dir_.path().c_str(), 0755);
    onlyTheFileIsThere(kFile);
  }

  std::filesystem::remove(dir_.file("SPIRWERK.CFG"));
  // With the file gone, the update must report that it cannot open it and must not create a new
  // one. The literal is split because a hex escape takes in every hex digit after it, and the next
  // letter is an f.
  EXPECT_EXIT(updateWith([] {}), ::testing::ExitedWithCode(1),
              "Kann SPIRWERK.CFG nicht \xc3\xb6"
              "ffnen\\.\n$");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(ConfigFile, TheWarningToneIsTheErrorBeep) {
  errorBeepOnConsole(system_);
  // Compares the whole list, so an additional or missing event fails as well.
  EXPECT_EQ(system_.tones(), (std::vector<ToneEvent>{{0, 800}, {20, 0}}));
}

}  // namespace
}  // namespace spw
