// The 16-bit count of the file dialog's lists holds for each list on its
// own: a directory of more files than that keeps every subdirectory in the
// directory list, and only the list that was cut reports it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "tests/support/file_commands_run.h"

namespace spw {
namespace {

using namespace dosfault;

constexpr int kMany = static_cast<int>(kMaxListEntries) + 5;

// kMany empty files B0000000.SPW ... in the directory, which sort before
// any name beginning with a later letter.
void manyFiles(const std::string& directory) {
  const int at = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(at, 0);
  char name[32];
  for (int i = 0; i < kMany; ++i) {
    std::snprintf(name, sizeof name, "B%07d.SPW", i);
    const int fd = ::openat(at, name, O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  ::close(at);
}

std::vector<std::string> names(const std::vector<DosEntry>& found, bool directories) {
  std::vector<std::string> out;
  for (const DosEntry& entry : found)
    if (entry.directory == directories) out.push_back(entry.name);
  return out;
}

class ListCount : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = currentDirectory();
    tree_ = std::filesystem::canonical(temp_.path()).string();
  }
  void TearDown() override { ASSERT_EQ(::chdir(before_.c_str()), 0); }
  void startOnE() {
    ASSERT_EQ(::chdir(tree_.c_str()), 0);
    drives_.start({{'E', tree_}});
  }

  testing::TempDir temp_;
  std::string before_, tree_;
  DosDrives drives_;
};

TEST_F(ListCount, ManyFilesLeaveTheDirectoriesWholeAndUncut) {
  std::filesystem::create_directories(tree_ + "/viele");
  manyFiles(tree_ + "/viele");
  for (const char* directory : {"A", "ZIEL", "ZWEITES"})
    std::filesystem::create_directory(tree_ + "/viele/" + directory);
  startOnE();

  std::vector<DosEntry> found;
  EXPECT_EQ(drives_.searchDirectories("E:\\VIELE\\*.*", found), kNoMoreFiles) << "only its own list counts";
  EXPECT_EQ(names(found, true), (std::vector<std::string>{".", "..", "A", "ZIEL", "ZWEITES"}));
  EXPECT_TRUE(names(found, false).empty());

  EXPECT_EQ(drives_.search("E:\\VIELE\\*.SPW", false, found), kOutOfMemory);
  EXPECT_EQ(found.size(), kMaxListEntries);

  // Both kinds together: each cut on its own, in one sorted list.
  EXPECT_EQ(drives_.search("E:\\VIELE\\*.*", true, found), kOutOfMemory);
  EXPECT_EQ(names(found, false).size(), kMaxListEntries);
  EXPECT_EQ(names(found, true), (std::vector<std::string>{".", "..", "A", "ZIEL", "ZWEITES"}));
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                             [](const DosEntry& a, const DosEntry& b) { return a.name < b.name; }));
}

// In the program: the subdirectory that sorts after many files is in the
// directory list and can be entered; only the file list, which is cut,
// beeps (two beeps), the directory list not.
class ListCountInProgram : public testing::FileCommandsRun {};

TEST_F(ListCountInProgram, TheDirectoryAfterManyFilesCanBeEntered) {
  manyFiles(e());
  std::filesystem::create_directory(e("ZIEL"));
  const auto result = run("key D\nkey L\nkey Alt-L\nkey E\nkey Alt-V\nkey Enter\nkey Esc\ndump d.txt\n");
  const auto d = dump("d.txt");
  EXPECT_EQ(d.at("currentDirectory"), "E:\\ZIEL");
  EXPECT_EQ(beeps(result.out), 2) << result.out;
}

}  // namespace
}  // namespace spw
