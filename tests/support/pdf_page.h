// PDF pages as a user's printer would get them, looked at through
// poppler's pdfinfo and pdftoppm.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png/png_image.h"

namespace spw::testing {

struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;  // of the first page, in points
  std::string error;             // why pdfinfo could not tell
};
PdfInfo readPdfInfo(const std::string& pdf);

struct RgbRaster {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const {
    return rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  }
};
// The first page at `dpi`, the rectangle of width x height pixels from
// pixel (left, top) on (the whole page for a width of 0); false with the
// reason in `error`.
bool rasterizePdf(const std::string& pdf, int dpi, int left, int top, int width, int height,
                  RgbRaster& raster, std::string& error);

// How the plain page of `spwtool printview` (one pixel per 1/120 inch across
// and per vertical unit down, the pixel value its ink bits) lies on the PDF
// page.
struct PlainOnPdf {
  double originX = 0, originY = 0;  // points from the page's top left corner to the plain page's
  int unitsPerInchDown = 216;
  double pinDiameterMm = 0.34;
};

// The raster (rendered at `dpi` from page pixel (left, top) on) shows the
// plain page's dots where they belong: at each dot's centre the mix of the
// inks of the dots that cover that pixel, every inked pixel on a dot, and a
// dot that stands alone centred where it should be, to half a pixel.
::testing::AssertionResult rasterShowsPlainDots(const RgbRaster& raster, int dpi, int left, int top,
                                                const IndexedImage& plain, const PlainOnPdf& placement);

}  // namespace spw::testing
