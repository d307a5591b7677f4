// spwtool render at sizes other than the screens': PNG pictures that equal a
// plain loop at the same grid, readable by another program, and rendered in
// bounded memory; the screens' sizes stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/palette.h"
#include "png/png_image.h"
#include "tests/support/reference_40bit.h"
#include "tests/support/reference_renderer.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::ReferencePicture;
using testing::runProcess;
using testing::TempDir;
using Args = std::vector<std::string>;

// A failed read is recorded but not fatal, so callers check the width and height before they rely
// on the pixels.
IndexedImage readPng(const std::string& path) {
  IndexedImage image;
  std::string error;
  EXPECT_TRUE(readIndexedPng(path, image, error)) << error;
  return image;
}

// pngcheck reads the whole file (every chunk's CRC, the zlib stream and
// its checksum) without a complaint and sees the size.
void expectReadableElsewhere(const std::string& path, int width, int height) {
  // A missing pngcheck fails the test instead of skipping the check. The fatal assertion leaves
  // just this function, and the calling test goes on.
  const std::string pngcheck = testing::findTool("pngcheck");
  ASSERT_FALSE(pngcheck.empty()) << "pngcheck is needed (tools/install-deps.sh)";
  auto result = runProcess(pngcheck, {path});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  // Besides the size, this fixes the format: one byte per pixel with a palette, and rows stored in
  // plain order.
  EXPECT_NE(result.out.find("OK: " + path + " (" + std::to_string(width) + "x" + std::to_string(height) +
                            ", 8-bit palette, non-interlaced"),
            std::string::npos)
      << result.out;
}

// Where two pictures first differ, for the message.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
  // The search below takes no end for the second picture, so both must be equally long.
  if (a.size() != b.size()) return std::to_string(a.size()) + " pixels against " + std::to_string(b.size());
  // Pixels are stored row by row. In a picture 1001 wide, index 2005 is x 3, y 2. The callers ask
  // only after a comparison has failed, so a difference is there to be found.
  const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin();
  return "first difference at x " + std::to_string(at % width) + ", y " + std::to_string(at / width);
}

TEST(SpwtoolSizedRender, PicturesEqualAPlainLoopAtTheirGrid) {
  // The last two expected numbers are width and height. A y range such as -1.2 to 1.2 makes the
  // picture symmetric, so its lower half can be mirrored. With an odd height like 777 the middle
  // row 388 has no partner, which is why odd and even heights both occur. The wide case has about
  // 36 million pixels.
  const struct {
    const char* name;
    Args args;
    ReferencePicture expected;
  } cases[] = {
      {"start picture, symmetric, odd height",
       {"--size", "1001x777"},
       {-0.9, 2.3, -1.2, 1.2, 500, 200, 1, 1, 1001, 777}},
      {"symmetric, even height, one plain thread",
       {"--size", "500x360", "--preset", "A", "--scheme", "12", "--threads", "1", "--kernel", "scalar"},
       {-0.9, 2.3, -1.2, 1.2, 100, 50, 1, 12, 500, 360}},
      {"the smallest",
       {"--size", "16x12", "--preset", "S"},
       {0.741, 0.749, -0.116, -0.11, 500, 300, 1, 1, 16, 12}},
      {"not symmetric, dynamic scheme",
       {"--size", "1283x965", "--preset", "S", "--scheme", "6"},
       {0.741, 0.749, -0.116, -0.11, 500, 300, 1, 6, 1283, 965}},
      {"formula 2, symmetric, odd height",
       {"--size", "700x1001", "--preset", "F", "--depth", "40", "--scheme", "7", "--threads", "3"},
       {-2, 2, -1.85, 1.85, 5000, 40, 2, 7, 700, 1001}},
      {"wide: several bands of rows",
       {"--size", "32768x1100", "--depth", "6", "--scheme", "17"},
       {-0.9, 2.3, -1.2, 1.2, 500, 6, 1, 17, 32768, 1100}},
      {"a rectangle of its own",
       {"--size", "640x481", "--rect", "-1.5", "1.3", "-0.9", "1.2", "--depth", "60"},
       {-1.5, 1.3, -0.9, 1.2, 500, 60, 1, 1, 640, 481}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    Args args = {"render"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", dir.file("out.png")});
    auto result = runProcess(SPWTOOL_PATH, args);
    ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
    // Standard error is no terminal here, so not even a progress line may appear.
    EXPECT_EQ(result.err, "") << c.name;
    IndexedImage image = readPng(dir.file("out.png"));
    // Both sizes are fatal checks, as the position in the message below is worked out from the
    // width.
    ASSERT_EQ(image.width, c.expected.width) << c.name;
    ASSERT_EQ(image.height, c.expected.height) << c.name;
    const std::vector<uint8_t> expected = testing::referencePixels(c.expected);
    EXPECT_TRUE(image.pixels == expected)
        << c.name << ": " << firstDifference(image.pixels, expected, image.width);
    expectReadableElsewhere(dir.file("out.png"), c.expected.width, c.expected.height);
  }
}

// The 48-bit real at another size: the rows MPFR computes at 40 bits on the
// same grid (every fifth row), and the mirrored half.
TEST(SpwtoolSizedRender, TheSoftwareRealEqualsMpfrAtItsGrid) {
  // The ranges are decimal text, so they reach the reference without first being rounded to a
  // double.
  const struct {
    const char* name;
    Args args;
    testing::Reference40Picture expected;
  } cases[] = {
      {"not symmetric, dynamic scheme",
       {"--size", "301x202", "--preset", "S", "--scheme", "6"},
       {"0.741", "0.749", "-0.116", "-0.11", 500, 300, 1, 6, 301, 202}},
      {"symmetric, odd height",
       {"--size", "257x199", "--depth", "60"},
       {"-0.9", "2.3", "-1.2", "1.2", 500, 60, 1, 1, 257, 199}},
  };
  // A height of 202 gives rows 0, 5 and so on up to 200, which is 41 rows to compare.
  constexpr int kStep = 5;
  for (const auto& c : cases) {
    TempDir dir;
    Args args = {"render", "--real", "48"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", dir.file("out.png")});
    auto result = runProcess(SPWTOOL_PATH, args);
    ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
    IndexedImage image = readPng(dir.file("out.png"));
    const int width = c.expected.width, height = c.expected.height;
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    // Copies one row out of the picture. The offset is computed as a long, so it does not depend
    // on the range of an int.
    auto row = [&](int y) {
      const auto at = image.pixels.begin() + static_cast<long>(y) * width;
      return std::vector<uint8_t>(at, at + width);
    };
    const auto rows = testing::reference40Rows(c.expected, kStep);
    // Entry i of the reference is row 5 x i of the picture, so entry 3 belongs to row 15.
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_TRUE(row(static_cast<int>(i) * kStep) == rows[i]) << c.name << ", row " << i * kStep;
    // Compares the text of the bounds: "-1.2" equals "-" + "1.2", but "-0.116" does not equal
    // "--0.11". The bounds of a new symmetric case must be written with the same digits.
    const bool symmetric = c.expected.y1 == "-" + c.expected.y2;
    // Compares every row with its mirror image, also those the reference leaves out. With 199
    // rows, row 0 meets row 198 and the middle row 99 meets itself.
    for (int y = 0; symmetric && y < height; ++y)
      EXPECT_TRUE(row(y) == row(height - 1 - y)) << c.name << ", row " << y;
  }
}

// Both files show the same preset and scheme and differ only in size. Palette and text entries
// must be equal, so the texts cannot mention the size.
TEST(SpwtoolSizedRender, CarriesThePaletteAndTheRecord) {
  TempDir dir;
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--size", "300x200", "--preset", "O", "--scheme", "9", "-o",
                                      dir.file("sized.png")})
                .exitCode,
            0);
  ASSERT_EQ(
      runProcess(SPWTOOL_PATH, {"render", "--preset", "O", "--scheme", "9", "-o", dir.file("screen.png")})
          .exitCode,
      0);
  IndexedImage sized = readPng(dir.file("sized.png"));
  IndexedImage screen = readPng(dir.file("screen.png"));
  EXPECT_EQ(sized.palette, screen.palette);
  // Fatal, because the loop uses the same index for both lists.
  ASSERT_EQ(sized.texts.size(), screen.texts.size());
  for (size_t i = 0; i < sized.texts.size(); ++i) {
    EXPECT_EQ(sized.texts[i].key, screen.texts[i].key);
    EXPECT_EQ(sized.texts[i].value, screen.texts[i].value) << sized.texts[i].key;
  }
}

// The screens' pictures are still those libpng writes from the whole
// screen, byte for byte, whether the size is given as a width or WxH.
TEST(SpwtoolSizedRender, ScreenSizesKeepTheirFiles) {
  // The middle size has a capital X, so both spellings are covered.
  for (const auto& [width, size] : {std::pair{640, "640x480"}, {800, "800X600"}, {1024, "1024x768"}}) {
    TempDir dir;
    const Args picture = {"--preset", "S", "--scheme", "6"};
    Args byWidth = {"render", "--size", std::to_string(width), "-o", dir.file("width.png")};
    Args bySize = {"render", "--size", size, "-o", dir.file("size.png")};
    // Placed directly after the command word, so the two calls differ in nothing but how the size
    // is written.
    byWidth.insert(byWidth.begin() + 1, picture.begin(), picture.end());
    bySize.insert(bySize.begin() + 1, picture.begin(), picture.end());
    ASSERT_EQ(runProcess(SPWTOOL_PATH, byWidth).exitCode, 0);
    ASSERT_EQ(runProcess(SPWTOOL_PATH, bySize).exitCode, 0);
    const std::string bytes = dir.read("width.png");
    EXPECT_TRUE(bytes == dir.read("size.png")) << size;

    // Takes the tool's file apart and has the library write it again from the pixels, palette and
    // texts. Equal bytes then mean that both ways of writing agree on the whole file, not just on
    // the picture.
    IndexedImage image = readPng(dir.file("width.png"));
    ScreenCanvas canvas;
    canvas.setMode(width);
    // One copy starting at row 0 fills the whole screen, which relies on the rows of the canvas
    // lying one after another.
    std::copy(image.pixels.begin(), image.pixels.end(), canvas.row(0));
    // Dropping the two low bits undoes the scaling to 8 bits: level 30 was stored as 121, and 121
    // >> 2 is 30 again.
    DacColour colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = {static_cast<uint8_t>(image.palette[i][0] >> 2),
                    static_cast<uint8_t>(image.palette[i][1] >> 2),
                    static_cast<uint8_t>(image.palette[i][2] >> 2)};
    setDacBlock(canvas, 0, 256, colours);
    std::string error;
    // The texts read from the file are passed back in, since missing entries would make the bytes
    // differ.
    ASSERT_TRUE(writeIndexedPng(dir.file("libpng.png"), canvas, image.texts, error)) << error;
    EXPECT_TRUE(bytes == dir.read("libpng.png")) << size;
    // Both formats of the program stay open to these sizes.
    EXPECT_EQ(runProcess(SPWTOOL_PATH, {"render", "--size", size, "--depth", "5", "-o", dir.file("p.spw")})
                  .exitCode,
              0);
    EXPECT_EQ(runProcess(SPWTOOL_PATH, {"render", "--size", size, "--depth", "5", "-o", dir.file("p.pcx")})
                  .exitCode,
              0);
  }
}

TEST(SpwtoolSizedRender, SizesOutOfRangeAndOtherFormatsAreUsageErrors) {
  TempDir dir;
  // The first four cases are one step outside the limits, which are 16 to 32768 for the width and
  // 12 to 24576 for the height. The next four are malformed. The last four are valid sizes, but
  // not a screen's, and therefore not possible as SPW or PCX, also when the extension is in
  // capitals.
  const struct {
    const char* size;
    const char* output;
  } cases[] = {
      {"15x12", "x.png"},   {"16x11", "x.png"},    {"32769x100", "x.png"}, {"100x24577", "x.png"},
      {"100x", "x.png"},    {"x100", "x.png"},     {"100x100x2", "x.png"}, {"-16x12", "x.png"},
      {"100x100", "x.spw"}, {"1001x777", "x.PCX"}, {"1024x767", "x.spw"},  {"640x600", "x.pcx"},
  };
  for (const auto& c : cases) {
    auto result = runProcess(SPWTOOL_PATH, {"render", "--size", c.size, "-o", dir.file(c.output)});
    EXPECT_EQ(result.exitCode, 2) << c.size << " " << c.output;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // A refused size must not leave even an empty file behind.
    EXPECT_FALSE(dir.exists(c.output)) << c.size;
  }
  // The exit code does not tell a bad size from a size the format cannot hold, so the wording is
  // checked for the second.
  auto result = runProcess(SPWTOOL_PATH, {"render", "--size", "100x100", "-o", dir.file("x.spw")});
  EXPECT_NE(result.err.find("only as PNG"), std::string::npos) << result.err;
}

// The peak of the resident memory as /usr/bin/time -v reports it.
long peakResidentKb(const std::string& report) {
  const std::string label = "Maximum resident set size (kbytes):";
  const size_t at = report.find(label);
  // Without the label the result is -1, and the caller treats anything not above 0 as a missing
  // measurement.
  if (at == std::string::npos) return -1;
  // Starts right after the label. Reading a number skips the blank and stops at the end of the
  // line, so the rest of the report does no harm.
  std::istringstream in(report.substr(at + label.size()));
  long kb = -1;
  in >> kb;
  return kb;
}

// 16384 x 12288 pixels are 192 MiB; the rows pass through and are never all
// held, the symmetric lower half is read back from a scratch file.
TEST(SpwtoolSizedRender, AVeryLargePictureStaysSmallInMemory) {
  // Runs the tool as its child, passes the exit code on and writes its report to standard error,
  // where the test finds it.
  const std::string time = "/usr/bin/time";
  ASSERT_TRUE(std::filesystem::exists(time)) << "GNU time is needed (tools/install-deps.sh)";
  TempDir dir;
  // The sanitizer keeps freed blocks for a while to catch their use; that
  // memory is its own, so it keeps little here.
  auto result = runProcess(time,
                           {"-v", SPWTOOL_PATH, "render", "--size", "16384x12288", "--preset", "A", "--depth",
                            "10", "-o", dir.file("large.png")},
                           "", {"ASAN_OPTIONS=quarantine_size_mb=16"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const long peak = peakResidentKb(result.err);
  ASSERT_GT(peak, 0) << result.err;
  // The bound is 204800 kB. The pixels alone would take 196608 kB, which would leave 8192 kB for
  // everything else in the process.
  EXPECT_LT(peak, 200 * 1024) << "kB at the peak";
  // The test itself does hold the whole picture now. That does not count, as the measured process
  // has already ended.
  IndexedImage image = readPng(dir.file("large.png"));
  ASSERT_EQ(image.width, 16384);
  ASSERT_EQ(image.height, 12288);
  // The mirror: the last row is the first.
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.begin() + 16384, image.pixels.end() - 16384));
  // Checks that the scratch file is gone after the run. The names need no sorting, since exactly
  // one is expected.
  EXPECT_EQ(std::vector<std::string>{"large.png"}, [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }());
}

}  // namespace
}  // namespace spw
