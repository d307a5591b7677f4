/*
 * Runs the render command as a separate process and judges the PNG files it writes. A fixture
 * helper adds the output path, runs the tool and reads the picture back, so most tests just
 * compare pixels or palette entries. The expected pixels come from a plain reference computation,
 * or from a second run of the tool with another number type, thread count or kernel. The last two
 * tests skip the helper, since they expect failures, and look at the exit code and the error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/palette.h"
#include "png/png_image.h"
#include "tests/support/reference_renderer.h"
#include "tests/support/run_process.h"

namespace spw {
namespace {

using testing::ReferencePicture;
using testing::runProcess;

// Holds a temporary directory per test and the helper that turns arguments into a decoded picture.
class SpwtoolRender : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing::makeTempDir(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The checks inside are not fatal, so a failed run still returns an image, possibly an empty
  // one, and the caller's comparison fails as well. Calls with the same name overwrite the file,
  // but the images returned before are copies in memory.
  IndexedImage render(const std::vector<std::string>& args, const std::string& name = "out.png") {
    std::vector<std::string> all = {"render"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("-o");
    all.push_back(path(name));
    auto result = runProcess(SPWTOOL_PATH, all);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(readIndexedPng(path(name), image, error)) << error;
    return image;
  }

  std::string dir_;
};

TEST_F(SpwtoolRender, DoublePicturesEqualThePlainComputation) {
  // The expected numbers are x range, y range, limit, depth, formula, scheme and width, as the
  // last case shows option by option. They are written out in full, so the defaults and presets
  // are checked too: the empty case must mean limit 500, depth 200 and width 640. In the fourth,
  // --depth 40 overrides the preset while its limit of 5000 stays.
  const struct {
    std::vector<std::string> args;
    ReferencePicture expected;
  } cases[] = {
      {{}, {-0.9, 2.3, -1.2, 1.2, 500, 200, 1, 1, 640}},
      {{"--preset", "A", "--scheme", "12", "--size", "800"}, {-0.9, 2.3, -1.2, 1.2, 100, 50, 1, 12, 800}},
      {{"--preset", "s", "--scheme", "6"}, {0.741, 0.749, -0.116, -0.11, 500, 300, 1, 6, 640}},
      {{"--preset", "F", "--depth", "40", "--scheme", "7", "--size", "1024"},
       {-2, 2, -1.85, 1.85, 5000, 40, 2, 7, 1024}},
      {{"--rect", "-1.5", "1.3", "-0.9", "1.2", "--limit", "3000", "--depth", "60", "--formula", "2",
        "--scheme", "17", "--real", "87"},
       {-1.5, 1.3, -0.9, 1.2, 3000, 60, 2, 17, 640}},
  };
  for (const auto& c : cases) {
    IndexedImage image = render(c.args);
    std::vector<uint8_t> expected = testing::referencePixels(c.expected);
    // Fatal, because the pixels of pictures with different widths cannot be compared in a useful
    // way.
    ASSERT_EQ(image.width, c.expected.width);
    EXPECT_TRUE(image.pixels == expected) << ::testing::PrintToString(c.args);
  }
}

// The levels have 6 bits. Shifting left by 2 and filling the low bits with the top two maps 0 to 0
// and 63 to 252 + 3 = 255, so the full range is used.
TEST_F(SpwtoolRender, PaletteIsTheDacScaledToEightBits) {
  // A small depth is enough here, as only the palette is looked at.
  IndexedImage image = render({"--depth", "5"});
  DacPalette table = makePaletteTable(UserColour{});
  ASSERT_EQ(image.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(image.palette[i][0], (table[i].r << 2) | (table[i].r >> 4)) << i;
    EXPECT_EQ(image.palette[i][2], (table[i].b << 2) | (table[i].b >> 4)) << i;
  }
  EXPECT_EQ(image.palette[15][1], 255);
  // Level 30 gives 120 + 1 = 121. A fixed number like this does not depend on the formula repeated
  // in the loop.
  EXPECT_EQ(image.palette[16][2], 121);  // level 30
}

// The two number types round differently, so single points near the boundary may change colour.
// The test wants some difference, but a small one.
TEST_F(SpwtoolRender, SoftwareRealGivesNearlyTheSamePicture) {
  IndexedImage d = render({"--preset", "O"}, "d.png");
  IndexedImage s = render({"--preset", "O", "--real", "48"}, "s.png");
  ASSERT_EQ(d.pixels.size(), s.pixels.size());
  size_t differing = 0;
  for (size_t i = 0; i < d.pixels.size(); ++i) differing += d.pixels[i] != s.pixels[i];
  // For 640 x 480 = 307200 pixels, fewer than 9216 may differ. Multiplying before dividing keeps
  // the whole-number result exact.
  EXPECT_LT(differing, d.pixels.size() * 3 / 100);
  EXPECT_GT(differing, 0u) << "--real 48 must not compute in double";
}

// How the work is divided and which kernel computes it must not show in the picture. One thread
// with the scalar kernel is the baseline, repeated for both number types.
TEST_F(SpwtoolRender, ThreadsAndKernelsGiveTheSamePicture) {
  for (const char* real : {"87", "48"}) {
    const std::vector<std::string> picture = {"--real",  real, "--preset", "F",
                                              "--depth", "40", "--scheme", "6"};
    auto with = [&](std::vector<std::string> extra) {
      extra.insert(extra.begin(), picture.begin(), picture.end());
      return extra;
    };
    IndexedImage plain = render(with({"--threads", "1", "--kernel", "scalar"}), "plain.png");
    // The variants change the kernel alone, the threads alone, then leave the kernel to the tool,
    // and at last leave both to it.
    const std::vector<std::vector<std::string>> variants = {
        {"--threads", "1", "--kernel", "vector"},
        {"--threads", "2", "--kernel", "scalar"},
        {"--threads", "3"},
        {},
    };
    for (const auto& variant : variants) {
      IndexedImage image = render(with(variant), "variant.png");
      EXPECT_TRUE(image.pixels == plain.pixels) << real << " " << ::testing::PrintToString(variant);
    }
  }
}

TEST_F(SpwtoolRender, BadArgumentsGiveOneLineAndExitCode2) {
  // Covers missing values, values just outside their range such as 65536 or 257 threads, unknown
  // words, an unsupported file extension and an unknown command.
  const std::vector<std::vector<std::string>> cases = {
      {"render"},
      {"render", "-o"},
      {"render", "--size", "700", "-o", "x.png"},
      {"render", "--real", "64", "-o", "x.png"},
      {"render", "--preset", "Q", "-o", "x.png"},
      {"render", "--rect", "1", "2", "3", "-o", "x.png"},
      {"render", "--rect", "1", "2", "3", "abc", "-o", "x.png"},
      {"render", "--limit", "65536", "-o", "x.png"},
      {"render", "--depth", "-1", "-o", "x.png"},
      {"render", "--formula", "3", "-o", "x.png"},
      {"render", "--scheme", "0", "-o", "x.png"},
      {"render", "--scheme", "25", "-o", "x.png"},
      {"render", "--threads", "0", "-o", "x.png"},
      {"render", "--threads", "257", "-o", "x.png"},
      {"render", "--threads", "-o", "x.png"},
      {"render", "--kernel", "simd", "-o", "x.png"},
      {"render", "--frobnicate", "-o", "x.png"},
      {"render", "-o", "x.gif"},
      {"paint"},
  };
  for (const auto& args : cases) {
    auto result = runProcess(SPWTOOL_PATH, args);
    EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
    // Exactly one newline means a single finished line, without a usage text after it.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // The cases name x.png without a directory, so it would appear in the directory the test runs
  // in.
  EXPECT_FALSE(std::filesystem::exists("x.png"));
}

// The arguments are valid and the directory is missing, so this is exit code 1, unlike the usage
// errors above.
TEST_F(SpwtoolRender, UnwritableOutputIsReported) {
  auto result = runProcess(SPWTOOL_PATH, {"render", "--depth", "1", "-o", path("missing/dir/out.png")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace spw
