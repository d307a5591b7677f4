// An installation into a temporary prefix: every file in its place, the
// installed tool working, the desktop, AppStream and manual page checkers
// content, and no path of the checkout or the build in any installed file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/build_paths.h"
#include "tests/support/installed_tree.h"
#include "tests/support/run_process.h"

namespace spw::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

bool isExecutable(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXOTH);
}

// A checker the tests need: installed by tools/install-deps.sh.
std::string checker(const std::string& name) {
  const std::string path = findTool(name);
  EXPECT_FALSE(path.empty()) << name << " is missing (tools/install-deps.sh installs it)";
  return path;
}

TEST(Install, PutsEveryFileWhereItBelongs) {
  InstalledTree tree;
  for (const char* program : {"bin/spirwerk", "bin/spirwk87", "bin/spwtool"})
    EXPECT_TRUE(isExecutable(tree.path(program))) << program;
  EXPECT_FALSE(fs::exists(tree.path("bin/spwdrive")));
  EXPECT_FALSE(fs::exists(tree.path("bin/spwdrive87")));
  EXPECT_EQ(readWholeFile(tree.path("share/spiralwerk/SPIRWERK.CFG")), readWholeFile(DEFAULT_CONFIG_PATH));
  for (const char* file : {"share/applications/spirwerk.desktop", "share/applications/spirwk87.desktop",
                           "share/metainfo/org.spiralwerk.spiralwerk.metainfo.xml",
                           "share/man/man1/spirwerk.1", "share/man/man1/spwtool.1"})
    EXPECT_TRUE(fs::is_regular_file(tree.path(file))) << file;
  for (int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    IndexedImage icon;
    std::string error;
    ASSERT_TRUE(
        readIndexedPng(tree.path("share/icons/hicolor/" + name + "/apps/spiralwerk.png"), icon, error))
        << name << ": " << error;
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
}

// The icon is the tool's own picture at its size: the installed tool makes
// the same one.
TEST(Install, InstalledToolRendersTheIcon) {
  InstalledTree tree;
  TempDir dir;
  const ProcessResult result =
      runProcess(tree.path("bin/spwtool"), {"render", "--preset", "A", "--rect", "-0.9", "2.3", "-1.6", "1.6",
                                            "--size", "48x48", "--quiet", "-o", dir.file("icon.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  IndexedImage rendered, installed;
  std::string error;
  ASSERT_TRUE(readIndexedPng(dir.file("icon.png"), rendered, error)) << error;
  ASSERT_TRUE(readIndexedPng(tree.path("share/icons/hicolor/48x48/apps/spiralwerk.png"), installed, error))
      << error;
  EXPECT_EQ(rendered.pixels, installed.pixels);
  EXPECT_EQ(rendered.palette, installed.palette);
  // Not one colour: a picture, not a blank.
  EXPECT_NE(std::count(rendered.pixels.begin(), rendered.pixels.end(), rendered.pixels[0]),
            static_cast<long>(rendered.pixels.size()));
  EXPECT_EQ(runProcess(tree.path("bin/spwtool"), {"--help"}).exitCode, 0);
}

TEST(Install, CheckersFindNoFault) {
  InstalledTree tree;
  struct Check {
    std::string tool;
    std::vector<std::string> args;
    std::string directory;
  };
  const std::string man = tree.path("share/man");
  const std::string here;
  const std::vector<Check> checks = {
      {"desktop-file-validate",
       {tree.path("share/applications/spirwerk.desktop"), tree.path("share/applications/spirwk87.desktop")},
       here},
      {"appstreamcli",
       {"validate", "--no-net", "--pedantic",
        tree.path("share/metainfo/org.spiralwerk.spiralwerk.metainfo.xml")},
       here},
      // The manual pages name each other: found beside each other.
      {"mandoc", {"-Tlint", "spirwerk.1", "spwtool.1"}, man + "/man1"},
  };
  for (const Check& check : checks) {
    const std::string path = checker(check.tool);
    if (path.empty()) continue;
    const ProcessResult result = runProcess(path, check.args, check.directory);
    EXPECT_EQ(result.exitCode, 0) << check.tool << ":\n" << result.out << result.err;
    // appstreamcli says that all is well; the others say nothing.
    if (check.tool != "appstreamcli") {
      EXPECT_EQ(result.out + result.err, "") << check.tool;
    }
  }
}

// Every installed file, binaries included, is free of the checkout's and
// the build's paths.
TEST(Install, NoBuildPathInInstalledFiles) {
  InstalledTree tree;
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree.prefix())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    for (const std::string& text : buildPathsIn(entry.path().string()))
      ADD_FAILURE() << entry.path() << " holds " << text;
  }
  EXPECT_GE(files, 14);
}

}  // namespace
}  // namespace spw::testing
