// The dots of a print on paper, as PNG files and as a PDF page.
#pragma once

#include <string>
#include <vector>

#include "print/page_pdf.h"
#include "print/printer_stream.h"

namespace spw {

// One pixel per 1/120 inch across and per vertical unit down, one pixel per
// dot; the pixel value holds the ink bits, the palette their subtractive
// mix, pHYs both resolutions. At least 8 inches wide.
bool writePlainPage(const std::string& path, const Paper& paper, PrinterModel model, std::string& error);

// At 360 dpi, every strike a round dot of the pin's size that adds its ink:
// for looking at.
bool writeLookPage(const std::string& path, const Paper& paper, PrinterModel model, std::string& error);

// The page at true size on A4 or Letter, for any printer; `warnings` gets
// a line when dots fall off the page.
bool writePdfPage(const std::string& path, const Paper& paper, PrinterModel model, PaperSize size,
                  std::vector<std::string>& warnings, std::string& error);

}  // namespace spw
