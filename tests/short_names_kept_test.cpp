// Short names stay with their entries while other entries of the directory
// come and go (a download folder, /tmp): a name shown or typed goes on
// meaning the entry it was given to, and the file dialog opened on such a
// directory shows no error number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage437.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

namespace fs = std::filesystem;
using namespace dosfault;
using testing::TempDir;

class ShortNamesKept : public ::testing::Test {
 protected:
  void SetUp() override { before_ = fs::current_path(); }
  void TearDown() override { fs::current_path(before_); }

  std::string host(const std::string& name) const { return temp_.file(name); }
  void startIn(const std::string& name) {
    fs::current_path(host(name));
    drives_.start({{'E', temp_.path()}});
  }
  std::string current() {
    std::string path;
    int fault = drives_.currentDirectory(0, path);
    return fault ? "fault " + std::to_string(fault) : cp437ToUtf8(path);
  }
  // The names a search finds, or its fault when it does not end normally.
  std::vector<std::string> names(const std::string& pattern) {
    std::vector<DosEntry> found;
    int fault = drives_.search(utf8ToCp437(pattern), true, found);
    if (fault != kNoMoreFiles) return {"fault " + std::to_string(fault)};
    std::vector<std::string> out;
    for (const DosEntry& entry : found)
      out.push_back(cp437ToUtf8(entry.name) + (entry.directory ? "\\" : ""));
    return out;
  }
  std::string load(const std::string& name) {
    std::unique_ptr<ByteSource> source;
    if (int fault = drives_.openForReading(utf8ToCp437(name), source))
      return "fault " + std::to_string(fault);
    std::string bytes(64, '\0');
    IoResult got = source->read(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    bytes.resize(got.count);
    return bytes;
  }

  TempDir temp_;
  DosDrives drives_;
  fs::path before_;
};

TEST_F(ShortNamesKept, TheCurrentDirectoryKeepsItsNameWhenASiblingBeforeItVanishes) {
  fs::create_directories(host("verzeichnis-1"));
  fs::create_directories(host("verzeichnis-2"));
  temp_.write("verzeichnis-2/BILD.SPW", "bild");
  startIn("verzeichnis-2");
  ASSERT_EQ(current(), "E:\\VERZEI~2");

  fs::remove(host("verzeichnis-1"));
  EXPECT_EQ(current(), "E:\\VERZEI~2");
  // What the file dialog searches: the directory by its full DOS path.
  EXPECT_EQ(names("E:\\VERZEI~2\\*.SPW"), (std::vector<std::string>{"BILD.SPW"}));
  EXPECT_EQ(names("E:\\*.*"), (std::vector<std::string>{"VERZEI~2\\"}));
  EXPECT_EQ(drives_.changeDirectory("E:\\VERZEI~2"), 0);
  EXPECT_EQ(load("BILD.SPW"), "bild");
  EXPECT_EQ(drives_.changeDirectory("E:\\VERZEI~1"), kPathNotFound) << "its name is not handed on";
}

TEST_F(ShortNamesKept, AFileShownByItsAliasIsTheFileThatOpens) {
  struct Step {
    const char* change;  // "+name" creates the file, "-name" removes it
    std::vector<std::string> listed;
    std::vector<std::pair<std::string, std::string>> opened;  // alias, what it opens
  };
  const std::vector<Step> steps = {
      {"", {"LANGER~1.SPW", "LANGER~2.SPW"}, {{"LANGER~1.SPW", "a"}, {"LANGER~2.SPW", "b"}}},
      // One that sorts before both takes the next free number.
      {"+langer name 0.spw",
       {"LANGER~1.SPW", "LANGER~2.SPW", "LANGER~3.SPW"},
       {{"LANGER~1.SPW", "a"}, {"LANGER~2.SPW", "b"}, {"LANGER~3.SPW", "0"}}},
      // A name that goes leaves a gap; nobody else gets it.
      {"-langer name a.spw",
       {"LANGER~2.SPW", "LANGER~3.SPW"},
       {{"LANGER~1.SPW", "fault 2"}, {"LANGER~2.SPW", "b"}, {"LANGER~3.SPW", "0"}}},
      // A new one gets the lowest free number.
      {"+langer name z.spw",
       {"LANGER~1.SPW", "LANGER~2.SPW", "LANGER~3.SPW"},
       {{"LANGER~1.SPW", "z"}, {"LANGER~2.SPW", "b"}, {"LANGER~3.SPW", "0"}}},
  };
  temp_.write("langer name a.spw", "a");
  temp_.write("langer name b.spw", "b");
  startIn("");
  for (const Step& step : steps) {
    const std::string change = step.change;
    if (!change.empty() && change[0] == '+')
      temp_.write(change.substr(1), change.substr(change.size() - 5, 1));
    if (!change.empty() && change[0] == '-') fs::remove(host(change.substr(1)));
    EXPECT_EQ(names("*.SPW"), step.listed) << change;
    for (const auto& [alias, bytes] : step.opened) EXPECT_EQ(load(alias), bytes) << change << " " << alias;
  }
}

TEST_F(ShortNamesKept, AFreshStartNamesTheDirectoryAsItIsNow) {
  fs::create_directories(host("verzeichnis-1"));
  fs::create_directories(host("verzeichnis-2"));
  startIn("verzeichnis-2");
  fs::remove(host("verzeichnis-1"));
  EXPECT_EQ(current(), "E:\\VERZEI~2");
  startIn("verzeichnis-2");
  EXPECT_EQ(current(), "E:\\VERZEI~1");
}

// The file dialog opened on a directory whose alias would move: the same
// screen as when nothing vanished, without an error number or beeps.
class ShortNamesKeptInTheDialog : public testing::ProgramRun {
 protected:
  testing::ProcessResult openLoadDialog(const std::string& before) {
    fs::create_directories(dir_.file("e/verzeichnis-1"));
    fs::create_directories(dir_.file("e/verzeichnis-2/UNTER"));
    for (const char* name : {"BILD1.SPW", "BILD2.SPW"})
      dir_.write(std::string("e/verzeichnis-2/") + name, "x");
    fs::copy_file(dir_.file("SPIRWERK.CFG"), dir_.file("e/verzeichnis-2/SPIRWERK.CFG"),
                  fs::copy_options::overwrite_existing);
    dir_.write("e/verzeichnis-2/script.txt", before + "mouse 630 470\nkey D\nkey L\nshot screen.png\n");
    auto result = testing::runProcess(SPWDRIVE87_PATH, {"--drive", "E=" + dir_.file("e"), "script.txt"},
                                      dir_.file("e/verzeichnis-2"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result;
  }
  IndexedImage shotThere() { return shot("e/verzeichnis-2/screen.png"); }
};

TEST_F(ShortNamesKeptInTheDialog, ASiblingVanishingAfterTheStartChangesNothingShown) {
  auto steady = openLoadDialog("");
  EXPECT_EQ(beeps(steady.out), 0);
  IndexedImage expected = shotThere();
  fs::remove_all(dir_.file("e"));

  auto churned = openLoadDialog("fs remove ../verzeichnis-1\n");
  EXPECT_FALSE(fs::exists(dir_.file("e/verzeichnis-1"))) << "the script removed it while the program ran";
  EXPECT_EQ(beeps(churned.out), 0) << churned.out;
  IndexedImage actual = shotThere();
  ASSERT_EQ(actual.pixels.size(), expected.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < actual.pixels.size(); ++i) differing += actual.pixels[i] != expected.pixels[i];
  EXPECT_EQ(differing, 0u);
}

}  // namespace
}  // namespace spw
