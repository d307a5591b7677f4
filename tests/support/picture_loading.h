// Writing a picture file into memory and reading it back the way the load
// command does, for the tests of both formats, and the row checks they share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "files/pcx_format.h"
#include "files/spw_format.h"
#include "tests/support/picture_fixtures.h"

namespace spw::testing {

// The file's bytes; a fault of the writer fails the test.
template <PictureReal R>
std::vector<uint8_t> writeSpw(const BasicPictureParams<R>& params, const DacPalette& table,
                              const ScreenCanvas& screen) {
  RecordingSink sink;
  EXPECT_EQ(writeSpwPicture(sink, params, table, screen, sink).fault, PictureFault::None);
  return sink.bytes();
}
template <PictureReal R>
std::vector<uint8_t> writePcx(const BasicPictureParams<R>& params, const DacPalette& table,
                              const ScreenCanvas& screen) {
  RecordingSink sink;
  EXPECT_EQ(writePcxPicture(sink, params, table, screen, sink).fault, PictureFault::None);
  return sink.bytes();
}

struct LoadedFile {
  PictureStatus status;
  bool headerRead = false;  // the header was good, so the pixels were read
  BasicLoadedPicture<double> picture;
};

// As the loader reads a file: the first four bytes, the header, the pixels
// with their top left corner at xOff, yOff. A file of the other format
// fails the test.
LoadedFile loadSpw(RecordingSource& file, ScreenCanvas& screen, DacPalette& table, int xOff = 0,
                   int yOff = 0);
LoadedFile loadPcx(RecordingSource& file, ScreenCanvas& screen, DacPalette& table, int xOff = 0,
                   int yOff = 0);

// Row ya of a equals `width` pixels of row yb of b from column xb on.
bool sameRow(const ScreenCanvas& a, int ya, const ScreenCanvas& b, int yb, int width, int xb = 0);
// Every pixel of row y is `value`.
bool plainRow(const ScreenCanvas& screen, int y, uint8_t value);

}  // namespace spw::testing
