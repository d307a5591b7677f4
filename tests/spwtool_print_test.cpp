// spwtool print: the program's raster of a picture file, with the file's
// own colour scheme, into a file; and its faults.
#include <gtest/gtest.h>

#include "png/png_image.h"
#include "print/raster_output.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;
using Args = std::vector<std::string>;

// The picture as the tool's PNG holds it, printed from memory.
std::string printedFromPng(const std::string& png, const PrinterSettings& settings, int scheme) {
  IndexedImage image;
  std::string error;
  // An EXPECT, since a fatal assertion can be used only in a function that returns void. After a
  // failed read the test goes on, but it is already marked as failed.
  EXPECT_TRUE(readIndexedPng(png, image, error)) << error;
  ScreenCanvas canvas;
  // The mode follows from the width and has to be set before the rows are filled.
  canvas.setMode(image.width);
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixels.begin() + static_cast<long>(y) * image.width, image.width, canvas.row(y));
  CollectingSink sink;
  // Calls the print code directly, without the tool, so that the caller can compare both results
  // byte for byte.
  printPicture(canvas, settings, scheme, sink);
  return sink.bytes;
}

TEST(SpwtoolPrint, WritesTheRasterOfThePictureWithItsOwnScheme) {
  // The first case gives nothing but the printer, so its figures are the tool's defaults: upright,
  // black areas printed, frame 0, margin 7, strength 3. The other two change some options and rely
  // on the defaults for the rest, such as strength 3 in the last.
  const struct {
    const char* name;
    Args render;  // the picture
    // The file format the picture is stored in before printing. Both formats have to hand their
    // colour scheme on to the printout.
    const char* format;
    Args options;  // of print
    char type;
    bool pins24;
    bool rotated, black;
    // The scheme is the one the picture was rendered with. It is not among the print options.
    int frame, margin, strength, scheme;
  } cases[] = {
      {"static 640, defaults",
       {"--size", "640", "--scheme", "1"},
       "spw",
       {"--printer", "epson9"},
       'E',
       false,
       false,
       true,
       0,
       7,
       3,
       1},
      {"dynamic 800 turned",
       {"--size", "800", "--scheme", "6", "--preset", "S"},
       "pcx",
       {"--printer", "ibm24", "--rotated", "--strength", "2", "--frame", "5", "--margin", "0", "--no-black"},
       'I',
       true,
       true,
       false,
       5,
       0,
       2,
       6},
      {"1024",
       {"--size", "1024", "--scheme", "17", "--preset", "F"},
       "spw",
       {"--printer", "epson24", "--frame", "8", "--margin", "20"},
       'E',
       true,
       false,
       true,
       8,
       20,
       3,
       17},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string picture = dir.file(std::string("picture.") + c.format);
    Args render = {"render"};
    render.insert(render.end(), c.render.begin(), c.render.end());
    render.insert(render.end(), {"-o", picture});
    ASSERT_EQ(runProcess(SPWTOOL_PATH, render).exitCode, 0) << c.name;
    // The PNG gives the test the pixels of the stored picture without a reader for SPW or PCX of
    // its own.
    ASSERT_EQ(runProcess(SPWTOOL_PATH, {"convert", picture, dir.file("picture.png")}).exitCode, 0) << c.name;
    // No scheme is passed here, so the tool can know it only from the picture file. A printout
    // with another scheme would differ from the expected one.
    Args print = {"print", picture, "-o", dir.file("out.prn")};
    print.insert(print.end(), c.options.begin(), c.options.end());
    const auto result = runProcess(SPWTOOL_PATH, print);
    ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;

    // Translates the options of the case into settings by hand. A case that changes an option must
    // change the matching figure too.
    PrinterSettings settings;
    settings.printerType = c.type;
    settings.printer24Pin = c.pins24;
    settings.printRotated = c.rotated;
    settings.printBlackAreas = c.black;
    settings.printFrame = static_cast<uint8_t>(c.frame);
    settings.printMargin = static_cast<uint8_t>(c.margin);
    settings.printStrength = static_cast<uint16_t>(c.strength);
    const std::string expected = printedFromPng(dir.file("picture.png"), settings, c.scheme);
    // Keeps two empty or nearly empty printouts from passing as equal.
    EXPECT_GT(expected.size(), 100000u) << c.name;
    EXPECT_TRUE(dir.read("out.prn") == expected) << c.name;
  }
}

TEST(SpwtoolPrint, FaultsGiveAMessageAndTheirExitCode) {
  TempDir dir;
  // A valid picture, so that the cases using it fail because of the one thing their name tells.
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "-o", dir.file("a.spw")}).exitCode, 0);
  // The extension is right but the content is not a picture, so the fault can be found only by
  // reading the file.
  dir.write("not-ours.spw", "SPWX and more");
  const struct {
    const char* name;
    Args args;
    // 1 when the arguments are fine but a file cannot be read or written, 2 when the arguments
    // themselves are wrong.
    int exitCode;
  } cases[] = {
      {"no such picture", {"print", dir.file("none.spw"), "--printer", "epson9", "-o", dir.file("o")}, 1},
      {"not a picture of ours",
       {"print", dir.file("not-ours.spw"), "--printer", "ibm9", "-o", dir.file("o")},
       1},
      {"output in a missing directory",
       {"print", dir.file("a.spw"), "--printer", "ibm9", "-o", dir.file("x/o")},
       1},
      {"unknown printer", {"print", dir.file("a.spw"), "--printer", "epson48", "-o", dir.file("o")}, 2},
      {"frame out of range",
       {"print", dir.file("a.spw"), "--printer", "epson9", "--frame", "9", "-o", dir.file("o")},
       2},
      {"no output", {"print", dir.file("a.spw"), "--printer", "epson9"}, 2},
  };
  for (const auto& c : cases) {
    const auto result = runProcess(SPWTOOL_PATH, c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name;
    EXPECT_NE(result.err, "") << c.name;
  }
  // Nothing in the loop removes this file, so a single check at the end covers every case that
  // names it as its output.
  EXPECT_FALSE(dir.exists("o"));
}

}  // namespace
}  // namespace spw
