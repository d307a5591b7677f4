// Configuration files that are not what a user writes: a file of hundreds of
// megabytes in one line, a named pipe nobody writes into, a link to a device
// that never ends. Each start ends at once with its message and takes no more
// memory than a start with a small file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/started_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::TempDir;

const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                             "SDL_AUDIODRIVER=dummy"};
const std::string kLoading = "\nLade die Konfigurationsdatei :\"SPIRWERK.CFG\"\n\n";
const std::string kNoDriver =
    "Für die gewünschte Startauflösung (800 Punkte) ist keine Treibernummer\nangegeben !\n\n"
    "Bitte tragen Sie die entsprechende Treibernummer in der Datei \"SPIRWERK.CFG\"\n"
    "ein oder ändern Sie dort den Wert für die Startauflösung.\n";
const std::string kCannotOpen = "Kann SPIRWERK.CFG nicht öffnen.\n";

// What a start beside such a file costs: a second of processor time at
// most, and a wall-clock limit that turns a hang into a failure.
testing::FinishedProcess start(const std::string& program, const TempDir& dir) {
  testing::StartedProcess started =
      testing::startProcess(program, {}, dir.path(), kNoDisplay, {.wallSeconds = 10, .cpuSeconds = 1});
  return testing::finishProcess(started);
}

// A one-line file of 300 MB: a comment without a line end. Its bytes are a
// hole of the file system, read once here so that the program's run
// measures the program and not the disk.
void writeHugeOneLineFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, ";", 1), 1);
  ASSERT_EQ(ftruncate(fd, 300L * 1024 * 1024), 0);
  close(fd);
  fd = open(path.c_str(), O_RDONLY);
  std::vector<char> block(1 << 20);
  while (read(fd, block.data(), block.size()) > 0) {
  }
  close(fd);
}

TEST(ConfigHostileFiles, EachEndsAtOnceWithItsMessageInTheMemoryOfANormalStart) {
  TempDir normal, huge, pipe, endless;
  normal.write("SPIRWERK.CFG", "; kurz");
  writeHugeOneLineFile(huge.file("SPIRWERK.CFG"));
  ASSERT_EQ(mkfifo(pipe.file("SPIRWERK.CFG").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", endless.file("SPIRWERK.CFG"));

  for (const char* program : {SPIRWK87_PATH, SPIRWERK_PATH}) {
    SCOPED_TRACE(program);
    const testing::FinishedProcess base = start(program, normal);
    ASSERT_EQ(base.exitCode, 1);
    ASSERT_EQ(base.out, kLoading + kNoDriver);
    const struct {
      const char* name;
      const TempDir& dir;
      std::string message;
    } cases[] = {
        {"a 300 MB line without a line end", huge, kNoDriver},
        {"a named pipe without a writer", pipe, kCannotOpen},
        {"a link to /dev/zero", endless, kCannotOpen},
    };
    for (const auto& c : cases) {
      const testing::FinishedProcess run = start(program, c.dir);
      EXPECT_FALSE(run.killedByLimit) << c.name;
      EXPECT_EQ(run.exitCode, 1) << c.name;
      EXPECT_EQ(run.out, kLoading + c.message) << c.name;
      EXPECT_LT(run.maxResidentKb, base.maxResidentKb + 4 * 1024)
          << c.name << ": kB at most, against " << base.maxResidentKb << " kB of a small file";
    }
  }
}

}  // namespace
}  // namespace spw
