/*
 * Checks the writer and reader of the SPW picture format against file images built by hand from a
 * table of layouts, for 640, 800 and 1024 pixels, full and symmetric. Pictures come from pattern
 * canvases, go through writeSpw or writeSpwPicture into memory, and are compared byte for byte or
 * read back onto a plain canvas. Recording sources and sinks stand in for the disk: they can end
 * early, run full or fail at a chosen call, and they tell whether the code went on after that.
 * Bounds are tested with both double and Real48, which must give identical files.
 */
#include "files/spw_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/palette.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/picture_loading.h"

namespace spw {
namespace {

using testing::checkEventsUpTo;
using testing::firstDifference;
using testing::firstMismatch;
using testing::loadSpw;
using testing::paramsFromTexts;
using testing::patternCanvas;
using testing::patternTable;
using testing::plainCanvas;
using testing::plainRow;
using testing::prefix;
using testing::RecordingSink;
using testing::RecordingSource;
using testing::sameRow;
using testing::writeSpw;
using Event = RecordingSink::Event;
using Loaded = testing::LoadedFile;

// 17 bytes of magic and width, four bounds of 14 bytes each (56), three words and the scheme byte
// (7), and 238 palette entries of three bytes (714): 17 + 56 + 7 + 714 = 794.
constexpr size_t kHeaderSize = 794;  // header and palette, up to the first block
constexpr uint8_t kBackground = 77;  // what a reader's screen holds before it draws

// The sizes are written out as numbers instead of being taken from spwLayout, so that a mistake
// there cannot hide itself. A full picture's blocks cover the whole height, a symmetric one's the
// top half: at 640, 5 blocks of 96 rows make 480 and 5 of 48 make 240.
struct Layout {
  int width;
  bool symmetric;
  int rowsPerBlock;
  int blocks;
  size_t fileSize;
  // The 6 is two words of dimensions before the pixels and two spare bytes after them. For 640
  // full a block has 640 * 96 + 6 = 61446 bytes, and 794 + 5 * 61446 gives the 308024 of the
  // table.
  size_t blockSize() const { return static_cast<size_t>(width) * rowsPerBlock + 6; }
  int height() const { return pictureHeight(width); }
};
constexpr Layout kLayouts[] = {
    {640, false, 96, 5, 308024}, {640, true, 48, 5, 154424},    {800, false, 75, 8, 480842},
    {800, true, 75, 4, 240818},  {1024, false, 48, 16, 787322}, {1024, true, 48, 8, 394058},
};
// Returns a reference into the static table, so callers may keep its address.
const Layout& layoutOf(int width, bool symmetric) {
  for (const Layout& l : kLayouts)
    if (l.width == width && l.symmetric == symmetric) return l;
  // A pair that is not in the table is a mistake in the test itself, so the run ends here instead
  // of going on with a made-up layout.
  std::abort();
}

// The four bounds in the order x1, x2, y1, y2, as typed and as the file holds them. What makes a
// picture symmetric is that y1 and y2 are opposite numbers, as -1.2 and 1.2 are in kSymmetric;
// -0.9 and 1.2 in kOpen are not.
struct BoundTexts {
  std::array<std::string_view, 4> given;
  std::array<std::string_view, 4> stored;
};
constexpr BoundTexts kSymmetric{{"-0.9", "2.3", "-1.2", "1.2"},
                                {"-0.9000000000", " 2.3000000000", "-1.2000000000", " 1.2000000000"}};
constexpr BoundTexts kOpen{{"-1.5", "1.3", "-0.9", "1.2"},
                           {"-1.5000000000", " 1.3000000000", "-0.9000000000", " 1.2000000000"}};

// A picture whose every field has a value of its own.
BasicPictureParams<double> paramsFor(bool symmetric, uint8_t formula = 1) {
  // 4321 and 345 do not fit in one byte, so a lost or swapped high byte shows up in the
  // comparison.
  return paramsFromTexts<double>(symmetric ? kSymmetric.given : kOpen.given, 4321, 345, formula, 123, 17);
}

// The file as the format lays it out; the spare bytes at the end of each
// block are taken from `actual`, since nothing says what they hold.
std::vector<uint8_t> expectedSpw(const Layout& layout, std::string_view magic,
                                 const std::array<std::string_view, 4>& stored,
                                 const BasicPictureParams<double>& p, const DacPalette& table,
                                 const ScreenCanvas& screen, const std::vector<uint8_t>& actual) {
  std::vector<uint8_t> f;
  f.reserve(actual.size());  // also keeps g++ 12 from a false -Warray-bounds
  // Low byte first: 640 is stored as 0x80, 0x02.
  auto word = [&f](int value) {
    f.push_back(static_cast<uint8_t>(value & 0xFF));
    f.push_back(static_cast<uint8_t>(value >> 8));
  };
  // Texts carry their length in the byte before them: 14 for the magic here, 13 for each bound
  // below.
  f.push_back(14);
  f.insert(f.end(), magic.begin(), magic.end());
  word(layout.width);
  for (std::string_view text : stored) {
    f.push_back(13);
    f.insert(f.end(), text.begin(), text.end());
  }
  word(p.iterLimit);
  word(p.depth);
  word(p.nextLine);
  f.push_back(p.scheme);
  // Entries 0 to 15, 254 and 255 are not part of the file; the reader has to leave them as they
  // are.
  for (int i = 16; i <= 253; ++i) f.insert(f.end(), {table[i].r, table[i].g, table[i].b});
  for (int b = 0; b < layout.blocks; ++b) {
    // Both dimensions are stored less one, so a block of 640 by 96 starts with the words 639 and
    // 95.
    word(layout.width - 1);
    word(layout.rowsPerBlock - 1);
    for (int r = 0; r < layout.rowsPerBlock; ++r) {
      // Rows run on from block to block. A symmetric layout has blocks for half the height, so the
      // lower half of the canvas is not touched here.
      const uint8_t* row = screen.row(b * layout.rowsPerBlock + r);
      f.insert(f.end(), row, row + layout.width);
    }
    // The size of f is the offset of the byte about to be added, which is why the bytes must be
    // built strictly in file order. If `actual` ends too soon a zero is put in, and the comparison
    // reports the difference instead of reading past the end.
    for (int k = 0; k < 2; ++k) f.push_back(f.size() < actual.size() ? actual[f.size()] : 0);
  }
  return f;
}

TEST(SpwWriter, FileHoldsHeaderPaletteAndBlocksAtEveryWidth) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(::testing::Message() << layout.width << (layout.symmetric ? " symmetric" : ""));
    const ScreenCanvas screen = patternCanvas(layout.width, 1);
    const DacPalette table = patternTable(3);
    const BasicPictureParams<double> p = paramsFor(layout.symmetric);
    const std::vector<uint8_t> file = writeSpw(p, table, screen);
    const BoundTexts& texts = layout.symmetric ? kSymmetric : kOpen;
    EXPECT_EQ(file.size(), layout.fileSize);
    EXPECT_EQ(spwFileSize(layout.width, layout.symmetric), layout.fileSize);
    EXPECT_EQ(spwLayout(layout.width, layout.symmetric).rowsPerBlock, layout.rowsPerBlock);
    EXPECT_EQ(spwLayout(layout.width, layout.symmetric).blocks, layout.blocks);
    EXPECT_EQ(firstMismatch(file, expectedSpw(layout, layout.symmetric ? "Spiralwerk 1_1" : "Spiralwerk 1.1",
                                              texts.stored, p, table, screen, file)),
              "");
  }
}

// The fourth letter tells the formula, r for 1 and R for 2, and the character between the digits
// the symmetry. A difference in the tenth decimal, -1.2 against 1.2000000001, already makes the
// picture a full one, while 1.85 above -1.85 is symmetric although the bounds are in reverse
// order.
TEST(SpwWriter, MagicTellsFormulaAndSymmetry) {
  const struct {
    std::string_view y1, y2;
    uint8_t formula;
    std::string_view magic;
  } cases[] = {
      {"-1.2", "1.2", 1, "Spiralwerk 1_1"},          {"-1.2", "1.2", 2, "SpiRalwerk 1_1"},
      {"-0.116", "-0.11", 1, "Spiralwerk 1.1"},      {"-0.116", "-0.11", 2, "SpiRalwerk 1.1"},
      {"-1.2", "1.2000000001", 1, "Spiralwerk 1.1"}, {"1.85", "-1.85", 2, "SpiRalwerk 1_1"},
  };
  const ScreenCanvas screen = patternCanvas(640, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.y1 << " " << c.y2 << " formula " << int{c.formula});
    const auto p = paramsFromTexts<double>({"-0.9", "2.3", c.y1, c.y2}, 500, 200, c.formula);
    const std::vector<uint8_t> file = writeSpw(p, patternTable(), screen);
    // An assertion, since the next checks read bytes 0 to 14.
    ASSERT_GT(file.size(), 15u);
    EXPECT_EQ(file[0], 14);
    EXPECT_EQ(testing::textAt(file, 1, 14), c.magic);
    // The underscore in the magic must go with the half-height file, 154424 bytes against 308024,
    // or a reader would expect the wrong number of rows.
    EXPECT_EQ(file.size(), layoutOf(640, c.magic[12] == '_').fileSize);
  }
}

// Bounds chosen for the edges of the 13-character field: -12.5 with ten decimals has 14 characters
// and loses the last zero, 0 needs one leading space, and -1.99999999999 is rounded to
// -2.0000000000.
struct TextCase {
  std::array<std::string_view, 4> given;
  std::array<std::string_view, 4> stored;
};
// Ten decimals right-aligned in 13 characters; longer texts lose their end.
constexpr TextCase kTextCases[] = {
    {{"12.5", "-12.5", "123.25", "-0.9"},
     {"12.5000000000", "-12.500000000", "123.250000000", "-0.9000000000"}},
    {{"0", "-1.99999999999", "0.123456789012", "1000.5"},
     {" 0.0000000000", "-2.0000000000", " 0.1234567890", "1000.50000000"}},
    {{"-100.125", "99.9999999999", "-9.87654321", "3"},
     {"-100.12500000", "99.9999999999", "-9.8765432100", " 3.0000000000"}},
};

// Run once for each real type, because formatting and reading back depend on the type's own
// arithmetic.
template <PictureReal R>
void checkBoundTexts() {
  const ScreenCanvas screen = patternCanvas(640, 4);
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.given[0]);
    const std::vector<uint8_t> file = writeSpw(paramsFromTexts<R>(c.given), patternTable(), screen);
    for (size_t i = 0; i < 4; ++i) {
      // The first bound starts at 17, after magic and width, and each takes 14 bytes, so the
      // length bytes are at 17, 31, 45 and 59.
      EXPECT_EQ(file.at(17 + 14 * i), 13) << i;
      EXPECT_EQ(testing::textAt(file, 18 + 14 * i, 13), c.stored[i]) << i;
    }
    RecordingSource source(file);
    // readSpwHeader goes on from the fifth byte; its caller has to take the first four from the
    // source beforehand.
    uint8_t first[4];
    source.read(first, 4);
    BasicLoadedPicture<R> picture;
    ASSERT_EQ(readSpwHeader(source, picture).fault, PictureFault::None);
    const R values[4] = {picture.x1, picture.x2, picture.y1, picture.y2};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(picture.boundTexts[i], c.stored[i]) << i;
      std::string_view text = c.stored[i];
      // The text is padded on the left, and realConstant is given the number without the spaces.
      text.remove_prefix(text.find_first_not_of(' '));
      // Compared exactly, and with the stored text rather than the given one: a bound of
      // -1.99999999999 comes back as -2, since the further digits are not in the file.
      EXPECT_TRUE(values[i] == realConstant<R>(text)) << i;
    }
  }
}

TEST(SpwBounds, StoredAsThirteenCharactersAndReadBack) {
  checkBoundTexts<double>();
  checkBoundTexts<Real48>();
}

// Canvas and palette start with contents unlike the written ones, so that a value the loader
// failed to set would not pass by chance.
TEST(SpwRoundTrip, PixelsParametersAndPaletteComeBackAtEveryWidth) {
  for (const Layout& layout : kLayouts) {
    for (uint8_t formula : {1, 2}) {
      SCOPED_TRACE(::testing::Message()
                   << layout.width << (layout.symmetric ? " symmetric" : "") << " formula " << int{formula});
      const ScreenCanvas source = patternCanvas(layout.width, formula);
      const DacPalette written = patternTable(11);
      const BasicPictureParams<double> p = paramsFor(layout.symmetric, formula);
      std::vector<uint8_t> file = writeSpw(p, written, source);
      // Bytes after the picture are not the loader's business.
      file.insert(file.end(), 100, 0xA5);
      RecordingSource in(file);
      ScreenCanvas screen = plainCanvas(layout.width, kBackground);
      DacPalette table = patternTable(40);
      const Loaded loaded = loadSpw(in, screen, table);
      ASSERT_EQ(loaded.status.fault, PictureFault::None);
      // The 100 bytes appended above must remain unread: the loader stops right after the last
      // block's spare bytes.
      EXPECT_EQ(in.consumed(), layout.fileSize);

      const BasicLoadedPicture<double>& got = loaded.picture;
      const BoundTexts& texts = layout.symmetric ? kSymmetric : kOpen;
      EXPECT_FALSE(got.isPcx);
      EXPECT_EQ(got.width, layout.width);
      EXPECT_EQ(got.symmetric, layout.symmetric);
      EXPECT_EQ(got.formula, formula);
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(got.boundTexts[i], texts.stored[i]);
      EXPECT_EQ(got.x1, p.x1);
      EXPECT_EQ(got.x2, p.x2);
      EXPECT_EQ(got.y1, p.y1);
      EXPECT_EQ(got.y2, p.y2);
      EXPECT_EQ(got.iterLimit, p.iterLimit);
      EXPECT_EQ(got.depth, p.depth);
      EXPECT_EQ(got.nextLine, p.nextLine);
      EXPECT_EQ(got.scheme, p.scheme);
      // The loaded palette holds just the stored range, so its index 0 is entry 16 of the full
      // table.
      for (int i = 16; i <= 253; ++i) EXPECT_EQ(got.palette[i - 16], written[i]) << i;

      if (!layout.symmetric) {
        EXPECT_EQ(firstDifference(screen, source), "");
        continue;
      }
      // The lower half of the source pattern was not written. What appears there on the screen is
      // the upper half turned over: with 480 rows, row 0 comes back at 479 and row 239 at 240.
      const int stored = layout.height() / 2;
      for (int y = 0; y < stored; ++y) {
        EXPECT_TRUE(sameRow(source, y, screen, y, layout.width)) << "row " << y;
        EXPECT_TRUE(sameRow(source, y, screen, 2 * stored - 1 - y, layout.width)) << "mirror of row " << y;
      }
    }
  }
}

// The same mirroring with the row numbers written out, among them the two middle rows 239 and 240,
// where being off by one would leave a gap or an overlap.
TEST(SpwReader, SymmetricHalfIsMirroredBelowIt) {
  const ScreenCanvas source = patternCanvas(640, 6);
  const std::vector<uint8_t> file = writeSpw(paramsFor(true), patternTable(), source);
  RecordingSource in(file);
  ScreenCanvas screen = plainCanvas(640, kBackground);
  DacPalette table = patternTable();
  ASSERT_EQ(loadSpw(in, screen, table).status.fault, PictureFault::None);
  EXPECT_TRUE(sameRow(source, 239, screen, 240, 640));
  EXPECT_TRUE(sameRow(source, 0, screen, 479, 640));
  EXPECT_TRUE(sameRow(source, 120, screen, 359, 640));
}

// The picture goes to column 100, row 50 of a larger screen. It must cover rows 50 to 529 and
// columns 100 to 739 and leave the background around it alone; the mirror axis has to move with
// the corner.
TEST(SpwReader, DrawsAtTheGivenCorner) {
  constexpr int kX = 100, kY = 50;
  for (bool symmetric : {false, true}) {
    SCOPED_TRACE(symmetric ? "symmetric" : "full");
    const ScreenCanvas source = patternCanvas(640, 7);
    const std::vector<uint8_t> file = writeSpw(paramsFor(symmetric), patternTable(), source);
    RecordingSource in(file);
    ScreenCanvas screen = plainCanvas(1024, kBackground);
    DacPalette table = patternTable();
    ASSERT_EQ(loadSpw(in, screen, table, kX, kY).status.fault, PictureFault::None);
    for (int y = 0; y < screen.height(); ++y) {
      const int r = y - kY;
      if (r < 0 || r >= 480) {
        EXPECT_TRUE(plainRow(screen, y, kBackground)) << "row " << y;
        continue;
      }
      // Row 240 of the picture comes from 239 and row 479 from 0, counted from the picture's top
      // and not from the screen's.
      const int from = symmetric && r >= 240 ? 479 - r : r;
      EXPECT_TRUE(sameRow(source, from, screen, y, 640, kX)) << "row " << y;
      const uint8_t* row = screen.row(y);
      EXPECT_TRUE(std::all_of(row, row + kX, [](uint8_t v) { return v == kBackground; })) << "row " << y;
      EXPECT_TRUE(std::all_of(row + kX + 640, row + 1024, [](uint8_t v) { return v == kBackground; }))
          << "row " << y;
    }
  }
}

TEST(SpwReader, PaletteGoesIntoPictureEntriesOnly) {
  const DacPalette written = patternTable(21);
  const std::vector<uint8_t> file = writeSpw(paramsFor(false), written, patternCanvas(640, 8));
  RecordingSource in(file);
  ScreenCanvas screen = plainCanvas(640, kBackground);
  const DacPalette before = patternTable(50);
  DacPalette table = before;
  // The screen's DAC starts out equal to the table, so afterwards both can be held against the
  // same expectation: entries 16 to 253 from the file, the others as before.
  setDacBlock(screen, 0, 256, table.data());
  ASSERT_EQ(loadSpw(in, screen, table).status.fault, PictureFault::None);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(table[i], i >= 16 && i <= 253 ? written[i] : before[i]) << i;
    EXPECT_EQ(screen.dac()[i], table[i]) << i;
  }
}

// The file of a 640 picture with some header bytes replaced.
std::vector<uint8_t> changedFile(std::initializer_list<std::pair<size_t, uint8_t>> changes) {
  // The unchanged file is a full picture of formula 1, so a test sees the effect of just the bytes
  // it replaces. An offset outside the file makes at() throw.
  std::vector<uint8_t> file = writeSpw(paramsFor(false), patternTable(), patternCanvas(640, 9));
  for (auto [offset, value] : changes) file.at(offset) = value;
  return file;
}

// Does what a caller of readSpwHeader must do first, taking four bytes, and returns the status of
// the header alone; no pixels are read.
PictureStatus readHeader(const std::vector<uint8_t>& file, BasicLoadedPicture<double>& picture) {
  RecordingSource in(file);
  uint8_t first[4];
  in.read(first, 4);
  return readSpwHeader(in, picture);
}

// The first digit must be 1 and the last 0 or 1. Between them an underscore means symmetric, and
// another character, even x, means full.
TEST(SpwReader, VersionFormulaAndSymmetryFromTheMagic) {
  const struct {
    std::string_view version;  // offsets 12..14
    PictureFault fault;
    bool symmetric;
  } versions[] = {
      {"1.1", PictureFault::None, false},         {"1.0", PictureFault::None, false},
      {"1_1", PictureFault::None, true},          {"1_0", PictureFault::None, true},
      {"1x1", PictureFault::None, false},         {"2.1", PictureFault::WrongVersion, false},
      {"1.2", PictureFault::WrongVersion, false}, {"0_1", PictureFault::WrongVersion, false},
      {"1.9", PictureFault::WrongVersion, false}, {"9_0", PictureFault::WrongVersion, false},
  };
  for (const auto& v : versions) {
    SCOPED_TRACE(v.version);
    BasicLoadedPicture<double> picture;
    const PictureStatus status = readHeader(
        changedFile({{12, uint8_t(v.version[0])}, {13, uint8_t(v.version[1])}, {14, uint8_t(v.version[2])}}),
        picture);
    EXPECT_EQ(status.fault, v.fault);
    if (!status) {
      EXPECT_EQ(picture.symmetric, v.symmetric);
    }
  }

  const struct {
    uint8_t letter;  // offset 4
    uint8_t formula;
  } letters[] = {{'r', 1}, {'R', 2}, {'x', 2}, {0, 2}};
  // Formula 1 needs exactly the small r; other values, a zero byte included, are read as formula
  // 2.
  for (const auto& l : letters) {
    BasicLoadedPicture<double> picture;
    ASSERT_EQ(readHeader(changedFile({{4, l.letter}}), picture).fault, PictureFault::None) << int{l.letter};
    EXPECT_EQ(picture.formula, l.formula) << int{l.letter};
  }

  // The rest of the name is not looked at.
  BasicLoadedPicture<double> picture;
  EXPECT_EQ(readHeader(changedFile({{5, '?'}, {8, 0}, {11, 'Z'}}), picture).fault, PictureFault::None);
}

TEST(SpwReader, WidthWithoutScreenOrBoundThatIsNoNumberIsNotOurs) {
  // The width is the word at offset 15, low byte first: 700 becomes 188 and 2. A width that has no
  // screen gives the same fault as a file that ends too early.
  for (int width : {0, 320, 639, 641, 700, 1023, 1280, 65535}) {
    BasicLoadedPicture<double> picture;
    EXPECT_EQ(
        readHeader(changedFile({{15, uint8_t(width & 0xFF)}, {16, uint8_t(width >> 8)}}), picture).fault,
        PictureFault::TooShort)
        << width;
  }
  for (std::string_view bad :
       {"abc", "", "1.5e", "--1.0", "1.2.3", "1.2 5", "0x1p3", "inf", "nan", "1,5", "+"}) {
    for (size_t field = 0; field < 4; ++field) {
      std::vector<uint8_t> file = changedFile({});
      // Padded on the left like a real bound, so that the number itself is what gets refused and
      // not its place in the field. The empty case becomes 13 spaces.
      const std::string text = std::string(13 - bad.size(), ' ') + std::string(bad);
      // The text starts one byte after its length byte, which keeps its 13.
      std::memcpy(file.data() + 18 + 14 * field, text.data(), 13);
      BasicLoadedPicture<double> picture;
      EXPECT_EQ(readHeader(file, picture).fault, PictureFault::TooShort) << "'" << text << "' in " << field;
    }
  }
}

// Calls the pixel reader directly with a width that the header reader would have refused. It must
// check the width itself and draw nothing, although valid blocks follow in the source.
TEST(SpwReader, PixelsOfAWidthWithoutScreenAreNotDrawn) {
  const std::vector<uint8_t> file = writeSpw(paramsFor(false), patternTable(), patternCanvas(640, 10));
  for (uint16_t width : {0, 700}) {
    // The source begins at the first block, where readSpwHeader would have left it.
    RecordingSource in(std::vector<uint8_t>(file.begin() + kHeaderSize, file.end()));
    BasicLoadedPicture<double> picture;
    picture.width = width;
    const ScreenCanvas blank = plainCanvas(640, kBackground);
    ScreenCanvas screen = blank;
    DacPalette table = patternTable();
    EXPECT_EQ(readSpwPixels(in, picture, 0, 0, screen, table).fault, PictureFault::TooShort) << width;
    EXPECT_EQ(firstDifference(screen, blank), "") << width;
  }
}

TEST(SpwReader, FileCutAnywhereIsTooShortWithTheWholeBlocksDrawn) {
  // The pointers stay valid because layoutOf refers to the static table.
  for (const Layout* layout : {&layoutOf(640, false), &layoutOf(640, true), &layoutOf(1024, true)}) {
    SCOPED_TRACE(::testing::Message() << layout->width << (layout->symmetric ? " symmetric" : ""));
    const ScreenCanvas source = patternCanvas(layout->width, 12);
    const DacPalette before = patternTable(30);
    const std::vector<uint8_t> file = writeSpw(paramsFor(layout->symmetric), patternTable(31), source);
    const ScreenCanvas blank = plainCanvas(layout->width, kBackground);

    std::vector<size_t> cuts;
    // One layout is cut at each byte of the header; for the others a few places in it are enough,
    // as the header has the same fields.
    if (layout->width == 640 && !layout->symmetric)
      for (size_t cut = 4; cut <= kHeaderSize; ++cut) cuts.push_back(cut);
    else
      cuts = {4, 16, 17, 72, 80, 500, 793, kHeaderSize};
    const size_t size = layout->blockSize();
    for (int b = 0; b < layout->blocks; ++b) {
      const size_t start = kHeaderSize + b * size;
      // Within a block the cuts fall inside the dimensions (1), right after them (4), after the
      // first pixel (5), halfway, and before and between the two spare bytes. Even with the pixels
      // complete, missing spare bytes count as too short.
      for (size_t into : {size_t{1}, size_t{4}, size_t{5}, size / 2, size - 2, size - 1})
        cuts.push_back(start + into);
      // The start of block 0 is the header size, which is in the list already.
      if (b > 0) cuts.push_back(start);
    }

    for (size_t cut : cuts) {
      SCOPED_TRACE(::testing::Message() << "cut at " << cut);
      RecordingSource in(prefix(file, cut));
      ScreenCanvas screen = blank;
      DacPalette table = before;
      const Loaded loaded = loadSpw(in, screen, table);
      EXPECT_EQ(loaded.status.fault, PictureFault::TooShort);
      // After one read came back short the loader must not ask the source again.
      EXPECT_EQ(in.callsAfterShort(), 0u);
      EXPECT_EQ(loaded.headerRead, cut >= kHeaderSize);
      // Until the header is complete neither pixels nor palette may change, so a broken file
      // leaves the picture shown before it intact.
      if (cut < kHeaderSize) {
        EXPECT_TRUE(firstDifference(screen, blank).empty());
        EXPECT_TRUE(table == before);
        continue;
      }
      // For 640 full, a cut at 794 + 61446 + 5 = 62245 gives 61451 / 61446 = 1: block 0 must be
      // drawn, block 1 is left open, and blocks 2 to 4 must still be background.
      const int whole = static_cast<int>((cut - kHeaderSize) / size);
      for (int b = 0; b < layout->blocks; ++b) {
        if (b == whole) continue;  // the block the file ends in
        for (int r = 0; r < layout->rowsPerBlock; ++r) {
          // For a symmetric picture this covers the stored upper half; the mirrored rows are not
          // checked here.
          const int y = b * layout->rowsPerBlock + r;
          if (b < whole)
            ASSERT_TRUE(sameRow(source, y, screen, y, layout->width)) << "row " << y;
          else
            ASSERT_TRUE(plainRow(screen, y, kBackground)) << "row " << y;
        }
      }
    }
  }
}

// The full write is recorded first as the reference. With less room the sink must hold exactly the
// reference's first bytes, and the events up to that point must be the same.
TEST(SpwWriter, DiskFullStopsTheWriteAtTheFault) {
  for (const Layout* layout : {&layoutOf(640, false), &layoutOf(1024, true)}) {
    SCOPED_TRACE(::testing::Message() << layout->width << (layout->symmetric ? " symmetric" : ""));
    const ScreenCanvas screen = patternCanvas(layout->width, 13);
    const DacPalette table = patternTable(14);
    const BasicPictureParams<double> p = paramsFor(layout->symmetric);
    RecordingSink whole;
    ASSERT_EQ(writeSpwPicture(whole, p, table, screen, whole).fault, PictureFault::None);
    ASSERT_EQ(whole.bytes().size(), layout->fileSize);

    const size_t block = layout->blockSize();
    // The limits lie on and beside the borders of the fields: 15 ends the magic, 17 the width, 31
    // the first bound, 73 the last one, 79 the three words and 80 the scheme. The last two leave
    // out one or both spare bytes.
    const size_t limits[] = {0,
                             1,
                             14,
                             15,
                             16,
                             17,
                             30,
                             31,
                             72,
                             73,
                             79,
                             80,
                             81,
                             400,
                             793,
                             kHeaderSize,
                             kHeaderSize + 1,
                             kHeaderSize + block - 1,
                             kHeaderSize + block,
                             kHeaderSize + 3 * block + 7,
                             layout->fileSize - 2,
                             layout->fileSize - 1};
    for (size_t limit : limits) {
      SCOPED_TRACE(::testing::Message() << "room for " << limit);
      RecordingSink sink(limit);
      EXPECT_EQ(writeSpwPicture(sink, p, table, screen, sink).fault, PictureFault::DiskFull);
      EXPECT_EQ(firstMismatch(sink.bytes(), prefix(whole.bytes(), limit)), "");
      EXPECT_EQ(sink.callsAfterFault(), 0u);
      EXPECT_EQ(checkEventsUpTo(whole.events(), sink.events(), limit), "");
    }
    // Room for precisely the file must be enough; the fault comes with the first byte too many.
    RecordingSink exact(layout->fileSize);
    EXPECT_EQ(writeSpwPicture(exact, p, table, screen, exact).fault, PictureFault::None);
  }
}

TEST(SpwWriter, SystemErrorStopsTheWrite) {
  const ScreenCanvas screen = patternCanvas(800, 15);
  const BasicPictureParams<double> p = paramsFor(false);
  RecordingSink whole;
  ASSERT_EQ(writeSpwPicture(whole, p, patternTable(), screen, whole).fault, PictureFault::None);
  // Calls count from 0, so these are the first, the second, one in the middle and the last write.
  for (size_t call : {size_t{0}, size_t{1}, whole.calls() / 2, whole.calls() - 1}) {
    RecordingSink sink = RecordingSink::failingAt(call, EIO);
    const PictureStatus status = writeSpwPicture(sink, p, patternTable(), screen, sink);
    EXPECT_EQ(status.fault, PictureFault::WriteError) << call;
    // The system's error number must reach the caller unchanged, beside the fault that tells it
    // from a full disk.
    EXPECT_EQ(status.error, EIO) << call;
    EXPECT_EQ(sink.callsAfterFault(), 0u) << call;
    EXPECT_EQ(firstMismatch(sink.bytes(), prefix(whole.bytes(), sink.bytes().size())), "") << call;
  }
}

TEST(SpwWriter, BoxesChangeBetweenHeaderAndBlocks) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(::testing::Message() << layout.width << (layout.symmetric ? " symmetric" : ""));
    const ScreenCanvas screen = patternCanvas(layout.width, 16);
    RecordingSink sink;
    ASSERT_EQ(writeSpwPicture(sink, paramsFor(layout.symmetric), patternTable(), screen, sink).fault,
              PictureFault::None);
    std::vector<Event> expected = {{"enter", -1, kHeaderSize}};
    // The busy box covers the rows from maxY - 90 down.
    for (int b = 0; b < layout.blocks; ++b) {
      // The box closes before the first block whose last row reaches it. At 640 full the limit is
      // 480 - 1 - 91 = 388; the blocks end at rows 95, 191, 287, 383 and 479, so it closes before
      // block 4, at byte 794 + 4 * 61446 = 246578. Symmetric pictures end at half height, above
      // the box, and expect no such event.
      if ((b + 1) * layout.rowsPerBlock - 1 > layout.height() - 1 - 91) {
        expected.push_back({"closeBusy", -1, kHeaderSize + b * layout.blockSize()});
        break;
      }
    }
    EXPECT_EQ(sink.events(), expected);
  }
}

// The bounds include large values, ten decimals, and exponents in both spellings. The two types
// hold them with different precision, yet must agree on the symmetry and on each of the 13 stored
// characters.
TEST(SpwWriter, BothRealsGiveTheSameFile) {
  const std::array<std::string_view, 4> rects[] = {
      {"-0.9", "2.3", "-1.2", "1.2"},
      {"0.741", "0.749", "-0.116", "-0.11"},
      {"-2", "2", "-1.85", "1.85"},
      {"-12.5", "123.25", "-0.7481234567", "0.7481234567"},
      {"0.7453", "0.7481", "-0.1163", "-0.114"},
      {"37.125", "1000.5", "-1E-3", "1e-3"},
  };
  for (int width : {640, 800}) {
    const ScreenCanvas screen = patternCanvas(width, 17);
    const DacPalette table = patternTable(18);
    for (const auto& rect : rects) {
      const auto d = paramsFromTexts<double>(rect, 777, 66, 2, 55, 9);
      const auto s = paramsFromTexts<Real48>(rect, 777, 66, 2, 55, 9);
      EXPECT_EQ(isSymmetric(d), isSymmetric(s)) << rect[0];
      EXPECT_EQ(firstMismatch(writeSpw(s, table, screen), writeSpw(d, table, screen)), "")
          << width << " " << rect[0];
    }
  }
}

}  // namespace
}  // namespace spw
