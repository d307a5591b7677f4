// The dots of a print on paper, as PNG files.
#pragma once

#include <string>

#include "tools/spwtool/printer_stream.h"

namespace spw {

// Ink bits of a pixel of the plain page.
constexpr uint8_t kYellowBit = 1, kCyanBit = 2, kMagentaBit = 4, kBlackBit = 8;

// One pixel per 1/120 inch across and per vertical unit down, one pixel per
// dot; the pixel value holds the ink bits, the palette their subtractive
// mix, pHYs both resolutions. At least 8 inches wide.
bool writePlainPage(const std::string& path, const Paper& paper, PrinterModel model, std::string& error);

// At 360 dpi, every strike a round dot of the pin's size that adds its ink:
// for looking at.
bool writeLookPage(const std::string& path, const Paper& paper, PrinterModel model, std::string& error);

}  // namespace spw
