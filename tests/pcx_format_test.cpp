/*
 * Checks the PCX writer and reader against each other and against a second, plainly written model
 * of the file. The tests build patterned pixels, a palette and parameters, write them to memory,
 * and either compare the bytes with the model or load them onto a screen filled with a background
 * value. The model also records where the code of each row starts, and the tests of cut files,
 * full disks and progress boxes take their offsets from it. Hand-made rows, trailers and header
 * bytes cover input that the writer does not produce.
 */
#include "files/pcx_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/palette.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/picture_loading.h"

namespace spw {
namespace {

using testing::checkEventsUpTo;
using testing::firstDifference;
using testing::firstMismatch;
using testing::loadPcx;
using testing::paramsFromTexts;
using testing::patternCanvas;
using testing::patternTable;
using testing::plainCanvas;
using testing::plainRow;
using testing::prefix;
using testing::RecordingSink;
using testing::RecordingSource;
using testing::sameRow;
using testing::writePcx;
using Event = RecordingSink::Event;
using Loaded = testing::LoadedFile;

using Bytes = std::vector<uint8_t>;

// Offsets 0 to 127, so the code of row 0 starts at offset 128.
constexpr size_t kHeaderSize = 128;
// The byte 12, then 254 colours of three bytes, then three words: 1 + 762 + 6 = 769.
constexpr size_t kTrailerSize = 769;
// Screens are filled with this value before a load, so pixels that must stay untouched can be
// checked for it afterwards.
constexpr uint8_t kBackground = 77;

constexpr std::array<std::string_view, 4> kGiven = {"-1.5", "1.3", "-0.9", "1.2"};
// The same four bounds as the header holds them: 13 characters each, ten decimals, and a blank
// where a minus sign would stand. The fixed length puts text n at offset 75 + 13 * n.
constexpr std::array<std::string_view, 4> kStored = {"-1.5000000000", " 1.3000000000", "-0.9000000000",
                                                     " 1.2000000000"};
// The last two bounds differ in sign alone, which makes the picture symmetric about zero.
constexpr std::array<std::string_view, 4> kSymmetricGiven = {"-0.9", "2.3", "-1.2", "1.2"};

// The numbers all differ, so two fields that changed places would show up in a comparison.
BasicPictureParams<double> paramsFor(uint8_t formula = 1, bool symmetric = false) {
  return paramsFromTexts<double>(symmetric ? kSymmetricGiven : kGiven, 4321, 345, formula, 123, 17);
}

// The run-length code as the format describes it, written out plainly.
Bytes plainCode(const uint8_t* pixels, int count) {
  // Works independently of encodePcxRow, so that the two can be compared. A row of 64 sevens
  // becomes 255 7 7: a full run of 63, then a lone 7 that needs no count.
  Bytes out;
  for (int i = 0; i < count;) {
    // A count byte has six bits for the length, so a run ends at 63 pixels even if the same value
    // goes on.
    int run = 1;
    while (i + run < count && run < 63 && pixels[i + run] == pixels[i]) ++run;
    // Bytes from 192 up are read as counts. A lone 200 must therefore be written as 193 200, while
    // a lone 191 can stand for itself.
    if (run > 1 || pixels[i] >= 192) out.push_back(static_cast<uint8_t>(192 + run));
    out.push_back(pixels[i]);
    i += run;
  }
  return out;
}

Bytes encoded(const Bytes& pixels) {
  Bytes out;
  // The vector is empty at the call, so what comes back is the code of this one row.
  encodePcxRow(pixels.data(), static_cast<int>(pixels.size()), out);
  return out;
}

void putWord(Bytes& f, int value) {
  // Low byte first: 639 is 0x027F and gives 127, 2. The value must lie in 0..65535, as higher bits
  // are lost.
  f.push_back(static_cast<uint8_t>(value & 0xFF));
  f.push_back(static_cast<uint8_t>(value >> 8));
}

struct ExpectedPcx {
  Bytes file;
  // Holds height + 1 offsets, so rowStart[y + 1] is the end of row y for the last row too.
  std::vector<size_t> rowStart;  // offset of each row's code, and of the trailer at the end
};

// Builds the file front to back, so each offset is simply the size reached so far. The bound texts
// come in as an argument because p is not formatted here; they must match its bounds.
ExpectedPcx expectedPcx(const BasicPictureParams<double>& p, const std::array<std::string_view, 4>& stored,
                        const DacPalette& table, const ScreenCanvas& screen) {
  ExpectedPcx e;
  Bytes& f = e.file;
  const int w = screen.width(), h = screen.height();
  f = {10, 5, 1, 8};
  // Left, top, right and bottom edge, then width and height. The edges are inclusive, hence the -
  // 1: a 640 picture stores 639.
  for (int v : {0, 0, w - 1, h - 1, w, h}) putWord(f, v);
  // Fills the header's own small palette with zeros, up to offset 64. The 256-colour palette
  // stands after the rows.
  f.insert(f.end(), 48, 0);
  f.push_back(0);
  // One plane, at offset 65; the bytes per line follow at 66 and equal the width, since a pixel
  // takes one byte.
  f.push_back(1);
  putWord(f, w);
  f.insert(f.end(), 4, 0);
  // The marker at offset 72 also carries the formula: a capital W for 1, a small w for the other.
  f.insert(f.end(), {'S', static_cast<uint8_t>(p.formula == 1 ? 'W' : 'w'), '1'});
  for (std::string_view text : stored) f.insert(f.end(), text.begin(), text.end());
  // The scheme byte lands at offset 127 and completes the 128 bytes: 75 + 4 * 13 = 127.
  f.push_back(p.scheme);
  for (int y = 0; y < h; ++y) {
    e.rowStart.push_back(f.size());
    // Each row is coded by itself, so a run cannot go on into the next row.
    const Bytes row = plainCode(screen.row(y), w);
    f.insert(f.end(), row.begin(), row.end());
  }
  e.rowStart.push_back(f.size());
  f.push_back(12);
  // The palette has room for 256 colours, or 768 bytes. Stopping at 254 leaves six bytes for the
  // three words below. The factor 4 takes DAC levels 0..63 to 0..252.
  for (int i = 0; i < 254; ++i)
    f.insert(f.end(), {static_cast<uint8_t>(table[i].r * 4), static_cast<uint8_t>(table[i].g * 4),
                       static_cast<uint8_t>(table[i].b * 4)});
  putWord(f, p.iterLimit);
  putWord(f, p.depth);
  putWord(f, p.nextLine);
  return e;
}

TEST(PcxRowCode, RunsLoneBytesAndTheirLimits) {
  const auto run = [](int count, uint8_t value) { return Bytes(static_cast<size_t>(count), value); };
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  Bytes tenFullRuns;
  // 640 pixels are ten runs of 63 and a rest of 10, so the code is ten times 255 5 and then 202 5,
  // 22 bytes in all.
  for (int i = 0; i < 10; ++i) tenFullRuns.insert(tenFullRuns.end(), {255, 5});
  tenFullRuns.insert(tenFullRuns.end(), {202, 5});

  // The cases lie on both sides of the two limits, the value 192 and the length 63. With 64 alike,
  // the pixel left over needs a count when it is 200 (193 200) but not when it is 7.
  const struct {
    const char* what;
    Bytes pixels, code;
  } cases[] = {
      {"a 640 row of 5", run(640, 5), tenFullRuns},
      {"lone 200 between others", {7, 200, 9}, {7, 193, 200, 9}},
      {"lone 100", {100}, {100}},
      {"two 100s", {100, 100}, {194, 100}},
      {"lone 191", {191}, {191}},
      {"lone 192", {192}, {193, 192}},
      {"lone 255", {3, 255}, {3, 193, 255}},
      {"63 alike", run(63, 200), {255, 200}},
      {"64 alike", run(64, 200), {255, 200, 193, 200}},
      {"64 alike below 192", run(64, 7), {255, 7, 7}},
      {"65 alike", run(65, 7), {255, 7, 194, 7}},
      {"126 alike", run(126, 1), {255, 1, 255, 1}},
      {"mixed", join({run(2, 1), run(3, 2), run(2, 200), {0}}), {194, 1, 195, 2, 194, 200, 0}},
      {"zeros", run(3, 0), {195, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(encoded(c.pixels), c.code) << c.what;
}

TEST(PcxWriter, FileHoldsHeaderRowsAndTrailerAtEveryWidth) {
  for (int width : {640, 800, 1024}) {
    for (uint8_t formula : {1, 2}) {
      SCOPED_TRACE(::testing::Message() << width << " formula " << int{formula});
      const ScreenCanvas screen = patternCanvas(width, formula);
      const DacPalette table = patternTable(5);
      const BasicPictureParams<double> p = paramsFor(formula);
      const Bytes file = writePcx(p, table, screen);
      // firstMismatch gives an empty text for equal files, otherwise a description that the
      // failure message shows.
      EXPECT_EQ(firstMismatch(file, expectedPcx(p, kStored, table, screen).file), "");
    }
  }
}

TEST(PcxWriter, RunsStopAtTheEndOfEachRow) {
  const Bytes file = writePcx(paramsFor(), patternTable(), plainCanvas(640, 5));
  // A row of one value takes 22 bytes, so the rows take 480 * 22 = 10560. If runs went on across
  // row ends, the 307200 equal pixels would need just 4877 pairs, 9754 bytes. This must be an
  // ASSERT, since the loop below indexes the file by these sizes.
  ASSERT_EQ(file.size(), kHeaderSize + 480 * 22 + kTrailerSize);
  const Bytes row = encoded(Bytes(640, 5));
  for (int y = 0; y < 480; ++y) {
    const auto start = file.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + 22 * y);
    ASSERT_TRUE(std::equal(row.begin(), row.end(), start)) << "row " << y;
  }
}

TEST(PcxWriter, TrailerEndsWithTheParameters) {
  BasicPictureParams<double> p = defaultPictureParams<double>();  // 500, 200, nothing pending
  DacPalette table = patternTable();
  // Entry 253 is the last colour the file stores, and its three levels differ so that their order
  // shows.
  table[253] = {63, 0, 1};
  const Bytes file = writePcx(p, table, patternCanvas(640, 3));
  // The levels 63, 0, 1 times four give 252, 0, 4. Then come 500 as 244, 1 (1 * 256 + 244), 200 as
  // 200, 0, and a zero word for the next line.
  EXPECT_EQ(Bytes(file.end() - 9, file.end()), (Bytes{252, 0, 4, 244, 1, 200, 0, 0, 0}));
  EXPECT_EQ(file[file.size() - kTrailerSize], 12);
}

TEST(PcxRoundTrip, PixelsParametersAndPaletteComeBackAtEveryWidth) {
  for (int width : {640, 800, 1024}) {
    for (bool symmetric : {false, true}) {
      for (uint8_t formula : {1, 2}) {
        SCOPED_TRACE(::testing::Message()
                     << width << (symmetric ? " symmetric" : "") << " formula " << int{formula});
        // The second argument runs from 1 to 4 over the four combinations, so each has a pattern
        // of its own.
        const ScreenCanvas source = patternCanvas(width, formula + 2 * symmetric);
        const DacPalette written = patternTable(11);
        const BasicPictureParams<double> p = paramsFor(formula, symmetric);
        RecordingSource in(writePcx(p, written, source));
        ScreenCanvas screen = plainCanvas(width, kBackground);
        const DacPalette before = patternTable(40);
        DacPalette table = before;
        // Gives the screen the same DAC as the table before the load. Without it, the comparison
        // of the two below would fail for the entries that a load leaves alone.
        setDacBlock(screen, 0, 256, table.data());
        const Loaded loaded = loadPcx(in, screen, table);
        ASSERT_EQ(loaded.status.fault, PictureFault::None);
        EXPECT_EQ(in.callsAfterEmpty(), 0u);

        // A symmetric picture keeps all its rows in a PCX file.
        EXPECT_EQ(firstDifference(screen, source), "");
        const BasicLoadedPicture<double>& got = loaded.picture;
        EXPECT_TRUE(got.isPcx);
        EXPECT_EQ(got.width, width);
        EXPECT_EQ(got.formula, formula);
        const std::array<std::string_view, 4> stored =
            symmetric ? std::array<std::string_view, 4>{"-0.9000000000", " 2.3000000000", "-1.2000000000",
                                                        " 1.2000000000"}
                      : kStored;
        // The bound texts come back with their padding, exactly as they stand in the header, not
        // as they were first given.
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(got.boundTexts[i], stored[i]);
        EXPECT_EQ(got.x1, p.x1);
        EXPECT_EQ(got.x2, p.x2);
        EXPECT_EQ(got.y1, p.y1);
        EXPECT_EQ(got.y2, p.y2);
        EXPECT_EQ(got.iterLimit, p.iterLimit);
        EXPECT_EQ(got.depth, p.depth);
        EXPECT_EQ(got.nextLine, p.nextLine);
        EXPECT_EQ(got.scheme, p.scheme);
        for (int i = 0; i < 256; ++i) {
          // A load replaces entries 16 to 253. The file has 0 to 15 as well, but these must keep
          // their old colours, and 254 and 255 are parameter words in the file.
          const bool picturePart = i >= 16 && i <= 253;
          EXPECT_EQ(table[i], picturePart ? written[i] : before[i]) << i;
          EXPECT_EQ(screen.dac()[i], table[i]) << i;
          if (picturePart) {
            // The loaded palette starts at entry 16, so its index is 16 lower than that of the
            // DAC.
            EXPECT_EQ(got.palette[i - 16], written[i]) << i;
          }
        }
      }
    }
  }
}

TEST(PcxReader, DrawsAtTheGivenCorner) {
  constexpr int kX = 200, kY = 100;
  const ScreenCanvas source = patternCanvas(640, 7);
  RecordingSource in(writePcx(paramsFor(), patternTable(), source));
  ScreenCanvas screen = plainCanvas(1024, kBackground);
  DacPalette table = patternTable();
  ASSERT_EQ(loadPcx(in, screen, table, kX, kY).status.fault, PictureFault::None);
  for (int y = 0; y < screen.height(); ++y) {
    // The row of the picture that belongs on screen row y. With the corner at row 100, rows 100 to
    // 579 hold the picture and those above and below must still be background.
    const int r = y - kY;
    if (r < 0 || r >= 480) {
      EXPECT_TRUE(plainRow(screen, y, kBackground)) << "row " << y;
      continue;
    }
    EXPECT_TRUE(sameRow(source, r, screen, y, 640, kX)) << "row " << y;
    const uint8_t* row = screen.row(y);
    // Left of column 200 and from column 840 on, the rows of the picture must also leave the
    // background as it was.
    EXPECT_TRUE(std::all_of(row, row + kX, [](uint8_t v) { return v == kBackground; })) << "row " << y;
    EXPECT_TRUE(std::all_of(row + kX + 640, row + 1024, [](uint8_t v) { return v == kBackground; }))
        << "row " << y;
  }
}

// A 640 file of ours with its rows and trailer replaced.
Bytes handMadeFile(const Bytes& rows, const Bytes& trailer) {
  Bytes file = writePcx(paramsFor(), patternTable(), plainCanvas(640, 0));
  // Keeps the header alone, which still says 640 wide, so the rows passed in must be made for 480
  // rows of 640 pixels.
  file.resize(kHeaderSize);
  file.insert(file.end(), rows.begin(), rows.end());
  file.insert(file.end(), trailer.begin(), trailer.end());
  return file;
}

Bytes plainTrailer() {
  Bytes trailer(kTrailerSize, 0);
  // The reader expects 12 ahead of the palette; everything after it is zero, colours and
  // parameters alike.
  trailer[0] = 12;
  return trailer;
}

TEST(PcxReader, RunPastTheRowEndIsCut) {
  const auto fullRuns = [](Bytes& rows, int count, uint8_t value) {
    for (int i = 0; i < count; ++i) rows.insert(rows.end(), {255, value});
  };
  // The rows are laid end to end with nothing between them. If the reader carried dropped pixels
  // over into the next row, or lost its place in the code, the later rows would come out shifted.
  Bytes rows;
  fullRuns(rows, 10, 7);              // row 0: 630 of 7,
  rows.insert(rows.end(), {212, 9});  // 10 of 9, then ten more that are dropped
  rows.push_back(3);                  // row 1: a lone 3,
  fullRuns(rows, 10, 4);              // 630 of 4,
  rows.insert(rows.end(), {201, 4});  // 9 of 4: exactly to the end
  fullRuns(rows, 10, 5);              // row 2: 630 of 5,
  rows.insert(rows.end(), {197, 8});  // 5 of 8
  rows.insert(rows.end(), {255, 6});  // and 5 of 6, the rest dropped
  rows.insert(rows.end(), {1, 2});    // row 3 starts with 1 2
  // Each of these rows has 1 + 1 + 630 + 8 = 640 pixels. The 1 2 of row 3 is already there, so the
  // loop adds it from row 4 on.
  for (int r = 3; r < 480; ++r) {
    if (r > 3) rows.insert(rows.end(), {1, 2});
    fullRuns(rows, 10, static_cast<uint8_t>(r));
    rows.insert(rows.end(), {200, static_cast<uint8_t>(r)});  // 8 more: 640
  }
  RecordingSource in(handMadeFile(rows, plainTrailer()));
  ScreenCanvas screen = plainCanvas(640, kBackground);
  DacPalette table = patternTable();
  ASSERT_EQ(loadPcx(in, screen, table).status.fault, PictureFault::None);

  // Spells out a row from its runs. The size check catches a mistake in the expected runs before
  // they are compared with the screen.
  const auto expectRow = [&screen](int y, std::initializer_list<std::pair<int, uint8_t>> runs) {
    Bytes expected;
    for (auto [count, value] : runs) expected.insert(expected.end(), static_cast<size_t>(count), value);
    ASSERT_EQ(expected.size(), 640u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), screen.row(y))) << "row " << y;
  };
  expectRow(0, {{630, 7}, {10, 9}});
  expectRow(1, {{1, 3}, {639, 4}});
  expectRow(2, {{630, 5}, {5, 8}, {5, 6}});
  expectRow(3, {{1, 1}, {1, 2}, {638, 3}});
  // The fill value is the row number cut to a byte: 479 - 256 = 223.
  expectRow(479, {{1, 1}, {1, 2}, {638, static_cast<uint8_t>(479 & 0xFF)}});
}

TEST(PcxReader, PaletteAndParametersComeFromTheTrailer) {
  Bytes trailer = plainTrailer();
  for (int i = 0; i < 254; ++i)
    for (int c = 0; c < 3; ++c) trailer[1 + 3 * i + c] = static_cast<uint8_t>((i * 7 + c * 85 + 1) & 0xFF);
  // 0x1234, 0xABCD, 0x0102
  const uint8_t tail[6] = {0x34, 0x12, 0xCD, 0xAB, 0x02, 0x01};
  // The words take the last six bytes, low byte first. 0xABCD is above 32767 and would come back
  // negative if it were read as a signed word.
  std::memcpy(trailer.data() + kTrailerSize - 6, tail, 6);
  Bytes rows;
  for (int r = 0; r < 480; ++r) {
    for (int i = 0; i < 10; ++i) rows.insert(rows.end(), {255, 5});
    rows.insert(rows.end(), {202, 5});
  }
  RecordingSource in(handMadeFile(rows, trailer));
  ScreenCanvas screen = plainCanvas(640, kBackground);
  const DacPalette before = patternTable(60);
  DacPalette table = before;
  setDacBlock(screen, 0, 256, table.data());
  const Loaded loaded = loadPcx(in, screen, table);
  ASSERT_EQ(loaded.status.fault, PictureFault::None);
  EXPECT_EQ(loaded.picture.iterLimit, 0x1234);
  EXPECT_EQ(loaded.picture.depth, 0xABCD);
  EXPECT_EQ(loaded.picture.nextLine, 0x0102);
  for (int i = 0; i < 256; ++i) {
    if (i < 16 || i > 253) {
      EXPECT_EQ(table[i], before[i]) << i;
    } else {
      // Stored bytes become DAC levels by division by four, rounded down. For entry 16 the bytes
      // are 113, 198 and 27, which give 28, 49 and 6.
      const auto level = [&](int c) { return static_cast<uint8_t>(((i * 7 + c * 85 + 1) & 0xFF) / 4); };
      EXPECT_EQ(table[i], (DacColour{level(0), level(1), level(2)})) << i;
      EXPECT_EQ(loaded.picture.palette[i - 16], table[i]) << i;
    }
    EXPECT_EQ(screen.dac()[i], table[i]) << i;
  }
}

// A file of ours with some header bytes replaced, read up to the rows.
PictureStatus readHeader(std::initializer_list<std::pair<size_t, uint8_t>> changes,
                         BasicLoadedPicture<double>& picture) {
  Bytes file = writePcx(paramsFor(), patternTable(), plainCanvas(640, 1));
  // Offsets count from the start of the file, not from where readPcxHeader begins.
  for (auto [offset, value] : changes) file.at(offset) = value;
  RecordingSource in(file);
  // readPcxHeader takes a source whose first four bytes have already been read, so they are
  // consumed here.
  uint8_t first[4];
  in.read(first, 4);
  return readPcxHeader(in, picture);
}

TEST(PcxReader, MarkerTellsFormula) {
  // Case matters in the marker, and all three characters count. The view of three zero bytes needs
  // its length given, because a plain literal would end at the first zero.
  const struct {
    std::string_view marker;
    PictureFault fault;
    uint8_t formula;
  } cases[] = {
      {"SW1", PictureFault::None, 1},        {"Sw1", PictureFault::None, 2},
      {"sW1", PictureFault::NoPcxMarker, 0}, {"SX1", PictureFault::NoPcxMarker, 0},
      {"SW2", PictureFault::NoPcxMarker, 0}, {"SW0", PictureFault::NoPcxMarker, 0},
      {"TW1", PictureFault::NoPcxMarker, 0}, {std::string_view("\0\0\0", 3), PictureFault::NoPcxMarker, 0},
  };
  for (const auto& c : cases) {
    BasicLoadedPicture<double> picture;
    const PictureStatus status = readHeader(
        {{72, uint8_t(c.marker[0])}, {73, uint8_t(c.marker[1])}, {74, uint8_t(c.marker[2])}}, picture);
    EXPECT_EQ(status.fault, c.fault) << c.marker;
    // A status tests true when it holds a fault, so the formula is compared for accepted markers
    // alone.
    if (!status) {
      EXPECT_EQ(picture.formula, c.formula) << c.marker;
    }
  }
}

TEST(PcxReader, WidthIsTheRightEdgePlusOne) {
  for (int width : {640, 800, 1024}) {
    BasicLoadedPicture<double> picture;
    // Only the right edge counts, not the other size fields.
    ASSERT_EQ(readHeader({{8, uint8_t((width - 1) & 0xFF)}, {9, uint8_t((width - 1) >> 8)}}, picture).fault,
              PictureFault::None);
    EXPECT_EQ(picture.width, width);
  }
  // A width without a screen mode is answered with TooShort, although no byte is missing. 65536
  // comes from an edge of 65535, where a sum kept in 16 bits would wrap to 0.
  for (int width : {1, 320, 639, 641, 700, 1025, 65536}) {
    BasicLoadedPicture<double> picture;
    EXPECT_EQ(readHeader({{8, uint8_t((width - 1) & 0xFF)}, {9, uint8_t((width - 1) >> 8)}}, picture).fault,
              PictureFault::TooShort)
        << width;
  }
}

TEST(PcxReader, BoundThatIsNoNumberIsNotOurs) {
  for (std::string_view bad : {"abc", "", "1.5e", "--1.0", "1.2.3", "1.2 5", "0x1p3", "inf", "1,5"}) {
    // Pads on the left to the full 13 characters, so the bad text ends where a good one would. The
    // empty text becomes a field of blanks.
    const std::string text = std::string(13 - bad.size(), ' ') + std::string(bad);
    for (size_t field = 0; field < 4; ++field) {
      Bytes file = writePcx(paramsFor(), patternTable(), plainCanvas(640, 1));
      std::memcpy(file.data() + 75 + 13 * field, text.data(), 13);
      RecordingSource in(file);
      ScreenCanvas screen = plainCanvas(640, kBackground);
      DacPalette table = patternTable();
      const Loaded loaded = loadPcx(in, screen, table);
      EXPECT_EQ(loaded.status.fault, PictureFault::TooShort) << "'" << text << "' in " << field;
      // One bad bound, whichever of the four it is, means that the header does not count as read.
      EXPECT_FALSE(loaded.headerRead);
    }
  }
}

TEST(PcxReader, RowsOfAWidthWithoutScreenAreNotDrawn) {
  const Bytes file = writePcx(paramsFor(), patternTable(), patternCanvas(640, 10));
  for (uint16_t width : {0, 700}) {
    // readPcxPixels starts at the rows, so the source leaves out the header. The width is set by
    // hand below, which is how 0 and 700 get past the check in readPcxHeader.
    RecordingSource in(Bytes(file.begin() + kHeaderSize, file.end()));
    BasicLoadedPicture<double> picture;
    picture.width = width;
    const ScreenCanvas blank = plainCanvas(640, kBackground);
    ScreenCanvas screen = blank;
    DacPalette table = patternTable();
    EXPECT_EQ(readPcxPixels(in, picture, 0, 0, screen, table).fault, PictureFault::TooShort) << width;
    EXPECT_EQ(firstDifference(screen, blank), "") << width;
  }
}

TEST(PcxReader, FileCutAnywhereIsTooShortWithTheWholeRowsDrawn) {
  struct Subject {
    const char* what;
    ScreenCanvas screen;
    bool everyByte;  // cut at every byte of header and trailer, else at some
  };
  Subject subjects[] = {{"plain", plainCanvas(640, 5), true}, {"pattern", patternCanvas(800, 3), false}};
  for (const Subject& s : subjects) {
    SCOPED_TRACE(s.what);
    const DacPalette before = patternTable(30);
    const BasicPictureParams<double> p = paramsFor();
    // Here the model serves for its row offsets; the size check below guards against the two
    // layouts drifting apart.
    const ExpectedPcx layout = expectedPcx(p, kStored, patternTable(31), s.screen);
    const Bytes file = writePcx(p, patternTable(31), s.screen);
    ASSERT_EQ(file.size(), layout.file.size());
    const int height = s.screen.height();
    const ScreenCanvas blank = plainCanvas(s.screen.width(), kBackground);

    std::vector<size_t> cuts;
    const size_t trailer = layout.rowStart.back();
    // Starts at 4, so the bytes that tell the format are there in each cut.
    for (size_t cut = 4; cut <= kHeaderSize; cut += s.everyByte ? 1 : 9) cuts.push_back(cut);
    for (int y : {0, 1, 70, 71, 72, 300, height - 92, height - 1}) {
      const size_t start = layout.rowStart[y], end = layout.rowStart[y + 1];
      // In the plain picture a row is 11 pairs, and offsets 1, 11 and 21 all fall between a count
      // and its value. The reader must then report the missing value and not draw with a made-up
      // one.
      for (size_t cut : {start + 1, start + (end - start) / 2, end - 1}) cuts.push_back(cut);
    }
    // The first cut falls right at the trailer: every row is there but no palette.
    for (size_t cut = trailer; cut < file.size(); cut += s.everyByte ? 1 : 37) cuts.push_back(cut);
    cuts.push_back(file.size() - 1);

    for (size_t cut : cuts) {
      SCOPED_TRACE(::testing::Message() << "cut at " << cut);
      RecordingSource in(prefix(file, cut));
      ScreenCanvas screen = blank;
      DacPalette table = before;
      const Loaded loaded = loadPcx(in, screen, table);
      EXPECT_EQ(loaded.status.fault, PictureFault::TooShort);
      EXPECT_EQ(in.callsAfterEmpty(), 0u);
      EXPECT_EQ(loaded.headerRead, cut >= kHeaderSize);
      // With the header alone, or less, neither the screen nor the table may have changed.
      if (cut <= kHeaderSize) {
        EXPECT_EQ(firstDifference(screen, blank), "");
        EXPECT_TRUE(table == before);
        continue;
      }
      // The rows whose code is in the file are drawn; those after the one
      // the file ends in are not.
      const auto next = std::upper_bound(layout.rowStart.begin(), layout.rowStart.end(), cut);
      // The number of rows whose code is complete. A cut inside row 70 makes rowStart[71] the next
      // start, so this is 70; a cut in the trailer gives the full height. Row number whole itself
      // is not checked, as part of it may be drawn.
      const int whole = static_cast<int>(next - layout.rowStart.begin()) - 1;
      for (int y = 0; y < height; ++y) {
        if (y < whole) {
          ASSERT_TRUE(sameRow(s.screen, y, screen, y, s.screen.width())) << "row " << y;
        } else if (y > whole) {
          ASSERT_TRUE(plainRow(screen, y, kBackground)) << "row " << y;
        }
      }
    }
  }
}

TEST(PcxWriter, DiskFullStopsTheWriteAtTheFault) {
  for (int width : {640, 1024}) {
    SCOPED_TRACE(width);
    const ScreenCanvas screen = patternCanvas(width, 13);
    const DacPalette table = patternTable(14);
    const BasicPictureParams<double> p = paramsFor();
    RecordingSink whole;
    // The sink is passed twice, for the bytes and for the progress calls, so its events can carry
    // the number of bytes written by then.
    ASSERT_EQ(writePcxPicture(whole, p, table, screen, whole).fault, PictureFault::None);
    const size_t size = whole.bytes().size();
    const ExpectedPcx layout = expectedPcx(p, kStored, table, screen);
    ASSERT_EQ(size, layout.file.size());

    // Mostly the ends of header fields: 4 after the first bytes, 16 after the sizes, 64 after the
    // small palette, 72 before the marker, 75 after it, and 127 before the scheme.
    std::vector<size_t> limits = {0, 1, 4, 5, 16, 63, 64, 72, 75, 100, 126, 127, kHeaderSize};
    for (int y : {0, 70, 71, 72, 73, screen.maxY() - 91, screen.maxY() - 90, screen.maxY()})
      limits.insert(limits.end(),
                    {layout.rowStart[y] + 1, layout.rowStart[y + 1] - 1, layout.rowStart[y + 1]});
    const size_t trailer = layout.rowStart.back();
    limits.insert(limits.end(), {trailer + 1, trailer + 400, size - 6, size - 2, size - 1});
    for (size_t limit : limits) {
      SCOPED_TRACE(::testing::Message() << "room for " << limit);
      RecordingSink sink(limit);
      EXPECT_EQ(writePcxPicture(sink, p, table, screen, sink).fault, PictureFault::DiskFull);
      // The sink must be filled to its last byte, with the same bytes a full write would put
      // there.
      EXPECT_EQ(firstMismatch(sink.bytes(), prefix(whole.bytes(), limit)), "");
      EXPECT_EQ(sink.callsAfterFault(), 0u);
      // Progress up to the fault must match that of the full write, so no box is shown for rows
      // that did not reach the disk.
      EXPECT_EQ(checkEventsUpTo(whole.events(), sink.events(), limit), "")
          << "row "
          << std::upper_bound(layout.rowStart.begin(), layout.rowStart.end(), limit) -
                 layout.rowStart.begin() - 1;
    }
    // A sink with exactly enough room must not report a full disk.
    RecordingSink exact(size);
    EXPECT_EQ(writePcxPicture(exact, p, table, screen, exact).fault, PictureFault::None);
  }
}

TEST(PcxWriter, SystemErrorStopsTheWrite) {
  const ScreenCanvas screen = patternCanvas(800, 15);
  const BasicPictureParams<double> p = paramsFor();
  RecordingSink whole;
  ASSERT_EQ(writePcxPicture(whole, p, patternTable(), screen, whole).fault, PictureFault::None);
  // The first two calls, one in the middle and the last, so a fault is noticed even when no later
  // call could report it.
  for (size_t call : {size_t{0}, size_t{1}, whole.calls() / 2, whole.calls() - 1}) {
    RecordingSink sink = RecordingSink::failingAt(call, EIO);
    const PictureStatus status = writePcxPicture(sink, p, patternTable(), screen, sink);
    EXPECT_EQ(status.fault, PictureFault::WriteError) << call;
    // Unlike a full disk, this fault carries the system's error number, and it must arrive
    // unchanged.
    EXPECT_EQ(status.error, EIO) << call;
    EXPECT_EQ(sink.callsAfterFault(), 0u) << call;
    EXPECT_EQ(firstMismatch(sink.bytes(), prefix(whole.bytes(), sink.bytes().size())), "") << call;
  }
}

TEST(PcxWriter, BoxesFollowTheRows) {
  for (int width : {640, 800, 1024}) {
    SCOPED_TRACE(width);
    const ScreenCanvas screen = patternCanvas(width, 16);
    const BasicPictureParams<double> p = paramsFor();
    const DacPalette table = patternTable();
    RecordingSink sink;
    ASSERT_EQ(writePcxPicture(sink, p, table, screen, sink).fault, PictureFault::None);
    const ExpectedPcx layout = expectedPcx(p, kStored, table, screen);
    const int height = screen.height();
    // An event is a name, a row or -1, and the number of bytes written by then. The first one
    // comes after the header and before row 0.
    std::vector<Event> expected = {{"enter", -1, kHeaderSize}};
    for (int y = 0; y < height; ++y) {
      if (y == 71) expected.push_back({"openGauge", -1, layout.rowStart[y]});
      // From row 72 on, every second row moves the gauge, before that row is written.
      if (y > 71 && y % 2 == 0) expected.push_back({"gauge", y, layout.rowStart[y]});
      // This comes after its row, hence the offset of y + 1. At 480 rows it is row 388, so its own
      // gauge event comes first and closeBusy stands between those of rows 388 and 390.
      if (y == height - 1 - 91) expected.push_back({"closeBusy", -1, layout.rowStart[y + 1]});
    }
    // The gauge closes after the last row and before the trailer is written.
    expected.push_back({"closeGauge", -1, layout.rowStart.back()});
    EXPECT_EQ(sink.events(), expected);
  }
}

TEST(PcxWriter, BothRealsGiveTheSameFile) {
  // Bounds of different size, with many decimals and with exponents in both cases of the letter,
  // so that a difference in rounding or formatting between the two types would show.
  const std::array<std::string_view, 4> rects[] = {
      {"-0.9", "2.3", "-1.2", "1.2"},
      {"0.741", "0.749", "-0.116", "-0.11"},
      {"-2", "2", "-1.85", "1.85"},
      {"-12.5", "123.25", "-0.7481234567", "0.7481234567"},
      {"0.7453", "0.7481", "-0.1163", "-0.114"},
      {"37.125", "1000.5", "-1E-3", "1e-3"},
  };
  for (int width : {640, 1024}) {
    const ScreenCanvas screen = patternCanvas(width, 17);
    const DacPalette table = patternTable(18);
    for (const auto& rect : rects) {
      const auto d = paramsFromTexts<double>(rect, 777, 66, 2, 55, 9);
      const auto s = paramsFromTexts<Real48>(rect, 777, 66, 2, 55, 9);
      // The two files differ in nothing but the type that held the bounds, so the double version
      // can serve as the reference.
      EXPECT_EQ(firstMismatch(writePcx(s, table, screen), writePcx(d, table, screen)), "")
          << width << " " << rect[0];
    }
  }
}

}  // namespace
}  // namespace spw
