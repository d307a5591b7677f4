// The print output of small pictures against hand-checked listings: each
// case prints a canvas from memory, and the tool's printview lists the
// bytes (data runs collapsed, repeated blocks of lines written once). On a
// mismatch the actual listing is written beside the build; with
// SPW_UPDATE_GOLDEN=1 it becomes the stored one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "print/raster_output.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;

class MemorySink : public PrinterSink {
 public:
  bool ready() override { return true; }
  bool stopRequested() override { return bytes.size() == stopAt; }
  bool put(uint8_t byte) override {
    if (bytes.size() == refuseAt) return false;
    bytes.push_back(static_cast<char>(byte));
    return true;
  }
  void halfway() override { halfwayAt.push_back(bytes.size()); }
  std::string bytes;
  size_t stopAt = SIZE_MAX, refuseAt = SIZE_MAX;
  std::vector<size_t> halfwayAt;
};

// The shade limits of the static passes, the user-interface indices and the
// black of points that did not escape: one value a column, in this order.
std::vector<uint8_t> limitValues() {
  std::vector<uint8_t> values = {0};
  for (int ui = 1; ui <= 15; ++ui) values.push_back(static_cast<uint8_t>(ui));
  for (int base : {16, 50, 84, 118, 152, 186})
    for (int offset : {0, 7, 8, 16, 17, 24, 25, 33}) values.push_back(static_cast<uint8_t>(base + offset));
  for (int grey : {220, 227, 228, 236, 237, 244, 245, 253}) values.push_back(static_cast<uint8_t>(grey));
  values.push_back(254);
  values.push_back(255);
  return values;
}

enum class Picture {
  Blank,   // palette index 253 (white) everywhere
  Marks,   // single pixels: see paintMarks
  Blocks,  // band 1 carries limitValues() from byte 20 on, the whole band high
};

// Where byte c of a line and row r of band b (r = 1..rowsPerBand) lie on the
// screen: upright the line runs along row l+r; turned, the band's rows are
// screen columns and byte 0 is the bottom row.
struct Place {
  int x, y;
};
Place placeOf(const ScreenCanvas& canvas, bool rotated, int rowsPerBand, int band, int row, int c) {
  const int along = band * rowsPerBand + row;
  return rotated ? Place{along, canvas.maxY() - c} : Place{c, along};
}

void put(ScreenCanvas& canvas, Place p, uint8_t v) {
  canvas.putPixel(p.x, p.y, v);
}

// Band 0: byte 0 has the top dot in yellow; row 0 of the screen (never
// printed) and row 2 (not sampled) carry yellow too; byte 3 has cyan dots on
// the sampled rows 4, 5 and 7 of the eight, which make the byte 0x1A; the
// last byte of the last band has blue (cyan and magenta) in its bottom dot.
void paintMarks(ScreenCanvas& canvas, bool rotated, int rowsPerBand, int lastBand) {
  static constexpr int rowsOf14[8] = {1, 3, 5, 7, 8, 10, 12, 14}, rowsOf13[8] = {1, 3, 5, 6, 8, 10, 11, 13};
  const int* rows = rowsPerBand == 14 ? rowsOf14 : rowsOf13;
  put(canvas, placeOf(canvas, rotated, rowsPerBand, 0, rows[0], 0), 118);
  put(canvas, placeOf(canvas, rotated, rowsPerBand, 0, 0, 1), 118);
  put(canvas, placeOf(canvas, rotated, rowsPerBand, 0, 2, 2), 118);
  for (int bit : {3, 4, 6}) put(canvas, placeOf(canvas, rotated, rowsPerBand, 0, rows[bit], 3), 50);
  const int columns = rotated ? canvas.height() : canvas.width();
  put(canvas, placeOf(canvas, rotated, rowsPerBand, lastBand, rows[7], columns - 1), 16);
}

void paintBlocks(ScreenCanvas& canvas, bool rotated, int rowsPerBand) {
  const std::vector<uint8_t> values = limitValues();
  for (size_t i = 0; i < values.size(); ++i)
    for (int row = 1; row <= rowsPerBand; ++row)
      put(canvas, placeOf(canvas, rotated, rowsPerBand, 1, row, 20 + static_cast<int>(i)), values[i]);
}

struct RasterCase {
  const char* name;
  const char* printer;  // epson9, epson24, ibm9, ibm24
  int width;
  bool rotated;
  int scheme;
  int strength;
  bool black;
  int frame;
  int margin;
  Picture picture;
};

PrinterSettings settingsOf(const RasterCase& c) {
  PrinterSettings s;
  const std::string printer = c.printer;
  s.printerType = printer.rfind("ibm", 0) == 0 ? 'I' : 'E';
  s.printer24Pin = printer.find("24") != std::string::npos;
  s.printRotated = c.rotated;
  s.printStrength = static_cast<uint16_t>(c.strength);
  s.printBlackAreas = c.black;
  s.printFrame = static_cast<uint8_t>(c.frame);
  s.printMargin = static_cast<uint8_t>(c.margin);
  return s;
}

void paintCase(ScreenCanvas& canvas, const RasterCase& c) {
  canvas.setMode(c.width);
  canvas.setFillStyle(FillPattern::Solid, 253);
  canvas.fillBar(0, 0, canvas.maxX(), canvas.maxY());
  const PrintJob job = printJobFor(c.width, settingsOf(c), c.scheme);
  if (c.picture == Picture::Marks) paintMarks(canvas, job.rotated, job.rowsPerBand, job.lastBand);
  if (c.picture == Picture::Blocks) paintBlocks(canvas, job.rotated, job.rowsPerBand);
}

std::string printOf(const RasterCase& c) {
  ScreenCanvas canvas;
  paintCase(canvas, c);
  MemorySink sink;
  EXPECT_EQ(printPicture(canvas, settingsOf(c), c.scheme, sink), PrintOutcome::Done) << c.name;
  return sink.bytes;
}

const RasterCase kCases[] = {
    // The usual first print: upright, no frame, static scheme, 7 blanks.
    {"e9-640-upright-static-blocks", "epson9", 640, false, 1, 3, true, 0, 7, Picture::Blocks},
    {"e9-640-upright-frame8-blank", "epson9", 640, false, 3, 3, true, 8, 7, Picture::Blank},
    {"i9-640-upright-frame1-margin0-marks", "ibm9", 640, false, 2, 3, true, 1, 0, Picture::Marks},
    {"e24-800-upright-margin20-marks", "epson24", 800, false, 1, 3, true, 0, 20, Picture::Marks},
    {"i24-800-upright-noblack-blocks", "ibm24", 800, false, 4, 3, false, 0, 7, Picture::Blocks},
    {"i24-640-rotated-static-marks", "ibm24", 640, true, 9, 3, true, 0, 7, Picture::Marks},
    {"e9-640-rotated-dynamic-s5-blocks", "epson9", 640, true, 5, 5, true, 0, 7, Picture::Blocks},
    {"e9-800-rotated-dynamic-s1-noblack-blocks", "epson9", 800, true, 5, 1, false, 0, 7, Picture::Blocks},
    {"e9-800-rotated-dynamic-s2-marks", "epson9", 800, true, 6, 2, true, 0, 0, Picture::Marks},
    {"i9-800-rotated-static-frame8-marks", "ibm9", 800, true, 24, 3, true, 8, 7, Picture::Marks},
    {"e24-1024-dynamic-s3-frame8-marks", "epson24", 1024, true, 7, 3, true, 8, 7, Picture::Marks},
    // Turning off the rotation changes nothing at this width.
    {"i9-1024-unrotated-dynamic-s4-noblack-frame1-blocks", "ibm9", 1024, false, 8, 4, false, 1, 7,
     Picture::Blocks},
    {"e9-1024-static-frame0-margin0-blocks", "epson9", 1024, true, 13, 3, true, 0, 0, Picture::Blocks},
};

// A failing case names its listing, not the bytes of the record.
void PrintTo(const RasterCase& c, std::ostream* out) {
  *out << c.name;
}

class RasterListing : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterListing, MatchesTheCheckedListing) {
  const RasterCase& c = GetParam();
  TempDir dir;
  dir.write("print.prn", printOf(c));
  auto listed =
      runProcess(SPWTOOL_PATH, {"printview", dir.file("print.prn"), "--printer", c.printer, "--list"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const std::string stored = std::string(GOLDEN_DIR) + "/print/" + c.name + ".txt";
  if (std::getenv("SPW_UPDATE_GOLDEN")) std::ofstream(stored, std::ios::binary) << listed.out;
  std::ifstream in(stored, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), {});
  if (listed.out != expected) {
    std::filesystem::create_directories(FAILED_SCREENS_DIR);
    const std::string actual = std::string(FAILED_SCREENS_DIR) + "/" + c.name + ".txt";
    std::ofstream(actual, std::ios::binary) << listed.out;
    ADD_FAILURE() << c.name << ": the listing differs from " << stored << "; actual in " << actual;
  }
}

INSTANTIATE_TEST_SUITE_P(Prints, RasterListing, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (ch == '-') ch = '_';
  return name;
});

// Esc at byte N: what was planned for the command in progress still goes
// out (graphics data as 0x00), then CR ESC "2" LF and nothing more.
TEST(RasterStop, FinishesTheCommandInProgressThenLeavesThePrinterClean) {
  const RasterCase framed = {"", "epson9", 640, false, 1, 3, true, 8, 7, Picture::Marks};
  const std::string full = printOf(framed);
  const size_t line = full.find("\x1bL");  // the first line of the top frame, 666 data bytes
  ASSERT_NE(line, std::string::npos);
  const std::string tail =
      "\r\x1b"
      "2\n";
  const struct {
    const char* name;
    size_t stopAt;
    size_t planned;  // bytes of the stream that still go out as planned
    size_t zeros;    // then as many 0x00 for the missing data
  } cases[] = {
      {"after DC4", 1, 1, 0},
      {"inside ESC 3 n", 3, 5, 0},
      {"after ESC L", line + 2, line + 4, 666},
      {"inside the data", line + 104, line + 104, 566},
      {"where CR follows the data", line + 670, line + 670, 0},
      {"after ESC 2 at the end", full.size() - 3, full.size() - 3, 0},
  };
  for (const auto& c : cases) {
    ScreenCanvas canvas;
    paintCase(canvas, framed);
    MemorySink sink;
    sink.stopAt = c.stopAt;
    EXPECT_EQ(printPicture(canvas, settingsOf(framed), 1, sink), PrintOutcome::Stopped) << c.name;
    EXPECT_EQ(sink.bytes, full.substr(0, c.planned) + std::string(c.zeros, '\0') + tail) << c.name;
  }
}

TEST(RasterStop, NothingIsSentWhenEscComesBeforeTheFirstByte) {
  ScreenCanvas canvas;
  MemorySink sink;
  sink.stopAt = 0;
  EXPECT_EQ(printPicture(canvas, PrinterSettings{}, 1, sink), PrintOutcome::Stopped);
  EXPECT_EQ(sink.bytes, "");
}

// Abbruch in a status or error box: the refused byte is the last one tried.
TEST(RasterStop, AfterAbbruchNothingMoreIsSent) {
  const RasterCase plain = {"", "ibm24", 800, true, 5, 2, true, 3, 7, Picture::Blocks};
  const std::string full = printOf(plain);
  for (size_t refuseAt : {size_t{0}, size_t{4}, full.size() / 2, full.size() - 1}) {
    ScreenCanvas canvas;
    paintCase(canvas, plain);
    MemorySink sink;
    sink.refuseAt = refuseAt;
    EXPECT_EQ(printPicture(canvas, settingsOf(plain), 5, sink), PrintOutcome::Aborted) << refuseAt;
    EXPECT_EQ(sink.bytes, full.substr(0, refuseAt)) << refuseAt;
  }
}

}  // namespace
}  // namespace spw
