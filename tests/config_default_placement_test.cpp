// The build puts the default SPIRWERK.CFG beside the programs only where
// there is none: a file the user edited or the program rewrote at exit
// survives every later build, also when the default changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

const std::string kRewritten = "; rewritten at exit\r\n*Drucker=Epson24\r\n";

// The step of the build that places the file, run on its own.
testing::ProcessResult place(const TempDir& dir) {
  return runProcess(CMAKE_PATH, {"-DDEFAULT_CONFIG=" + dir.file("default.cfg"),
                                 "-DCONFIG=" + dir.file("build/SPIRWERK.CFG"), "-P", PLACE_CONFIG_SCRIPT});
}

TEST(ConfigDefaultPlacement, TheDefaultGoesOnlyWhereNoFileIs) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("build"));
  dir.write("default.cfg", "; the default\r\n*Drucker=Keiner\r\n");
  ASSERT_EQ(place(dir).exitCode, 0);
  EXPECT_EQ(dir.read("build/SPIRWERK.CFG"), "; the default\r\n*Drucker=Keiner\r\n");

  const struct {
    const char* name;
    void (*prepare)(const TempDir&);
    const char* keptName;  // the file that must stay as it was
  } cases[] = {
      {"a file the program rewrote", [](const TempDir& d) { d.write("build/SPIRWERK.CFG", kRewritten); },
       "SPIRWERK.CFG"},
      {"and the default changed as well",
       [](const TempDir& d) {
         d.write("build/SPIRWERK.CFG", kRewritten);
         d.write("default.cfg", "; a newer default\r\n");
       },
       "SPIRWERK.CFG"},
      {"a file under other letters",
       [](const TempDir& d) {
         std::filesystem::remove(d.file("build/SPIRWERK.CFG"));
         d.write("build/spirwerk.cfg", kRewritten);
       },
       "spirwerk.cfg"},
      {"a link to the user's own file",
       [](const TempDir& d) {
         std::filesystem::remove(d.file("build/spirwerk.cfg"));
         d.write("mine.cfg", kRewritten);
         std::filesystem::create_symlink(d.file("mine.cfg"), d.file("build/SPIRWERK.CFG"));
       },
       "SPIRWERK.CFG"},
  };
  for (const auto& c : cases) {
    c.prepare(dir);
    for (int build = 0; build < 2; ++build) {
      const testing::ProcessResult result = place(dir);
      EXPECT_EQ(result.exitCode, 0) << c.name << result.out << result.err;
    }
    EXPECT_EQ(dir.read(std::string("build/") + c.keptName), kRewritten) << c.name;
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file("build")))
      ++entries;
    EXPECT_EQ(entries, 1u) << c.name << ": no second file, no temporary";
  }
}

// What the start command does: configure and build, then the program
// rewrites its file; the next configure and build must keep it.
TEST(ConfigDefaultPlacement, BuildingTwiceKeepsARewrittenFile) {
  TempDir build;
  auto configureAndBuild = [&build] {
    testing::ProcessResult configured =
        runProcess(CMAKE_PATH, {"-S", SOURCE_DIR, "-B", build.path(), "-G", CMAKE_GENERATOR_NAME,
                                "-DSPW_BUILD_TESTS=OFF", "-DSPW_BUILD_BENCH=OFF"});
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    testing::ProcessResult built =
        runProcess(CMAKE_PATH, {"--build", build.path(), "--target", "spw_default_config"});
    ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  };
  configureAndBuild();
  std::ifstream in(DEFAULT_CONFIG_PATH, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(build.read("SPIRWERK.CFG"), original);

  std::string rewritten = original;
  rewritten.replace(rewritten.find("*Drucker=Keiner"), 15, "*Drucker=IBMpro9");
  build.write("SPIRWERK.CFG", rewritten);
  configureAndBuild();
  EXPECT_EQ(build.read("SPIRWERK.CFG"), rewritten);
}

}  // namespace
}  // namespace spw
