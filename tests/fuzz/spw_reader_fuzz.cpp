// Any bytes as an SPW file to load: the reader must stay inside its memory
// and touch no palette entry but its own. Bytes that are no SPW are taken as
// pixels instead, which the reader must give back as the writer wrote them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/palette.h"
#include "files/spw_format.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace spw;
using fuzz::require;

// The stream starts behind the four signature bytes the entry point has already tested, so size
// must be at least 4. A refused header is a valid outcome and ends the run quietly.
template <PictureReal R>
void load(const uint8_t* data, size_t size, bool withPixels) {
  MemorySource file(std::vector<uint8_t>(data + 4, data + size));
  BasicLoadedPicture<R> picture;
  if (readSpwHeader(file, picture)) return;
  require(pictureHeight(picture.width) != 0, "header taken with a width no screen has");
  if (!withPixels) return;
  int xOff = 0, yOff = 0;
  ScreenCanvas& screen = fuzz::loadScreen(size, picture.width, xOff, yOff);
  const DacPalette before = makePaletteTable(UserColour{});
  DacPalette table = before;
  // The result is not looked at, because the checks below must hold after a failed read too.
  readSpwPixels(file, picture, xOff, yOff, screen, table);
  // The palette comes with the header, so it is there whatever the blocks hold.
  for (int i = 0; i < 256; ++i) {
    const size_t at = static_cast<size_t>(i);
    // Entry 0 of the header's palette belongs at table index 16, so index 253 takes entry 237.
    if (i < 16 || i > 253)
      require(table[at] == before[at], "palette entry outside 16..253 changed");
    else
      require(table[at] == picture.palette[at - 16], "palette not taken from the header");
    // The DAC keeps six bits a channel, so a table value of 200 is expected there as 200 & 63 = 8.
    const DacColour dac = {static_cast<uint8_t>(table[at].r & 63), static_cast<uint8_t>(table[at].g & 63),
                           static_cast<uint8_t>(table[at].b & 63)};
    require(screen.dac()[at] == dac, "DAC not loaded with the table");
  }
}

void roundTrip(const uint8_t* data, size_t size) {
  if (size == 0) return;
  // The first byte chooses the case: 10 gives width index 10 % 3 = 1 (800), symmetry 10 / 3 % 2 =
  // 1 and formula 10 / 6 % 2 + 1 = 2.
  ScreenCanvas& screen = fuzz::clearedScreen(0, fuzz::kScreenWidths[data[0] % 3]);
  const bool symmetric = data[0] / 3 % 2 == 1;
  BasicPictureParams<double> params = defaultPictureParams<double>();
  // The writer is handed no symmetry flag, so the preset has to bring it; the size and header
  // checks below depend on that.
  storePreset(params, *findPreset(symmetric ? 'A' : 'S'));
  params.formula = static_cast<uint8_t>(data[0] / 6 % 2 + 1);
  // Here size still counts the selecting byte. The products wrap at 16 bits, nextLine stays within
  // 0..480 and scheme within 1..24: a size of 500 gives 3500, 6500, 19 and 21.
  params.iterLimit = static_cast<uint16_t>(size * 7);
  params.depth = static_cast<uint16_t>(size * 13);
  params.nextLine = static_cast<uint16_t>(size % 481);
  params.scheme = static_cast<uint8_t>(size % 24 + 1);
  ++data;
  --size;
  const int width = screen.width(), height = screen.height();
  // Pixels the input does not reach stay zero from the clearing. At width 640, 1000 bytes fill row
  // 0 and 360 pixels of row 1.
  for (int y = 0; y < height; ++y) {
    const size_t at = static_cast<size_t>(y) * width;
    if (at >= size) break;
    std::memcpy(screen.row(y), data + at, std::min<size_t>(width, size - at));
  }
  DacPalette table = makePaletteTable(UserColour{});
  for (size_t i = 16; i < 254; ++i)
    table[i] = {static_cast<uint8_t>((i * 5 + size) & 63), static_cast<uint8_t>((i * 11) & 63),
                static_cast<uint8_t>((i + size / 7) & 63)};

  MemorySink sink;
  SaveProgress noBoxes;
  require(!writeSpwPicture(sink, params, table, screen, noBoxes), "writing into memory failed");
  const std::vector<uint8_t>& bytes = sink.bytes();
  require(bytes.size() == spwFileSize(width, symmetric), "written file has the wrong size");
  require(detectPictureFormat(bytes.data()) == PictureFormat::Spw, "written file is no SPW");
  MemorySource file(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  BasicLoadedPicture<double> picture;
  require(!readSpwHeader(file, picture), "written header refused");
  require(picture.width == width && picture.symmetric == symmetric && picture.formula == params.formula &&
              picture.iterLimit == params.iterLimit && picture.depth == params.depth &&
              picture.nextLine == params.nextLine && picture.scheme == params.scheme,
          "header read back differs");
  require(picture.x1 == params.x1 && picture.x2 == params.x2 && picture.y1 == params.y1 &&
              picture.y2 == params.y2,
          "bounds read back differ");
  // Slot 1, because clearing slot 0 again would wipe the written pixels that are compared below.
  ScreenCanvas& back = fuzz::clearedScreen(1, width);
  DacPalette readTable = makePaletteTable(UserColour{});
  require(!readSpwPixels(file, picture, 0, 0, back, readTable), "written pixels refused");
  require(std::equal(readTable.begin() + 16, readTable.begin() + 254, table.begin() + 16),
          "palette read back differs");
  // A symmetric picture keeps its upper half; the lower one is its mirror.
  const SpwLayout layout = spwLayout(width, symmetric);
  const int stored = layout.blocks * layout.rowsPerBlock;
  for (int y = 0; y < height; ++y) {
    // The lower input rows of a symmetric picture are not stored, so each is compared with its
    // mirror row instead. With 240 rows stored, row 240 must equal row 239 and row 479 row 0.
    const int from = y < stored ? y : 2 * stored - 1 - y;
    require(std::memcmp(back.row(y), screen.row(from), static_cast<size_t>(width)) == 0,
            "pixels read back differ");
  }
}

}  // namespace

// The length is tested first because detection gets a bare pointer and cannot know where the input
// ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 4 && detectPictureFormat(data) == PictureFormat::Spw) {
    // Both reals read the header; the length picks the one that goes on.
    load<Real48>(data, size, size % 2 == 1);
    load<double>(data, size, size % 2 == 0);
  } else {
    roundTrip(data, size);
  }
  return 0;
}
