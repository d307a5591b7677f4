// spwtool printview: hand-made streams place their dots in each printer's
// geometry, printed pictures show their blocks in the right ink mixes at
// the right places and turned prints the right way round, and streams that
// are not ours are refused with the place of the fault.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "png/png_image.h"
#include "print/raster_output.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

constexpr uint8_t Y = 1, C = 2, M = 4, K = 8;  // the ink bits of a pixel

struct Page {
  IndexedImage image;
  testing::ProcessResult run;
  uint8_t at(int x, int y) const { return image.pixels[static_cast<size_t>(y) * image.width + x]; }
};

// The pixels per metre across and down from the page's pHYs chunk.
std::pair<uint32_t, uint32_t> resolutionOf(const std::string& png) {
  const size_t at = png.find("pHYs");
  if (at == std::string::npos || at + 12 > png.size()) return {0, 0};
  auto word = [&](size_t i) {
    const auto* b = reinterpret_cast<const unsigned char*>(png.data() + i);
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  };
  return {word(at + 4), word(at + 8)};
}

class PrintView : public ::testing::Test {
 protected:
  Page view(const std::string& stream, const std::string& printer, std::vector<std::string> options = {}) {
    dir_.write("stream.prn", stream);
    std::vector<std::string> args = {"printview", dir_.file("stream.prn"), "--printer", printer,
                                     "-o",        dir_.file("page.png")};
    args.insert(args.end(), options.begin(), options.end());
    Page page;
    page.run = runProcess(SPWTOOL_PATH, args);
    std::string error;
    if (page.run.exitCode == 0 && options.empty()) {
      EXPECT_TRUE(readIndexedPng(dir_.file("page.png"), page.image, error)) << error;
    }
    return page;
  }
  TempDir dir_;
};

// The same little stream on all four printers: ESC "3" 24, two dots in one
// column and one full column after two blanks, a line feed, a feed of 5,
// the spacing of 1/6 inch, and dots in two inks over each other.
TEST_F(PrintView, HandMadeStreamsFollowEachPrintersUnits) {
  const struct {
    const char* printer;
    std::string yellow, cyan;
    int unitsPerInch;  // ESC "3" and ESC "J" count in these, so does the sixth of an inch
  } printers[] = {
      {"epson9", std::string("\x1br\x04", 3), std::string("\x1br\x02", 3), 216},
      {"epson24", std::string("\x1br\x04", 3), std::string("\x1br\x02", 3), 180},
      {"ibm9", "\x1by",
       "\x1b"
       "c",
       216},
      {"ibm24", "\x1by",
       "\x1b"
       "c",
       216},
  };
  for (const auto& p : printers) {
    const std::string stream =
        std::string(
            "\x14\x12\x1b"
            "3\x18",
            5) +
        std::string("\x1bL\x02\x00\x80\x01\r", 7) + std::string("  \x1bL\x01\x00\xff\r\n", 9) +
        std::string("\x1bJ\x05", 3) + std::string("\x1bL\x01\x00\x80\r", 6) +
        "\x1b"
        "2\n" +
        p.yellow + std::string("\x1bL\x01\x00\x80", 5) + "\r" + p.cyan + std::string("\x1bL\x01\x00\x80", 5);
    const Page page = view(stream, p.printer);
    ASSERT_EQ(page.run.exitCode, 0) << p.printer << ": " << page.run.err;
    EXPECT_EQ(page.image.width, 960) << p.printer << ": eight inches at 1/120";
    const int sixth = p.unitsPerInch / 6;
    struct Dot {
      int x, y;
      uint8_t inks;
    };
    const Dot dots[] = {
        {0, 0, K},
        {1, 21, K},              // top and bottom dot, 7 steps of 3 units apart
        {0, 29, K},              // a line of 24 units and ESC "J" 5 lower
        {0, 29 + sixth, Y | C},  // ESC "2": a sixth of an inch lower, green
    };
    std::vector<uint8_t> expected(static_cast<size_t>(page.image.width) * page.image.height, 0);
    for (const Dot& d : dots) expected[static_cast<size_t>(d.y) * page.image.width + d.x] = d.inks;
    // The full column after two blanks of 1/10 inch.
    for (int bit = 0; bit < 8; ++bit) expected[static_cast<size_t>(3 * bit) * page.image.width + 24] = K;
    EXPECT_TRUE(page.image.pixels == expected) << p.printer;
    ASSERT_GE(page.image.palette.size(), 16u);
    EXPECT_EQ(page.image.palette[Y | C], (std::array<uint8_t, 3>{0, 255, 0})) << "cyan over yellow is green";
    EXPECT_EQ(page.image.palette[C | M], (std::array<uint8_t, 3>{0, 0, 255}));
    EXPECT_EQ(page.image.palette[Y | M], (std::array<uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(page.image.palette[Y | C | K], (std::array<uint8_t, 3>{0, 0, 0})) << "black covers all";
    EXPECT_EQ(page.image.palette[0], (std::array<uint8_t, 3>{255, 255, 255}));
    const auto [across, down] = resolutionOf(dir_.read("page.png"));
    EXPECT_EQ(across, 4724u) << p.printer << ": 120 per inch";
    EXPECT_EQ(down, p.unitsPerInch == 216 ? 8504u : 7087u) << p.printer;
  }
}

// A picture's blocks in one band: each prints at its dots in its mix of
// inks, the darkest shades in all four passes.
TEST_F(PrintView, BlocksPrintInTheirInkMixesWhereTheyAre) {
  ScreenCanvas canvas;
  canvas.setFillStyle(FillPattern::Solid, 253);
  canvas.fillBar(0, 0, 639, 479);
  const struct {
    uint8_t index;
    uint8_t inks;
  } blocks[] = {{16, C | M}, {50, C}, {84, Y | C}, {118, Y}, {152, Y | M},
                {186, M},    {0, K},  {220, K},    {253, 0}, {7, 0}};
  for (size_t i = 0; i < std::size(blocks); ++i) {
    canvas.setFillStyle(FillPattern::Solid, blocks[i].index);
    canvas.fillBar(100 + 10 * static_cast<int>(i), 15, 109 + 10 * static_cast<int>(i), 28);  // band 1
  }
  PrinterSettings settings;
  settings.printerType = 'E';
  CollectingSink sink;
  printPicture(canvas, settings, 1, sink);
  const Page page = view(sink.bytes, "epson9");
  ASSERT_EQ(page.run.exitCode, 0) << page.run.err;
  // Band 1 begins 25 units down; passes 2 to 4 lie 1, 2 and 2 units lower;
  // the line begins after 7 blanks.
  for (size_t i = 0; i < std::size(blocks); ++i)
    for (int column = 0; column < 10; ++column)
      for (int y = 25; y <= 25 + 23; ++y)
        EXPECT_EQ(page.at(84 + 100 + 10 * static_cast<int>(i) + column, y), blocks[i].inks)
            << int{blocks[i].index} << " at " << column << ", " << y;
  for (int y = 0; y < page.image.height; ++y)
    if (y < 25 || y > 48) {
      EXPECT_EQ(page.at(84 + 150, y), 0) << "nothing outside band 1: " << y;
    }
}

// Turned, the screen's left edge is the top of the paper and its bottom
// edge the left.
TEST_F(PrintView, ATurnedPrintHasTheLeftEdgeOnTopAndTheBottomEdgeOnTheLeft) {
  ScreenCanvas canvas;
  canvas.setFillStyle(FillPattern::Solid, 253);
  canvas.fillBar(0, 0, 639, 479);
  const auto block = [&canvas](int x1, int y1, uint8_t colour) {
    canvas.setFillStyle(FillPattern::Solid, colour);
    canvas.fillBar(x1, y1, x1 + 12, y1 + 9);
  };
  block(1, 470, 118);    // bottom left: yellow
  block(1, 0, 50);       // top left: cyan
  block(626, 470, 186);  // bottom right: magenta
  PrinterSettings settings;
  settings.printerType = 'I';
  settings.printRotated = true;
  settings.printMargin = 0;
  CollectingSink sink;
  printPicture(canvas, settings, 1, sink);
  const Page page = view(sink.bytes, "ibm9");
  ASSERT_EQ(page.run.exitCode, 0) << page.run.err;
  EXPECT_EQ(page.at(2, 5), Y) << "the bottom left corner lies top left";
  EXPECT_EQ(page.at(475, 5), C) << "the top left corner lies top right";
  EXPECT_EQ(page.at(2, 48 * 25 + 5), M) << "the bottom right corner lies bottom left";
  EXPECT_EQ(page.at(475, 48 * 25 + 5), 0);
}

TEST_F(PrintView, WhatIsNotOurPrintIsRefusedWithItsPlace) {
  const struct {
    const char* name;
    std::string stream;
    const char* printer;
    const char* message;
  } cases[] = {
      {"a letter", "\x14\x12Hallo", "epson9", "at byte 2"},
      {"Epson's ink on an IBM printer", std::string("\x14\x12\x1br\x04", 5), "ibm24", "at byte 2"},
      {"IBM's ink on an Epson printer", "  \x1by", "epson24", "at byte 2"},
      {"an ink Epson has but we never send", std::string("\x1br\x06", 3), "epson9", "at byte 0"},
  };
  for (const auto& c : cases) {
    const Page page = view(c.stream, c.printer);
    EXPECT_EQ(page.run.exitCode, 1) << c.name;
    EXPECT_NE(page.run.err.find(c.message), std::string::npos) << c.name << ": " << page.run.err;
    EXPECT_FALSE(dir_.exists("page.png")) << c.name;
  }
}

TEST_F(PrintView, AStreamCutShortShowsWhatCameAndSaysSo) {
  const Page page = view(std::string("\x1bL\x05\x00\xff\xff", 6), "epson9");
  EXPECT_EQ(page.run.exitCode, 0);
  EXPECT_NE(page.run.err.find("2 of 5 data bytes"), std::string::npos) << page.run.err;
  EXPECT_EQ(page.at(0, 0), K);
  EXPECT_EQ(page.at(1, 21), K);
  EXPECT_EQ(page.at(2, 0), 0);
}

TEST_F(PrintView, ALineWiderThanEightInchesIsWarnedAbout) {
  std::string stream =
      std::string(20, ' ') + std::string("\x1bL\x20\x03", 4) + std::string(800, '\x80') + "\r";
  const Page page = view(stream, "epson9");
  EXPECT_EQ(page.run.exitCode, 0);
  EXPECT_NE(page.run.err.find("passes 8 inches"), std::string::npos) << page.run.err;
  EXPECT_EQ(page.image.width, 1040);
  EXPECT_EQ(page.at(1039, 0), K);
}

// The look's pixels, red, green and blue.
struct RgbImage {
  png_uint_32 width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};
RgbImage readRgb(const std::string& path) {
  RgbImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    image.width = png.width;
    image.height = png.height;
  }
  return image;
}

// For the eye: 360 dpi, round dots of the pin's size that add their ink.
TEST_F(PrintView, TheLookIsAt360DotsPerInchAndEveryStrikeAddsInk) {
  const std::string row = std::string("\x1bL\x78\x00", 4) + std::string(120, '\xff') + "\r";
  // A line struck once, a line lower one struck twice.
  const Page page = view(std::string("\x1b"
                                     "3\x30",
                                     3) +
                             row + "\n" + row + row,
                         "epson9", {"--look"});
  ASSERT_EQ(page.run.exitCode, 0) << page.run.err;
  EXPECT_EQ(resolutionOf(dir_.read("page.png")), (std::pair<uint32_t, uint32_t>{14173, 14173}));
  const RgbImage look = readRgb(dir_.file("page.png"));
  ASSERT_EQ(look.width, 2880u) << "eight inches";
  // Dot rows are 1/72 inch apart, 5 pixels at 360 dpi; line 2 lies 48/216 inch lower.
  const int once = 5 * 3 / 2, twice = 48 * 5 / 3 + once;
  ASSERT_GT(look.height, static_cast<png_uint_32>(twice));
  EXPECT_LT(look.at(180, once)[0], 100) << "struck black";
  EXPECT_LT(look.at(180, twice)[0], look.at(180, once)[0]) << "struck twice is darker";
  EXPECT_EQ(look.at(500, once)[0], 255) << "beyond the line the paper is white";
}

}  // namespace
}  // namespace spw
