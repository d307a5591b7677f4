/*
 * Turns the struck dots of a Paper into a page file. The plain page sets ink bits in a paletted
 * image, while the look page gathers how much ink each pixel got and works out the light that is
 * left; both fill an Image that writePng() encodes through libpng. The PDF page is drawn by
 * writePagePdf(), which hands its bytes back through a sink. In all cases the OutputFile is
 * finished only when the whole page was made, and discarded otherwise.
 */
#include "tools/spwtool/print_page.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <vector>

#include "png/png_writer.h"
#include "print/paper_inks.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr int kLookDpi = 360;
constexpr int kPageInches = 8;
constexpr size_t kPdfBlock = 64 * 1024;

// What one strike of each ink lets through of red, green and blue. Dots
// overlap about two and a half times across a line, so one pass of full
// dots gives the ribbon's colour and four passes a dark one.
constexpr double kInkTransmission[4][3] = {
    {0.99, 0.97, 0.45},  // yellow
    {0.45, 0.93, 0.98},  // cyan
    {0.96, 0.45, 0.80},  // magenta
    {0.35, 0.35, 0.37},  // black
};

// Rows follow each other without padding, so `bytes` must hold width * height bytes, or three
// times that without a palette. The two resolutions are separate because a plain page's pixels
// need not be square.
struct Image {
  int width = 0, height = 0;
  bool paletted = true;
  std::vector<uint8_t> bytes;  // one byte a pixel, or three
  double dpiAcross = 0, dpiDown = 0;
};

// libpng reports faults by jumping back to its setjmp; this function keeps
// only plain values, so nothing is skipped on the way out.
bool encodePng(OutputFile& file, const Image& image) {
  png_structp png = createPngWriter(file);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers a failure of either creation call; png_destroy_write_struct() accepts a null `png`.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // A fault in any libpng call below comes back here with a value other than 0. Neither `png` nor
  // `info` is assigned between this line and such a jump, so both are still valid to destroy.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               image.paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  if (image.paletted) {
    // The palette index is the set of ink bits itself, so each of the 16 mixes of four inks has
    // its entry.
    for (int bits = 0; bits < 16; ++bits) {
      const auto c = inkMixColour(bits);
      palette[bits] = {c[0], c[1], c[2]};
    }
    png_set_PLTE(png, info, palette, 16);
  }
  // pHYs holds whole pixels per metre: 360 dpi becomes 360 / 0.0254 = 14173.2, stored as 14173.
  png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(image.dpiAcross / kMetresPerInch)),
               static_cast<png_uint_32>(std::lround(image.dpiDown / kMetresPerInch)), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const size_t rowBytes = static_cast<size_t>(image.width) * (image.paletted ? 1 : 3);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(image.bytes.data() + rowBytes * static_cast<size_t>(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
  OutputFile file;
  if (const int opened = file.open(path); opened != 0) {
    error = cannotMessage("create", path, opened);
    return false;
  }
  int fault = 0;
  if (!encodePng(file, image)) {
    // libpng can also fail when the file has no fault of its own, for instance for want of memory;
    // EIO then stands in so that the failure is not lost.
    fault = file.fault() != 0 ? file.fault() : EIO;
    file.discard();
  } else {
    fault = file.finish();
  }
  if (fault != 0) error = cannotMessage("write", path, fault);
  return fault == 0;
}

int pageWidth(const Paper& paper) {
  return std::max(kPageInches * kUnitsAcrossPerInch, paper.width);
}

}  // namespace

bool writePlainPage(const std::string& path, const Paper& paper, PrinterModel model, std::string& error) {
  Image image;
  image.width = pageWidth(paper);
  // PNG does not allow an image of height 0, so an empty paper becomes one blank row.
  image.height = std::max(1, paper.height);
  image.bytes.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  // The bits are combined with OR: different inks on one spot mix, and striking the same ink twice
  // changes nothing.
  for (const PaperDot& dot : paper.dots)
    image.bytes[static_cast<size_t>(dot.y) * static_cast<size_t>(image.width) + static_cast<size_t>(dot.x)] |=
        inkBit(dot.ink);
  image.dpiAcross = kUnitsAcrossPerInch;
  image.dpiDown = verticalUnitsPerInch(model);
  return writePng(path, image, error);
}

bool writeLookPage(const std::string& path, const Paper& paper, PrinterModel model, std::string& error) {
  const double across = static_cast<double>(kLookDpi) / kUnitsAcrossPerInch;
  const double down = static_cast<double>(kLookDpi) / verticalUnitsPerInch(model);
  const double radius = pinDiameterMm(model) / 25.4 * kLookDpi / 2;
  const int width = static_cast<int>(std::ceil(pageWidth(paper) * across));
  // The added radius gives room for the round dots that reach below the last row.
  const int height = static_cast<int>(std::ceil(std::max(1, paper.height) * down + radius));
  // Ink per pixel in sixteenths of a strike, four inks a pixel.
  std::vector<uint8_t> ink(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  // Each pixel is tested at 4 by 4 points, so a dot that covers it fully adds 16, which is one
  // whole strike.
  constexpr int kSamples = 4;
  for (const PaperDot& dot : paper.dots) {
    const double cx = (dot.x + 0.5) * across;
    const double cy = (dot.y + kDotRowUnits / 2.0) * down;
    // The box around the dot is clipped to the image, so dots at an edge lose the part outside
    // instead of writing past the buffer.
    const int x0 = std::max(0, static_cast<int>(cx - radius)),
              x1 = std::min(width - 1, static_cast<int>(cx + radius));
    const int y0 = std::max(0, static_cast<int>(cy - radius)),
              y1 = std::min(height - 1, static_cast<int>(cy + radius));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        int inside = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx) {
            const double dx = x + (sx + 0.5) / kSamples - cx, dy = y + (sy + 0.5) / kSamples - cy;
            inside += dx * dx + dy * dy <= radius * radius;
          }
        // Inks count from 1, so ink 1 uses the first of the pixel's four amounts and the first row
        // of kInkTransmission.
        uint8_t& amount =
            ink[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4 +
                static_cast<size_t>(dot.ink - 1)];
        // The sum stops at 255, just under 16 full strikes; without the limit it would wrap and a
        // heavily struck spot would turn light.
        amount = static_cast<uint8_t>(std::min(255, amount + inside));
      }
  }
  // What each amount of each ink lets through, per colour.
  std::vector<std::array<double, 3>> through(256 * 4);
  // Light falls by the same factor with each strike, hence the power. For black in red, 16 gives
  // 0.35 and 32 gives 0.35 * 0.35 = 0.1225. The table spares a pow() for each ink and colour of
  // each pixel.
  for (int i = 0; i < 4; ++i)
    for (int amount = 0; amount < 256; ++amount)
      for (int c = 0; c < 3; ++c)
        through[static_cast<size_t>(i * 256 + amount)][static_cast<size_t>(c)] =
            std::pow(kInkTransmission[i][c], amount / 16.0);
  Image image;
  image.width = width;
  image.height = height;
  image.paletted = false;
  image.dpiAcross = image.dpiDown = kLookDpi;
  image.bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t p = 0; p < static_cast<size_t>(width) * static_cast<size_t>(height); ++p)
    for (int c = 0; c < 3; ++c) {
      // Starts from white paper and multiplies by what each ink lets through; an amount of 0 gives
      // 1 and changes nothing. One full strike each of yellow and cyan leaves red at 255 * 0.99 *
      // 0.45, rounded to 114.
      double light = 255;
      for (int i = 0; i < 4; ++i)
        light *= through[static_cast<size_t>(i * 256 + ink[p * 4 + static_cast<size_t>(i)])]
                        [static_cast<size_t>(c)];
      image.bytes[p * 3 + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(light));
    }
  return writePng(path, image, error);
}

bool writePdfPage(const std::string& path, const Paper& paper, PrinterModel model, PaperSize size,
                  std::vector<std::string>& warnings, std::string& error) {
  OutputFile file;
  if (const int opened = file.open(path); opened != 0) {
    error = cannotMessage("create", path, opened);
    return false;
  }
  // cairo hands over many small pieces; the file gets them in blocks.
  std::vector<uint8_t> block;
  // True when there was nothing to write or the write went well. The block is emptied in either
  // case.
  const auto flush = [&] {
    const bool written = block.empty() || file.write(block.data(), block.size()).error == 0;
    block.clear();
    return written;
  };
  // Answers false when a write failed, which tells the page writer so. A block may grow past
  // kPdfBlock by the last piece and then goes out whole.
  const PdfSink sink = [&](const uint8_t* data, size_t count) {
    block.insert(block.end(), data, data + count);
    return block.size() < kPdfBlock || flush();
  };
  std::string reason;
  int fault = 0;
  // The second flush() writes the rest below one block, and runs only if the page was drawn
  // completely.
  if (!writePagePdf(paper, model, size, sink, reason, &warnings) || !flush()) {
    fault = file.fault();
    file.discard();
    // Without a file fault the drawing itself failed, and only `reason` can say why.
    if (fault == 0) {
      error = quotedPath(path) + ": " + reason;
      return false;
    }
  } else {
    fault = file.finish();
  }
  if (fault != 0) error = cannotMessage("write", path, fault);
  return fault == 0;
}

}  // namespace spw
