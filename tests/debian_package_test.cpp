// The Debian package built by CPack: every file where it belongs, the
// run-time libraries' packages in Depends, no build path inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw::testing {
namespace {

namespace fs = std::filesystem;

// Packs the configured build tree into a temporary directory and examines the one archive in three
// ways through dpkg-deb: its listing, its control fields and its unpacked files. An ASSERT guards
// each result that later steps need, while the EXPECTs let a single run report several mismatches.
TEST(DebianPackage, HoldsTheInstallationAndNamesItsLibraries) {
  const std::string dpkgDeb = findTool("dpkg-deb");
  ASSERT_FALSE(dpkgDeb.empty());
  TempDir dir;
  const ProcessResult built = runProcess(
      CPACK_PATH, {"-G", "DEB", "--config", std::string(BUILD_DIR) + "/CPackConfig.cmake", "-B", dir.path()});
  ASSERT_EQ(built.exitCode, 0) << built.out << built.err;
  std::string deb;
  // Not recursive, so a staging tree that CPack leaves in the same directory is not searched.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".deb") deb = entry.path().string();
  ASSERT_FALSE(deb.empty()) << built.out;
  // Searching backwards from position 0 can match only there, which makes this a prefix test; the
  // rest of the file name stays open.
  EXPECT_EQ(fs::path(deb).filename().string().rfind("spiralwerk_1.5", 0), 0u) << deb;

  const ProcessResult contents = runProcess(dpkgDeb, {"-c", deb});
  ASSERT_EQ(contents.exitCode, 0) << contents.err;
  // The space before and the newline after tie the match to the whole path at the end of a listing
  // line: a page packed as spirwerk.1.gz would not pass for spirwerk.1.
  for (const char* file :
       {"./usr/bin/spirwerk", "./usr/bin/spirwk87", "./usr/bin/spwtool",
        "./usr/share/spiralwerk/SPIRWERK.CFG", "./usr/share/applications/spirwerk.desktop",
        "./usr/share/applications/spirwk87.desktop", "./usr/share/icons/hicolor/16x16/apps/spiralwerk.png",
        "./usr/share/icons/hicolor/32x32/apps/spiralwerk.png",
        "./usr/share/icons/hicolor/48x48/apps/spiralwerk.png",
        "./usr/share/icons/hicolor/64x64/apps/spiralwerk.png",
        "./usr/share/icons/hicolor/128x128/apps/spiralwerk.png",
        "./usr/share/icons/hicolor/256x256/apps/spiralwerk.png",
        "./usr/share/metainfo/org.spiralwerk.spiralwerk.metainfo.xml", "./usr/share/man/man1/spirwerk.1",
        "./usr/share/man/man1/spwtool.1"})
    EXPECT_NE(contents.out.find(std::string(" ") + file + "\n"), std::string::npos) << file << "\n"
                                                                                    << contents.out;
  EXPECT_EQ(contents.out.find("spwdrive"), std::string::npos);

  const ProcessResult info = runProcess(dpkgDeb, {"-I", deb});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const size_t field = info.out.find("\n Depends: ");
  ASSERT_NE(field, std::string::npos) << info.out;
  // 11 is the length of the text searched for, newline and both spaces included.
  const size_t start = field + 11;
  const std::string depends = info.out.substr(start, info.out.find('\n', start) - start);
  // The package names, without their versions.
  std::vector<std::string> names;
  // With "libc6 (>= 2.34), libpng16-16" the first item ends at the comma at 15 and the next starts
  // at 16 with a space, which is erased. The last item has no comma, so the end is clamped to the
  // size and the loop stops.
  for (size_t at = 0; at < depends.size();) {
    const size_t end = std::min(depends.find(',', at), depends.size());
    std::string item = depends.substr(at, end - at);
    item.erase(0, item.find_first_not_of(' '));
    names.push_back(item.substr(0, item.find_first_of(" (")));
    at = end + 1;
  }
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "libhwy1"})
    EXPECT_NE(std::find(names.begin(), names.end(), package), names.end()) << package << " in " << depends;

  // Unpacked, no file holds the checkout's or the build's path.
  const std::string root = dir.file("root");
  ASSERT_EQ(runProcess(dpkgDeb, {"-x", deb, root}).exitCode, 0);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    for (const std::string& text : buildPathsIn(entry.path().string()))
      ADD_FAILURE() << entry.path() << " holds " << text;
  }
}

}  // namespace
}  // namespace spw::testing
