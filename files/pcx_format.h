// PCX 3.0 with 256 colours, as other programs read it, carrying the
// program's marker and parameters in places a PCX reader does not use.
#pragma once

#include <vector>

#include "files/picture_file.h"

namespace spw {

// Run-length code of one row: runs of at most 63, a lone pixel below 192 as
// itself, anything else as 192 + count followed by the value.
void encodePcxRow(const uint8_t* pixels, int count, std::vector<uint8_t>& out);

template <PictureReal R>
PictureStatus writePcxPicture(ByteSink& file, const BasicPictureParams<R>& params, const DacPalette& table,
                              const ScreenCanvas& screen, SaveProgress& progress);

// Reads the header after its first four bytes (10 5 1 8).
template <PictureReal R>
PictureStatus readPcxHeader(ByteSource& file, BasicLoadedPicture<R>& picture);

// Draws the rows with their left end at xOff, row r at yOff + r, then reads
// the trailer: palette entries 16..253 go into the table and the DAC, and
// iterLimit, depth and nextLine into the picture. Rows drawn before a fault
// stay.
template <PictureReal R>
PictureStatus readPcxPixels(ByteSource& file, BasicLoadedPicture<R>& picture, int xOff, int yOff,
                            ScreenCanvas& screen, DacPalette& table);

}  // namespace spw
