/*
 * Reads a PDF back through the poppler tools and checks that its raster shows the dots of a plain
 * indexed page. One tool supplies page count and size, another writes a PPM that is parsed into
 * RGB bytes. The comparison goes both ways: every inked dot of the plain page must appear at its
 * place in its colour, and no raster pixel may be inked away from the dots. Positions are computed
 * in raster pixels, relative to the rendered section's corner.
 */
#include "tests/support/pdf_page.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw::testing {

namespace {

std::string poppler(const std::string& name) {
  return findTool(name);
}

// P6 with maxval 255, as pdftoppm writes it.
bool readPpm(const std::string& bytes, RgbRaster& raster) {
  std::istringstream in(bytes);
  std::string magic;
  int maxval = 0;
  in >> magic >> raster.width >> raster.height >> maxval;
  // A header number that cannot be read leaves maxval at 0, so this test also catches a damaged
  // header.
  if (magic != "P6" || maxval != 255 || raster.width <= 0 || raster.height <= 0) return false;
  // Exactly one blank separates the header from the pixels. Skipping more could swallow pixel
  // bytes that happen to look like blanks.
  in.get();
  const size_t size = static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height) * 3;
  const size_t at = static_cast<size_t>(in.tellg());
  if (bytes.size() < at + size) return false;
  raster.rgb.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
  return true;
}

bool isWhite(const uint8_t* p) {
  return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

}  // namespace

PdfInfo readPdfInfo(const std::string& pdf) {
  PdfInfo info;
  const std::string tool = poppler("pdfinfo");
  if (tool.empty()) {
    info.error = "pdfinfo is missing (poppler-utils, tools/install-deps.sh)";
    return info;
  }
  const ProcessResult run = runProcess(tool, {pdf});
  if (run.exitCode != 0) {
    info.error = "pdfinfo: " + run.err;
    return info;
  }
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Pages:", 0) == 0) info.pages = std::stoi(line.substr(6));
    if (line.rfind("Page size:", 0) == 0) {
      // From "Page size: 612 x 792 pts (letter)" this takes 612, the "x" and 792; the rest of the
      // line is left unread.
      std::istringstream size(line.substr(10));
      std::string by;
      size >> info.width >> by >> info.height;
    }
  }
  if (info.pages == 0) info.error = "pdfinfo names no pages: " + run.out;
  return info;
}

bool rasterizePdf(const std::string& pdf, int dpi, int left, int top, int width, int height,
                  RgbRaster& raster, std::string& error) {
  const std::string tool = poppler("pdftoppm");
  if (tool.empty()) {
    error = "pdftoppm is missing (poppler-utils, tools/install-deps.sh)";
    return false;
  }
  TempDir dir;
  std::vector<std::string> args = {"-r", std::to_string(dpi)};
  // A width of 0 or less renders the whole page, and the other three section values are then
  // ignored. Otherwise they are pixels at the given resolution.
  if (width > 0)
    args.insert(args.end(), {"-x", std::to_string(left), "-y", std::to_string(top), "-W",
                             std::to_string(width), "-H", std::to_string(height)});
  // With -singlefile pdftoppm adds no page number to the name, so the result is page.ppm.
  args.insert(args.end(), {"-singlefile", pdf, dir.file("page")});
  const ProcessResult run = runProcess(tool, args);
  if (run.exitCode != 0) {
    error = "pdftoppm: " + run.err;
    return false;
  }
  if (!readPpm(dir.read("page.ppm"), raster)) {
    error = "pdftoppm wrote no PPM of ours";
    return false;
  }
  return true;
}

::testing::AssertionResult rasterShowsPlainDots(const RgbRaster& raster, int dpi, int left, int top,
                                                const IndexedImage& plain, const PlainOnPdf& placement) {
  // Columns lie 120 to the inch: at 720 dpi they are 6 pixels apart, and 72 units per inch down
  // put rows 10 pixels apart.
  const double acrossStep = dpi / 120.0, downStep = static_cast<double>(dpi) / placement.unitsPerInchDown;
  // Millimetres to inches to pixels, then halved: a 0.254 mm pin at 720 dpi has a radius of 3.6
  // pixels.
  const double radius = placement.pinDiameterMm / 25.4 * dpi / 2;
  // The origin is in points of 1/72 inch. At 720 dpi an origin of 36 is pixel 360, which a section
  // starting at 300 shows at 60.
  const double offsetX = placement.originX * dpi / 72 - left, offsetY = placement.originY * dpi / 72 - top;
  auto inksAt = [&](int x, int y) {
    return plain.pixels[static_cast<size_t>(y) * static_cast<size_t>(plain.width) + static_cast<size_t>(x)];
  };
  // A dot's centre in raster pixels.
  auto centreX = [&](int x) { return offsetX + (x + 0.5) * acrossStep; };
  auto centreY = [&](int y) { return offsetY + (y + 1.5) * downStep; };
  // The plain page's dots within `distance` raster pixels of a dot, by their
  // pixels; `visit` answers false to stop.
  auto near = [&](int dotX, int dotY, double distance, auto&& visit) {
    // This yields a rectangle of candidates, a little larger than the distance asks for, so
    // visitors measure the exact distance themselves.
    const int across = static_cast<int>(std::ceil(distance / acrossStep)) + 1;
    const int down = static_cast<int>(std::ceil(distance / downStep)) + 1;
    for (int y = std::max(0, dotY - down); y <= std::min(plain.height - 1, dotY + down); ++y)
      for (int x = std::max(0, dotX - across); x <= std::min(plain.width - 1, dotX + across); ++x)
        if (const uint8_t inks = inksAt(x, y))
          if (!visit(x, y, inks)) return;
  };
  // Where an inked pixel may lie: within the pin's radius of a dot's centre,
  // or of the line between two dots side by side, give or take the edge's
  // shading.
  const double reach = std::hypot(radius, acrossStep / 2) + 1.5;
  // One flag per raster pixel, set around each dot below and read in the final pass. With radius
  // 3.6 and step 6 the reach is hypot(3.6, 3) + 1.5, about 6.2 pixels.
  std::vector<uint8_t> onADot(static_cast<size_t>(raster.width) * static_cast<size_t>(raster.height), 0);
  int dots = 0;
  for (int dotY = 0; dotY < plain.height; ++dotY)
    for (int dotX = 0; dotX < plain.width; ++dotX) {
      if (inksAt(dotX, dotY) == 0) continue;
      ++dots;
      const double cx = centreX(dotX), cy = centreY(dotY);
      // Floor, not a plain cast: a centre at -0.5 would be cut to pixel 0 and slip past the check
      // for lying outside.
      const int px = static_cast<int>(std::floor(cx)), py = static_cast<int>(std::floor(cy));
      auto where = [&] {
        std::ostringstream text;
        text << "the dot at " << dotX << ", " << dotY << " (pixel " << px << ", " << py << ")";
        return text.str();
      };
      if (px < 0 || py < 0 || px >= raster.width || py >= raster.height)
        return ::testing::AssertionFailure() << where() << " lies outside the raster";
      const int stamp = static_cast<int>(std::ceil(reach));
      for (int y = std::max(0, py - stamp); y <= std::min(raster.height - 1, py + stamp); ++y)
        for (int x = std::max(0, px - stamp); x <= std::min(raster.width - 1, px + stamp); ++x)
          if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= reach)
            onADot[static_cast<size_t>(y) * static_cast<size_t>(raster.width) + static_cast<size_t>(x)] = 1;

      const uint8_t* got = raster.at(px, py);
      if (isWhite(got)) return ::testing::AssertionFailure() << where() << " is not inked at its centre";
      // The inks that cover the whole centre pixel; one that covers part of
      // it leaves its colour open.
      uint8_t covering = 0;
      bool partly = false;
      near(dotX, dotY, radius + 1, [&](int x, int y, uint8_t inks) {
        const double ox = centreX(x), oy = centreY(y);
        double farthest = 0;
        // The two bits of the counter pick the corner: 0 is top left, 1 top right, 2 bottom left,
        // 3 bottom right.
        for (int corner = 0; corner < 4; ++corner)
          farthest = std::max(farthest, std::hypot(px + (corner & 1) - ox, py + (corner >> 1) - oy));
        const double nearest =
            std::hypot(std::clamp(ox, double(px), px + 1.0) - ox, std::clamp(oy, double(py), py + 1.0) - oy);
        // Half a pixel either way is left for edge shading. With radius 3.6 a dot covers the pixel
        // if its farthest corner is within 3.1, and misses it if the nearest point is 4.1 or more
        // away; anything between leaves the colour undecided.
        if (farthest <= radius - 0.5)
          covering |= inks;
        else if (nearest < radius + 0.5)
          partly = true;
        return !partly;
      });
      if (covering != 0 && !partly) {
        // Inks are bits, and the palette is indexed by their union: dots of 1 and 4 over the same
        // pixel must show entry 5. Each channel may be off by 2.
        const auto& want = plain.palette[covering];
        for (int c = 0; c < 3; ++c)
          if (std::abs(got[c] - want[c]) > 2)
            return ::testing::AssertionFailure()
                   << where() << " has " << int{got[0]} << " " << int{got[1]} << " " << int{got[2]}
                   << ", its inks make " << int{want[0]} << " " << int{want[1]} << " " << int{want[2]};
      }
      // A dot that stands alone: the middle of its ink where it belongs.
      bool alone = true;
      // The distance keeps other dots' ink out of the window measured below. For radius 3.6 it is
      // 14.8 pixels, while the window reaches 6 pixels to each side.
      near(dotX, dotY, 3 * radius + 4, [&](int x, int y, uint8_t) {
        if ((x != dotX || y != dotY) && std::hypot(centreX(x) - cx, centreY(y) - cy) < 3 * radius + 4)
          alone = false;
        return alone;
      });
      if (!alone) continue;
      double sum = 0, sumX = 0, sumY = 0;
      const int around = static_cast<int>(std::ceil(radius + 2));
      for (int y = std::max(0, py - around); y <= std::min(raster.height - 1, py + around); ++y)
        for (int x = std::max(0, px - around); x <= std::min(raster.width - 1, px + around); ++x) {
          const uint8_t* p = raster.at(x, y);
          // Darkness is the weight: white counts 0 and black 765. The sum cannot be zero, because
          // the centre pixel was found inked above and lies in the window.
          const double ink = 3 * 255 - (p[0] + p[1] + p[2]);
          sum += ink;
          sumX += ink * (x + 0.5);
          sumY += ink * (y + 0.5);
        }
      if (std::hypot(sumX / sum - cx, sumY / sum - cy) > 0.5)
        return ::testing::AssertionFailure() << where() << " is centred at " << sumX / sum << ", "
                                             << sumY / sum << ", not at " << cx << ", " << cy;
    }
  // Without this an empty plain page would match a blank raster with nothing compared.
  if (dots == 0) return ::testing::AssertionFailure() << "the plain page has no dots";
  // This pass has to wait until all dots have set their flags, or ink belonging to a later dot
  // would be reported as stray.
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (!isWhite(raster.at(x, y)) &&
          !onADot[static_cast<size_t>(y) * static_cast<size_t>(raster.width) + static_cast<size_t>(x)])
        return ::testing::AssertionFailure()
               << "the raster is inked at " << x << ", " << y << " where no dot lies";
  return ::testing::AssertionSuccess();
}

}  // namespace spw::testing
