// SPW, the program's own picture format: the parameters, the picture part of
// the palette and the screen's pixels in blocks, without compression. A
// symmetric picture keeps only its upper half.
#pragma once

#include "files/picture_file.h"

namespace spw {

struct SpwLayout {
  int rowsPerBlock = 0;
  int blocks = 0;
  size_t blockSize(int width) const { return static_cast<size_t>(width) * rowsPerBlock + 6; }
};
// The blocks of a picture of this width; {0, 0} for a width no picture has.
SpwLayout spwLayout(int width, bool symmetric);
// The size of a whole file.
size_t spwFileSize(int width, bool symmetric);

// Writes the picture on the screen; stops at the first write fault.
template <PictureReal R>
PictureStatus writeSpwPicture(ByteSink& file, const BasicPictureParams<R>& params, const DacPalette& table,
                              const ScreenCanvas& screen, SaveProgress& progress);

// Reads the header after its first four bytes (14 "Spi").
template <PictureReal R>
PictureStatus readSpwHeader(ByteSource& file, BasicLoadedPicture<R>& picture);

// Puts the picture's palette into entries 16..253 of the table and the DAC,
// then draws the blocks with their top left corner at (xOff, yOff) and, for a
// symmetric picture, the mirrored lower half. Blocks read before a fault stay.
template <PictureReal R>
PictureStatus readSpwPixels(ByteSource& file, const BasicLoadedPicture<R>& picture, int xOff, int yOff,
                            ScreenCanvas& screen, DacPalette& table);

}  // namespace spw
