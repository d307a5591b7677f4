/*
 * Reads a picture from a byte source in the loader's order, signature, header, pixels, and
 * compares single rows of screens. Both formats go through one template that takes the header and
 * pixel readers as callables, so they stop at the same points.
 */
#include "tests/support/picture_loading.h"

#include <algorithm>
#include <cstring>

namespace spw::testing {

namespace {

template <typename ReadHeader, typename ReadPixels>
LoadedFile load(RecordingSource& file, PictureFormat format, const char* name, ReadHeader readHeader,
                ReadPixels readPixels) {
  LoadedFile loaded;
  uint8_t first[4];
  // These four bytes are consumed, so the header reader starts at the fifth. The count is tested
  // first, since a short read leaves part of the array unset.
  if (file.read(first, 4).count != 4 || detectPictureFormat(first) != format) {
    ADD_FAILURE() << "no " << name << " signature";
    return loaded;
  }
  loaded.status = readHeader(file, loaded.picture);
  // Returning here leaves headerRead false, which tells a header fault from a pixel fault.
  if (loaded.status) return loaded;
  loaded.headerRead = true;
  loaded.status = readPixels(file, loaded.picture);
  return loaded;
}

}  // namespace

LoadedFile loadSpw(RecordingSource& file, ScreenCanvas& screen, DacPalette& table, int xOff, int yOff) {
  return load(
      file, PictureFormat::Spw, "SPW", [](ByteSource& f, auto& picture) { return readSpwHeader(f, picture); },
      [&](ByteSource& f, auto& picture) { return readSpwPixels(f, picture, xOff, yOff, screen, table); });
}

LoadedFile loadPcx(RecordingSource& file, ScreenCanvas& screen, DacPalette& table, int xOff, int yOff) {
  return load(
      file, PictureFormat::Pcx, "PCX", [](ByteSource& f, auto& picture) { return readPcxHeader(f, picture); },
      [&](ByteSource& f, auto& picture) { return readPcxPixels(f, picture, xOff, yOff, screen, table); });
}

// Nothing checks the bounds: xb + width must stay within b's row.
bool sameRow(const ScreenCanvas& a, int ya, const ScreenCanvas& b, int yb, int width, int xb) {
  return std::memcmp(a.row(ya), b.row(yb) + xb, static_cast<size_t>(width)) == 0;
}

bool plainRow(const ScreenCanvas& screen, int y, uint8_t value) {
  const uint8_t* row = screen.row(y);
  return std::all_of(row, row + screen.width(), [value](uint8_t p) { return p == value; });
}

}  // namespace spw::testing
