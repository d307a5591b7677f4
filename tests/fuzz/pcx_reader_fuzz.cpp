// Any bytes as a PCX file to load: the reader must stay inside its memory
// and touch no palette entry but its own. Bytes that are no PCX are taken as
// rows instead: the row coder must keep to the format, and the reader must
// give back the rows it coded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/palette.h"
#include "files/pcx_format.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace spw;
using fuzz::require;

template <PictureReal R>
void load(const uint8_t* data, size_t size, bool withPixels) {
  MemorySource file(std::vector<uint8_t>(data + 4, data + size));
  BasicLoadedPicture<R> picture;
  if (readPcxHeader(file, picture)) return;
  require(pictureHeight(picture.width) != 0, "header taken with a width no screen has");
  if (!withPixels) return;
  int xOff = 0, yOff = 0;
  ScreenCanvas& screen = fuzz::loadScreen(size, picture.width, xOff, yOff);
  const DacPalette before = makePaletteTable(UserColour{});
  DacPalette table = before;
  if (readPcxPixels(file, picture, xOff, yOff, screen, table)) {
    require(table == before, "palette changed by a file that was not read to its end");
    return;
  }
  for (int i = 0; i < 256; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (i < 16 || i > 253) require(table[at] == before[at], "palette entry outside 16..253 changed");
    require(table[at].r < 64 && table[at].g < 64 && table[at].b < 64, "palette entry beyond six bits");
  }
  for (int i = 16; i < 254; ++i)
    require(picture.palette[static_cast<size_t>(i - 16)] == table[static_cast<size_t>(i)], "palettes differ");
  require(screen.dac() == table, "DAC not loaded with the table");
}

// The row coder's output read by the format's rules alone: a count of 1..63
// before a value, a byte below 192 only for a lone pixel below 192.
bool decodeStrictly(const std::vector<uint8_t>& code, std::vector<uint8_t>& row) {
  row.clear();
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] < 192) {
      row.push_back(code[i]);
      continue;
    }
    if (code[i] == 192 || i + 1 == code.size()) return false;
    const int count = code[i] - 192;
    const uint8_t value = code[++i];
    if (count == 1 && value < 192) return false;
    row.insert(row.end(), static_cast<size_t>(count), value);
  }
  return true;
}

// A picture of zeros written once per width: its header, the code of a row
// of zeros and its trailer frame the rows under test, so that only those
// rows are coded on each input.
struct BlankPicture {
  std::vector<uint8_t> header, zeroRow, trailer;
  BasicPictureParams<double> params;
};

const BlankPicture& blankPicture(int widthIndex) {
  static BlankPicture pictures[3];
  BlankPicture& blank = pictures[widthIndex];
  if (!blank.header.empty()) return blank;
  ScreenCanvas& screen = fuzz::clearedScreen(0, fuzz::kScreenWidths[widthIndex]);
  blank.params = defaultPictureParams<double>();
  blank.params.iterLimit = 0xA1B2;
  blank.params.depth = 0xC3D4;
  blank.params.nextLine = 0x0123;
  MemorySink sink;
  SaveProgress noBoxes;
  require(!writePcxPicture(sink, blank.params, makePaletteTable(UserColour{}), screen, noBoxes),
          "writing into memory failed");
  const std::vector<uint8_t>& bytes = sink.bytes();
  const std::vector<uint8_t> zeros(static_cast<size_t>(screen.width()), 0);
  encodePcxRow(zeros.data(), screen.width(), blank.zeroRow);
  require(bytes.size() == 128 + blank.zeroRow.size() * screen.height() + 769,
          "blank picture of the wrong size");
  blank.header.assign(bytes.begin(), bytes.begin() + 128);
  blank.trailer.assign(bytes.end() - 769, bytes.end());
  return blank;
}

void roundTrip(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const BlankPicture& blank = blankPicture(data[0] % 3);
  ScreenCanvas& expected = fuzz::clearedScreen(0, fuzz::kScreenWidths[data[0] % 3]);
  ++data;
  --size;
  const int width = expected.width(), height = expected.height();
  std::vector<uint8_t> file(blank.header.begin() + 4, blank.header.end()), code, row;
  int y = 0;
  for (size_t at = 0; at < size && y < height; at += static_cast<size_t>(width), ++y) {
    const int count = static_cast<int>(std::min<size_t>(static_cast<size_t>(width), size - at));
    code.clear();
    encodePcxRow(data + at, count, code);
    require(code.size() <= 2 * static_cast<size_t>(count), "row coded in more than two bytes a pixel");
    require(decodeStrictly(code, row), "row coded against the rules");
    require(row.size() == static_cast<size_t>(count) && std::equal(row.begin(), row.end(), data + at),
            "row coded to other pixels");
    // A short row is completed with zeros, coded as their own runs.
    std::memcpy(expected.row(y), data + at, static_cast<size_t>(count));
    if (count < width) encodePcxRow(expected.row(y) + count, width - count, code);
    file.insert(file.end(), code.begin(), code.end());
  }
  for (; y < height; ++y) file.insert(file.end(), blank.zeroRow.begin(), blank.zeroRow.end());
  file.insert(file.end(), blank.trailer.begin(), blank.trailer.end());

  MemorySource source(std::move(file));
  BasicLoadedPicture<double> picture;
  require(!readPcxHeader(source, picture) && picture.width == width, "written header refused");
  ScreenCanvas& back = fuzz::clearedScreen(1, width);
  DacPalette table = makePaletteTable(UserColour{});
  require(!readPcxPixels(source, picture, 0, 0, back, table), "coded rows refused");
  require(std::memcmp(back.pixels(), expected.pixels(), static_cast<size_t>(width) * height) == 0,
          "pixels read back differ");
  require(picture.iterLimit == blank.params.iterLimit && picture.depth == blank.params.depth &&
              picture.nextLine == blank.params.nextLine,
          "trailer words read back differ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && detectPictureFormat(data) == PictureFormat::Pcx) {
    // Both reals read the header; the length picks the one that goes on.
    load<Real48>(data, size, size % 2 == 1);
    load<double>(data, size, size % 2 == 0);
  } else {
    roundTrip(data, size);
  }
  return 0;
}
