/*
 * Saves the picture on the screen as a 794-byte header followed by uncompressed getImage blocks,
 * and loads it in two steps. readSpwHeader starts behind the four bytes used to detect the format;
 * readSpwPixels must then go on with the same source, where the blocks begin. Writer and reader
 * both take the block division from spwLayout, so changing it makes files already saved misread.
 */
#include "files/spw_format.h"

#include <vector>

#include "engine/palette.h"

namespace spw {

namespace {

constexpr int kPaletteFirst = 16;
constexpr int kPaletteCount = 238;

// One screen row as an image block, so rows move with the canvas's own
// clipped block copy.
void copyRow(ScreenCanvas& screen, int x, int fromY, int toY, int width, std::vector<uint8_t>& buffer) {
  buffer.resize(ScreenCanvas::imageSize(x, fromY, x + width - 1, fromY));
  screen.getImage(x, fromY, x + width - 1, fromY, buffer.data());
  screen.putImage(x, toY, buffer.data());
}

}  // namespace

// Rows times blocks must give the picture height, or half of it when symmetric: at width 640, 96 *
// 5 = 480 and 48 * 5 = 240. A block must also stay within the 65535 bytes of imageSize, since
// getImage writes nothing for a larger one; 640 * 96 + 6 = 61446 fits.
SpwLayout spwLayout(int width, bool symmetric) {
  switch (width) {
    case 640:
      return symmetric ? SpwLayout{48, 5} : SpwLayout{96, 5};
    case 800:
      return symmetric ? SpwLayout{75, 4} : SpwLayout{75, 8};
    case 1024:
      return symmetric ? SpwLayout{48, 8} : SpwLayout{48, 16};
    default:
      return {};
  }
}

size_t spwFileSize(int width, bool symmetric) {
  SpwLayout layout = spwLayout(width, symmetric);
  // 794 is the header: 15 for the length byte and magic, 2 for the width, 4 * 14 for the bounds, 6
  // for three words, 1 for the scheme and 238 * 3 = 714 for the palette.
  return 794 + layout.blockSize(width) * static_cast<size_t>(layout.blocks);
}

template <PictureReal R>
PictureStatus writeSpwPicture(ByteSink& file, const BasicPictureParams<R>& params, const DacPalette& table,
                              const ScreenCanvas& screen, SaveProgress& progress) {
  const bool symmetric = isSymmetric(params);
  const int width = screen.width();
  ByteWriter out(file);
  std::string magic = symmetric ? "Spiralwerk 1_1" : "Spiralwerk 1.1";
  // Index 3 is the r of "Spiralwerk", which readSpwHeader meets as name[0]; it carries the
  // formula, as the underscore in 1_1 carries the symmetry.
  if (params.formula == 2) magic[3] = 'R';
  out.byte(14);
  out.text(magic);
  out.word(static_cast<uint16_t>(width));
  for (R bound : {params.x1, params.x2, params.y1, params.y2}) {
    out.byte(13);
    out.text(boundText(bound));
  }
  out.word(params.iterLimit);
  out.word(params.depth);
  out.word(params.nextLine);
  out.byte(params.scheme);
  for (int i = kPaletteFirst; i < kPaletteFirst + kPaletteCount; ++i) {
    const DacColour& c = table[static_cast<size_t>(i)];
    const uint8_t rgb[3] = {c.r, c.g, c.b};
    out.bytes(rgb, 3);
  }
  if (out.status()) return out.status();
  progress.enterDataPhase();

  const SpwLayout layout = spwLayout(width, symmetric);
  // blockSize equals imageSize because the three widths are multiples of 8, so getImage fills the
  // vector exactly.
  std::vector<uint8_t> block(layout.blockSize(width));
  bool busyBoxClosed = false;
  for (int b = 0; b < layout.blocks && !out.status(); ++b) {
    const int top = b * layout.rowsPerBlock;
    const int bottom = top + layout.rowsPerBlock - 1;
    // The busy box has to go before a block reaching into the last 91 rows is read, or it would be
    // saved as part of the picture. At 640x480 the limit is 388, so an unsymmetric picture closes
    // it before the fifth block, rows 384 to 479.
    if (bottom > screen.maxY() - 91 && !busyBoxClosed) {
      progress.closeBusyBox();
      busyBoxClosed = true;
    }
    screen.getImage(0, top, width - 1, bottom, block.data());
    out.bytes(block.data(), block.size());
  }
  return out.status();
}

template <PictureReal R>
PictureStatus readSpwHeader(ByteSource& file, BasicLoadedPicture<R>& picture) {
  ByteReader in(file);
  uint8_t name[8], version[3];
  if (!in.bytes(name, 8) || !in.bytes(version, 3)) return in.status();
  if (version[0] != '1' || (version[2] != '0' && version[2] != '1')) return {PictureFault::WrongVersion, 0};
  // Filled on the side, so the caller's picture stays as it was on every failing return.
  BasicLoadedPicture<R> loaded;
  loaded.isPcx = false;
  loaded.formula = name[0] == 'r' ? 1 : 2;
  loaded.symmetric = version[1] == '_';
  if (!in.word(loaded.width)) return in.status();
  R* bounds[4] = {&loaded.x1, &loaded.x2, &loaded.y1, &loaded.y2};
  for (int i = 0; i < 4; ++i) {
    uint8_t field[14];
    if (!in.bytes(field, 14)) return in.status();
    // The length byte comes from the file; the cap keeps the copy within the 13 characters read.
    size_t length = field[0] < 13 ? field[0] : 13;
    loaded.boundTexts[static_cast<size_t>(i)].assign(reinterpret_cast<const char*>(field + 1), length);
  }
  if (!in.word(loaded.iterLimit) || !in.word(loaded.depth) || !in.word(loaded.nextLine) ||
      !in.byte(loaded.scheme))
    return in.status();
  uint8_t palette[kPaletteCount * 3];
  if (!in.bytes(palette, sizeof palette)) return in.status();
  for (int i = 0; i < kPaletteCount; ++i)
    loaded.palette[static_cast<size_t>(i)] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  // A width without a block layout, or a bound that is no number, cannot come
  // from this program; such a file is refused like any foreign file.
  if (pictureHeight(loaded.width) == 0) return {PictureFault::TooShort, 0};
  for (int i = 0; i < 4; ++i)
    if (!boundFromText(loaded.boundTexts[static_cast<size_t>(i)], *bounds[i]))
      return {PictureFault::TooShort, 0};
  picture = loaded;
  return {};
}

template <PictureReal R>
PictureStatus readSpwPixels(ByteSource& file, const BasicLoadedPicture<R>& picture, int xOff, int yOff,
                            ScreenCanvas& screen, DacPalette& table) {
  for (int i = 0; i < kPaletteCount; ++i)
    table[static_cast<size_t>(kPaletteFirst + i)] = picture.palette[static_cast<size_t>(i)];
  // All 256 entries are sent, so 0..15 and 254..255 reach the DAC as the table already holds them.
  setDacBlock(screen, 0, 256, table.data());

  const int width = picture.width;
  const SpwLayout layout = spwLayout(width, picture.symmetric);
  if (layout.blocks == 0) return {PictureFault::TooShort, 0};
  ByteReader in(file);
  std::vector<uint8_t> block(layout.blockSize(width));
  for (int b = 0; b < layout.blocks; ++b) {
    if (!in.bytes(block.data(), block.size())) return in.status();
    // The block's own size words are not trusted: the layout says the size.
    const uint16_t w = static_cast<uint16_t>(width - 1), h = static_cast<uint16_t>(layout.rowsPerBlock - 1);
    // putImage takes its size and row stride from these words, so larger ones would make it read
    // past the vector. Width 640 with 96 rows gives 639 and 95, stored as 127, 2, 95, 0.
    block[0] = static_cast<uint8_t>(w & 0xFF);
    block[1] = static_cast<uint8_t>(w >> 8);
    block[2] = static_cast<uint8_t>(h & 0xFF);
    block[3] = static_cast<uint8_t>(h >> 8);
    screen.putImage(xOff, yOff + b * layout.rowsPerBlock, block.data());
  }
  if (picture.symmetric) {
    // The rows are copied on the canvas from the middle outwards: with 240 stored, row 239 goes to
    // 240 and row 0 to 479.
    const int stored = layout.blocks * layout.rowsPerBlock;
    std::vector<uint8_t> row;
    for (int s = stored - 1, k = stored; s >= 0; --s, ++k)
      copyRow(screen, xOff, yOff + s, yOff + k, width, row);
  }
  return {};
}

#define SPW_INSTANTIATE_SPW(R)                                                                          \
  template PictureStatus writeSpwPicture<R>(ByteSink&, const BasicPictureParams<R>&, const DacPalette&, \
                                            const ScreenCanvas&, SaveProgress&);                        \
  template PictureStatus readSpwHeader<R>(ByteSource&, BasicLoadedPicture<R>&);                         \
  template PictureStatus readSpwPixels<R>(ByteSource&, const BasicLoadedPicture<R>&, int, int,          \
                                          ScreenCanvas&, DacPalette&);
SPW_INSTANTIATE_SPW(double)
SPW_INSTANTIATE_SPW(Real48)

}  // namespace spw
