// The rewrite at exit as the program does it: a printer chosen in the set-up
// dialog, the file replaced by its new version with the previous one kept as
// SPIRWERK.old, lines of any length passed through whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/started_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::TempDir;

// Read in binary, byte for byte, because the tests compare whole files including their CR LF.
std::string defaultConfig() {
  std::ifstream in(DEFAULT_CONFIG_PATH, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Chooses an Epson printer with 24 pins in the set-up dialog and leaves.
testing::FinishedProcess chooseEpson(const TempDir& dir) {
  // The script stays in the directory, which is why the listings below contain script.txt.
  dir.write("script.txt", "mouse 1000 1000\nkey D\nkey E\nkey P\nkey Enter\n");
  testing::StartedProcess started = testing::startProcess(SPWDRIVE87_PATH, {"script.txt"}, dir.path());
  return testing::finishProcess(started);
}

std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order. Sorting goes by byte value, so names in capitals come
  // first.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ConfigRewriteProgram, ALongForeignLineSurvivesWholeInTheMemoryOfAShortFile) {
  TempDir plain, withLongLine;
  const std::string original = defaultConfig();
  plain.write("SPIRWERK.CFG", original);
  // 16 << 20 is 16777216, a line of 16 MiB. The memory check below allows only 4 MiB more than the
  // short file needs, so holding the line whole even once would fail it.
  const std::string longLine = "; " + std::string(16 << 20, 'x') + "\r\n";
  const std::string longOriginal = longLine + original;
  withLongLine.write("SPIRWERK.CFG", longOriginal);

  // The run on the short file is the yardstick for both the rewritten text and the memory.
  const testing::FinishedProcess base = chooseEpson(plain);
  ASSERT_EQ(base.exitCode, 0) << base.err;
  const testing::FinishedProcess run = chooseEpson(withLongLine);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::string rewritten = withLongLine.read("SPIRWERK.CFG");
  EXPECT_EQ(rewritten.substr(0, longLine.size()), longLine) << "the foreign line stays as it was";
  EXPECT_EQ(rewritten.substr(longLine.size()), plain.read("SPIRWERK.CFG")) << "the rest as in a short file";
  EXPECT_NE(rewritten.find("\r\n*Drucker=Epson24\r\n"), std::string::npos);
  // A plain comparison inside EXPECT_TRUE, so a failure does not print two texts of 16 MiB.
  EXPECT_TRUE(withLongLine.read("SPIRWERK.old") == longOriginal) << "the previous file, byte for byte";
  // The full listing shows that no temporary file is left behind.
  EXPECT_EQ(entries(withLongLine), (std::vector<std::string>{"SPIRWERK.CFG", "SPIRWERK.old", "script.txt"}));
  EXPECT_LT(run.maxResidentKb, base.maxResidentKb + 4 * 1024)
      << "kB, against " << base.maxResidentKb << " kB with the short file";
}

TEST(ConfigRewriteProgram, TheNewFileKeepsThePermissionsAndALinkKeepsPointingAtIt) {
  TempDir dir, elsewhere;
  const std::string original = defaultConfig();
  elsewhere.write("spirwerk.cfg", original);
  ASSERT_EQ(chmod(elsewhere.file("spirwerk.cfg").c_str(), 0640), 0);
  std::filesystem::create_symlink(elsewhere.file("spirwerk.cfg"), dir.file("SPIRWERK.CFG"));
  const testing::FinishedProcess run = chooseEpson(dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Renaming a new file over the link would leave a regular file here and the target unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("SPIRWERK.CFG")));
  EXPECT_NE(elsewhere.read("spirwerk.cfg").find("\r\n*Drucker=Epson24\r\n"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(elsewhere.file("spirwerk.cfg").c_str(), &info), 0);
  // The wider mask takes in the set-user, set-group and sticky bits, so the new file may not gain
  // any of them.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The target's directory gets neither a backup nor a leftover; the backup lies beside the link
  // and is named after it.
  EXPECT_EQ(entries(elsewhere), std::vector<std::string>{"spirwerk.cfg"});
  // The previous version stays where the program found the file.
  EXPECT_EQ(dir.read("SPIRWERK.old"), original);
}

TEST(ConfigRewriteProgram, AnOldFileInOtherLettersIsTheOneReplaced) {
  TempDir dir;
  const std::string original = defaultConfig();
  dir.write("SPIRWERK.CFG", original);
  // Differs from the usual backup name only in its letters. On a file system that tells them
  // apart, a second backup could appear beside it.
  dir.write("spirwerk.OLD", "eine alte Fassung");
  const testing::FinishedProcess run = chooseEpson(dir);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir.read("spirwerk.OLD"), original);
  // The backup keeps its old spelling and has no SPIRWERK.old next to it.
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"SPIRWERK.CFG", "script.txt", "spirwerk.OLD"}));
}

}  // namespace
}  // namespace spw
