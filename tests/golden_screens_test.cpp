// A few screens of the real program compared with stored images, pixel for
// pixel. On a mismatch the actual screen and a difference image (changed
// pixels in white on black) are written beside the build for a look.
// SPW_UPDATE_GOLDEN=1 stores the actual screens as the new images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/canvas.h"
#include "png/png_image.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

struct GoldenScreen {
  const char* name;
  int width;
  const char* script;       // ends with "shot screen.png"
  bool withDriveE = false;  // a drive E: with 25 pictures, a directory and a small picture
};

// Drive E: of the file dialog's screens: the same names on every machine.
void fillDriveE(const TempDir& dir) {
  std::filesystem::create_directories(dir.file("e/UNTER"));
  for (int i = 1; i <= 25; ++i)
    dir.write("e/BILD" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".SPW", "x");
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--size", "640", "-o", dir.file("e/KLEIN.SPW")}).exitCode, 0);
}

// A failing case names its screen, not the bytes of the record.
void PrintTo(const GoldenScreen& g, std::ostream* out) {
  *out << g.name;
}

class GoldenScreens : public ::testing::TestWithParam<GoldenScreen> {};

void writeImage(const std::string& path, const IndexedImage& image, const std::vector<uint8_t>& pixels) {
  ScreenCanvas canvas;
  canvas.setMode(image.width);
  std::vector<DacColour> dac(256);
  for (size_t i = 0; i < image.palette.size() && i < 256; ++i)
    dac[i] = {static_cast<uint8_t>(image.palette[i][0] >> 2), static_cast<uint8_t>(image.palette[i][1] >> 2),
              static_cast<uint8_t>(image.palette[i][2] >> 2)};
  canvas.loadDac(0, 256, dac.data());
  for (int y = 0; y < image.height; ++y)
    std::copy(pixels.begin() + y * image.width, pixels.begin() + (y + 1) * image.width, canvas.row(y));
  std::string error;
  writeIndexedPng(path, canvas, error);
}

TEST_P(GoldenScreens, MatchTheStoredImage) {
  const GoldenScreen& g = GetParam();
  TempDir dir;
  std::ifstream in(DEFAULT_CONFIG_PATH, std::ios::binary);
  std::string config((std::istreambuf_iterator<char>(in)), {});
  const size_t start = config.find("STARTAUFL=") + 10;
  config.replace(start, config.find_first_not_of("0123456789", start) - start, std::to_string(g.width));
  dir.write("SPIRWERK.CFG", config);
  dir.write("script.txt", g.script);
  std::vector<std::string> args = {"script.txt"};
  if (g.withDriveE) {
    fillDriveE(dir);
    // D: mapped too: the drive bar then looks the same on a machine without a home directory.
    std::filesystem::create_directories(dir.file("d"));
    args = {"--drive", "D=" + dir.file("d"), "--drive", "E=" + dir.file("e"), "script.txt"};
  }
  auto result = runProcess(SPWDRIVE87_PATH, args, dir.path());
  ASSERT_EQ(result.exitCode, 0) << result.err;

  IndexedImage actual, expected;
  std::string error;
  ASSERT_TRUE(readIndexedPng(dir.file("screen.png"), actual, error)) << error;
  const std::string golden = std::string(GOLDEN_DIR) + "/" + g.name + ".png";
  if (std::getenv("SPW_UPDATE_GOLDEN"))
    std::filesystem::copy_file(dir.file("screen.png"), golden,
                               std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(readIndexedPng(golden, expected, error)) << error;
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  EXPECT_EQ(actual.palette, expected.palette);
  size_t differing = 0;
  std::vector<uint8_t> difference(actual.pixels.size(), 0);
  for (size_t i = 0; i < actual.pixels.size(); ++i)
    if (actual.pixels[i] != expected.pixels[i]) {
      ++differing;
      difference[i] = 15;
    }
  if (differing > 0) {
    std::filesystem::create_directories(FAILED_SCREENS_DIR);
    const std::string base = std::string(FAILED_SCREENS_DIR) + "/" + g.name;
    std::filesystem::copy_file(dir.file("screen.png"), base + "-actual.png",
                               std::filesystem::copy_options::overwrite_existing);
    writeImage(base + "-difference.png", actual, difference);
  }
  EXPECT_EQ(differing, 0u) << "see " << FAILED_SCREENS_DIR << "/" << g.name
                           << "-actual.png and -difference.png";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GoldenScreens,
    ::testing::Values(
        GoldenScreen{"start-640", 640, "mouse 600 400\nshot screen.png\n"},
        GoldenScreen{"compute-menu-1024", 1024,
                     "mouse 1000 700\nkey B\nkey A\nkey Esc\nkey B\nshot screen.png\n"},
        GoldenScreen{"file-menu-800", 800, "mouse 700 500\nkey D\nshot screen.png\n"},
        GoldenScreen{"load-dialog-scrolled-640", 640,
                     "mouse 630 470\nkey D\nkey L\nkey Alt-L\nkey E\nkey Alt-D\nkey End\nkey Up\n"
                     "shot screen.png\n",
                     true},
        GoldenScreen{"save-dialog-pcx-1024", 1024,
                     "mouse 1000 700\nkey B\nkey A\nkey Esc\nfs free E 3000000\nkey D\nkey P\n"
                     "key Alt-L\nkey E\nkey Tab\ntype BILD07.SPW\nkey Enter\nshot screen.png\n",
                     true},
        GoldenScreen{"placement-dialog-1024", 1024,
                     "mouse 1000 700\nkey D\nkey L\nkey Alt-L\nkey E\nkey Alt-P\ntype KLEIN.SPW\n"
                     "key Enter\nkey N\nkey Right\nkey Right\nkey Down\nkey Tab\nshot screen.png\n",
                     true}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace spw
