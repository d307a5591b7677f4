// The printer's status box and the output's error box as the program must
// draw them at 640 x 480, for comparing with the program's screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "program/printer_output.h"

namespace spw::testing {

// The status box, with its place.
std::vector<uint8_t> expectedStatusBox(const PrinterMessage& message, int& x1, int& y1, int& x2, int& y2);
// The pixels of a rectangle of a shot.
std::vector<uint8_t> region(const IndexedImage& image, int x1, int y1, int x2, int y2);
// The error box of the output, and where a shot shows it.
std::vector<uint8_t> expectedOutputError(const std::string& line1, const std::string& line2);
std::vector<uint8_t> errorBoxIn(const IndexedImage& shot);

}  // namespace spw::testing
