// spwtool printview -o PAGE.pdf: one page of A4 or Letter at true size,
// whose raster shows every dot where the plain page puts it, of the pin's
// size and in the mix of its inks, on all four printers; bad arguments and
// failed writes end as the tool's other faults do.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "png/png_image.h"
#include "tests/support/pdf_page.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::PlainOnPdf;
using testing::ProcessResult;
using testing::RgbRaster;
using testing::runProcess;
using testing::TempDir;

constexpr int kDpi = 600;
// A4 is 210 x 297 mm; the 8-inch carriage lies in the middle across and the
// top of form half an inch down.
constexpr double kA4Width = 210 / 25.4 * 72, kA4Height = 297 / 25.4 * 72;
constexpr double kA4Left = (kA4Width - 576) / 2, kLetterLeft = 18, kTop = 36;

struct Printer {
  const char* name;
  int unitsPerInchDown;
  double pinMm;
  std::string yellow, cyan, magenta, black;
};
const Printer kPrinters[] = {
    {"epson9", 216, 0.34, "\x1br\x04", "\x1br\x02", "\x1br\x01", std::string("\x1br\x00", 3)},
    {"epson24", 180, 0.20, "\x1br\x04", "\x1br\x02", "\x1br\x01", std::string("\x1br\x00", 3)},
    {"ibm9", 216, 0.34, "\x1by",
     "\x1b"
     "c",
     "\x1bm",
     "\x1b"
     "b"},
    {"ibm24", 216, 0.20, "\x1by",
     "\x1b"
     "c",
     "\x1bm",
     "\x1b"
     "b"},
};

// One graphics column `byte` at `x`, the head back at the left.
std::string columnAt(int x, uint8_t byte) {
  const int count = x + 1;
  std::string line = "\x1bL";
  line += static_cast<char>(count % 256);
  line += static_cast<char>(count / 256);
  line += std::string(static_cast<size_t>(x), '\0');
  line += static_cast<char>(byte);
  return line + "\r";
}

// Dots of each ink alone, the mixes of two and three inks and black over
// colour, a run of dots side by side, a dot at the far right, then a line
// feed, ESC "J", blanks and a full column, and ESC "2".
std::string fixture(const Printer& p) {
  std::string s = std::string(
      "\x14\x12\x1b"
      "3\x18",
      5);
  s += p.yellow + columnAt(0, 0x80) + p.cyan + columnAt(4, 0x80) + p.magenta + columnAt(8, 0x80) + p.black +
       columnAt(12, 0x80);
  s += p.yellow + columnAt(20, 0x01) + p.cyan + columnAt(20, 0x01);     // green
  s += p.cyan + columnAt(26, 0x01) + p.magenta + columnAt(26, 0x01);    // blue
  s += p.yellow + columnAt(32, 0x01) + p.magenta + columnAt(32, 0x01);  // red
  s += p.yellow + columnAt(38, 0x01) + p.cyan + columnAt(38, 0x01) + p.magenta + columnAt(38, 0x01);
  s += p.yellow + columnAt(44, 0x01) + p.black + columnAt(44, 0x01);
  s += p.magenta + std::string("\x1bL\x3c\x00", 4) + std::string(50, '\0') + std::string(10, '\x10') + "\r";
  s += p.black + columnAt(955, 0x80) + "\n";
  s += std::string("\x1bJ\x05", 3) + "  " + p.cyan + std::string("\x1bL\x01\x00\xff\r", 6);
  s += "\x1b"
       "2\n" +
       p.yellow + columnAt(3, 0x80) + "\r\n";
  return s;
}

class PrintViewPdf : public ::testing::Test {
 protected:
  ProcessResult printview(const std::string& stream, const Printer& p, const std::string& output,
                          std::vector<std::string> options = {}) {
    dir_.write("stream.prn", stream);
    std::vector<std::string> args = {"printview", dir_.file("stream.prn"), "--printer", p.name, "-o", output};
    args.insert(args.end(), options.begin(), options.end());
    return runProcess(SPWTOOL_PATH, args);
  }
  TempDir dir_;
};

TEST_F(PrintViewPdf, OnePageOfA4OrLetterWithEveryDotWhereThePlainPagePutsIt) {
  const struct {
    const char* paper;  // as --paper has it; none for the default
    double width, height, left;
  } papers[] = {{nullptr, kA4Width, kA4Height, kA4Left},
                {"letter", 612, 792, kLetterLeft},
                {"a4", kA4Width, kA4Height, kA4Left}};
  for (const Printer& p : kPrinters)
    for (const auto& paper : papers) {
      SCOPED_TRACE(std::string(p.name) + " on " + (paper.paper ? paper.paper : "the default paper"));
      const std::string stream = fixture(p);
      ProcessResult run = printview(stream, p, dir_.file("plain.png"));
      ASSERT_EQ(run.exitCode, 0) << run.err;
      IndexedImage plain;
      std::string error;
      ASSERT_TRUE(readIndexedPng(dir_.file("plain.png"), plain, error)) << error;

      run = printview(
          stream, p, dir_.file("page.pdf"),
          paper.paper ? std::vector<std::string>{"--paper", paper.paper} : std::vector<std::string>{});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, "");
      const testing::PdfInfo info = testing::readPdfInfo(dir_.file("page.pdf"));
      ASSERT_EQ(info.error, "");
      EXPECT_EQ(info.pages, 1);
      EXPECT_NEAR(info.width, paper.width, 0.01);
      EXPECT_NEAR(info.height, paper.height, 0.01);

      // The lines' 8 inches and a little more, the first inch down.
      const int left = static_cast<int>(paper.left * kDpi / 72) - 20,
                top = static_cast<int>(kTop * kDpi / 72) - 20;
      RgbRaster raster;
      ASSERT_TRUE(
          testing::rasterizePdf(dir_.file("page.pdf"), kDpi, left, top, 8 * kDpi + 40, kDpi, raster, error))
          << error;
      EXPECT_TRUE(testing::rasterShowsPlainDots(raster, kDpi, left, top, plain,
                                                PlainOnPdf{paper.left, kTop, p.unitsPerInchDown, p.pinMm}));

      // The inks and their mixes at the centres of the dots of the first line.
      const auto centre = [&](int x, int bit) {
        const double cx = (paper.left + (x + 0.5) * 0.6) * kDpi / 72 - left;
        const double cy = (kTop + (3 * bit + 1.5) * 72.0 / p.unitsPerInchDown) * kDpi / 72 - top;
        const uint8_t* c = raster.at(static_cast<int>(cx), static_cast<int>(cy));
        return std::array<int, 3>{c[0], c[1], c[2]};
      };
      using Rgb = std::array<int, 3>;
      EXPECT_EQ(centre(0, 0), (Rgb{255, 255, 0})) << "yellow";
      EXPECT_EQ(centre(4, 0), (Rgb{0, 255, 255})) << "cyan";
      EXPECT_EQ(centre(8, 0), (Rgb{255, 0, 255})) << "magenta";
      EXPECT_EQ(centre(12, 0), (Rgb{0, 0, 0})) << "black";
      EXPECT_EQ(centre(20, 7), (Rgb{0, 255, 0})) << "cyan on yellow";
      EXPECT_EQ(centre(26, 7), (Rgb{0, 0, 255})) << "magenta on cyan";
      EXPECT_EQ(centre(32, 7), (Rgb{255, 0, 0})) << "magenta on yellow";
      EXPECT_EQ(centre(38, 7), (Rgb{0, 0, 0})) << "all three colours";
      EXPECT_EQ(centre(44, 7), (Rgb{0, 0, 0})) << "black covers yellow";
      EXPECT_EQ(centre(955, 0), (Rgb{0, 0, 0})) << "near the right end of the line";
      EXPECT_EQ(centre(30, 0), (Rgb{255, 255, 255})) << "paper";

      // Nothing beyond the lines.
      RgbRaster whole;
      ASSERT_TRUE(testing::rasterizePdf(dir_.file("page.pdf"), 72, 0, 0, 0, 0, whole, error)) << error;
      EXPECT_EQ(whole.width, static_cast<int>(std::ceil(paper.width)));
      EXPECT_EQ(whole.height, static_cast<int>(std::ceil(paper.height)));
      int inked = 0;
      for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x)
          if (whole.at(x, y)[0] + whole.at(x, y)[1] + whole.at(x, y)[2] < 3 * 255 &&
              (y > (kTop + 72) || x < paper.left - 1 || x > paper.left + 577))
            ++inked;
      EXPECT_EQ(inked, 0);
    }
}

// Ten feeds of 240/216 inch: on A4 the dot still lies on the page, on
// Letter the print runs past its end, which the tool warns about.
TEST_F(PrintViewPdf, ThePageEndsWhereThePaperEnds) {
  const Printer& p = kPrinters[0];
  std::string stream;
  for (int i = 0; i < 10; ++i) stream += std::string("\x1bJ\xf0", 3);
  stream += columnAt(100, 0x80);
  ProcessResult run = printview(stream, p, dir_.file("plain.png"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  IndexedImage plain;
  std::string error;
  ASSERT_TRUE(readIndexedPng(dir_.file("plain.png"), plain, error)) << error;

  run = printview(stream, p, dir_.file("a4.pdf"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The last half inch of the page.
  const int top = static_cast<int>(kA4Height * kDpi / 72) - kDpi / 2, left = 0;
  RgbRaster raster;
  ASSERT_TRUE(testing::rasterizePdf(dir_.file("a4.pdf"), kDpi, left, top, 9 * kDpi, kDpi / 2, raster, error))
      << error;
  EXPECT_TRUE(testing::rasterShowsPlainDots(raster, kDpi, left, top, plain,
                                            PlainOnPdf{kA4Left, kTop, p.unitsPerInchDown, p.pinMm}));

  run = printview(stream, p, dir_.file("letter.pdf"), {"--paper", "letter"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "spwtool printview: warning: '" + dir_.file("letter.pdf") +
                         "': the print is longer than the page; its end is cut off\n");
  EXPECT_EQ(testing::readPdfInfo(dir_.file("letter.pdf")).pages, 1);
}

// A picture as the program prints it, all passes and micro feeds: every
// dot inked where it belongs, nothing inked elsewhere.
TEST_F(PrintViewPdf, APrintedPictureLiesOnThePageAsOnThePlainPage) {
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--limit", "60", "--quiet", "-o", dir_.file("picture.spw")})
                .exitCode,
            0);
  for (const Printer& p : {kPrinters[1], kPrinters[2]}) {
    SCOPED_TRACE(p.name);
    ASSERT_EQ(runProcess(SPWTOOL_PATH, {"print", dir_.file("picture.spw"), "--printer", p.name, "--quiet",
                                        "-o", dir_.file("picture.prn")})
                  .exitCode,
              0);
    const std::string stream = dir_.read("picture.prn");
    ASSERT_EQ(printview(stream, p, dir_.file("plain.png")).exitCode, 0);
    IndexedImage plain;
    std::string error;
    ASSERT_TRUE(readIndexedPng(dir_.file("plain.png"), plain, error)) << error;
    const ProcessResult run = printview(stream, p, dir_.file("page.pdf"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    constexpr int kDpiHere = 300;
    RgbRaster raster;
    // The lines' 8 inches, as far down as the plain page goes.
    const int left = static_cast<int>(kA4Left * kDpiHere / 72) - 10, top = kTop * kDpiHere / 72 - 10;
    const int height = plain.height * kDpiHere / p.unitsPerInchDown + 20;
    ASSERT_TRUE(testing::rasterizePdf(dir_.file("page.pdf"), kDpiHere, left, top, 8 * kDpiHere + 20, height,
                                      raster, error))
        << error;
    EXPECT_TRUE(testing::rasterShowsPlainDots(raster, kDpiHere, left, top, plain,
                                              PlainOnPdf{kA4Left, kTop, p.unitsPerInchDown, p.pinMm}));
  }
}

TEST_F(PrintViewPdf, BadArgumentsAndFailedWritesEndAsTheToolsOtherFaultsDo) {
  const Printer& p = kPrinters[0];
  std::filesystem::create_symlink("/dev/full", dir_.file("full.pdf"));
  const struct {
    std::vector<std::string> options;
    std::string output;
    int exitCode;
    std::string err;
  } cases[] = {
      {{"--paper", "a5"}, "page.pdf", 2, "spwtool printview: --paper needs a4 or letter\n"},
      {{"--paper"}, "page.pdf", 2, "spwtool printview: --paper needs a4 or letter\n"},
      {{"--paper", "letter"}, "page.png", 2, "spwtool printview: --paper is for a PDF page: -o PAGE.pdf\n"},
      {{"--look"},
       "page.pdf",
       2,
       "spwtool printview: --look makes a PNG; a PDF page has the dots at their true size\n"},
      {{},
       "missing/page.pdf",
       1,
       "spwtool printview: cannot create '" + dir_.file("missing/page.pdf") +
           "': No such file or directory\n"},
      {{},
       "full.pdf",
       1,
       "spwtool printview: cannot write '" + dir_.file("full.pdf") + "': No space left on device\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options) + " " + c.output);
    std::vector<std::string> args = {"printview", dir_.file("stream.prn"), "--printer", p.name};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"-o", dir_.file(c.output)});
    dir_.write("stream.prn", fixture(p));
    const ProcessResult run = runProcess(SPWTOOL_PATH, args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.err);
    EXPECT_FALSE(dir_.exists("page.pdf"));
    EXPECT_FALSE(dir_.exists("page.png"));
  }
  // The name's ending in any case makes the page a PDF.
  EXPECT_EQ(printview(fixture(p), p, dir_.file("PAGE.PDF")).exitCode, 0);
  EXPECT_EQ(testing::readPdfInfo(dir_.file("PAGE.PDF")).pages, 1);
}

}  // namespace
}  // namespace spw
