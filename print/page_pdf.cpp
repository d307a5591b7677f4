/*
 * Draws a print as one PDF page. renderPagePdf parses the stream, has strikeDots place the dots
 * and hands them to writePagePdf, which joins neighbours into runs, strokes them ink by ink with
 * cairo and passes the bytes on to the caller's sink. Positions are in printer units until they
 * are scaled to points and shifted by pageOrigin. A refusal by the sink is kept apart from cairo's
 * own status, so that the error text can tell the two apart.
 */
#include "print/page_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <tuple>
#include <vector>

#include "print/paper_inks.h"

namespace spw {

namespace {

constexpr double kPointsPerInch = 72;
constexpr double kMmPerInch = 25.4;
constexpr double kCarriageInches = 8;
constexpr double kTopOfFormInches = 0.5;

// A row of dots of one ink side by side: x0..x1 at y, both ends included.
struct DotRun {
  int ink, y, x0, x1;
};

// Dots touch across (1/120 inch apart, each wider than that), so a run of
// them is drawn as one stroke with round ends: the paper they cover, but
// for the hollows between neighbours, which are under 0.04 mm deep.
std::vector<DotRun> runsOf(const Paper& paper) {
  // The order ink, y, x brings neighbours together and keeps the runs of an ink in one stretch, as
  // writePagePdf needs. Dots struck twice must go, as an equal x does not continue a run: 3, 4, 4,
  // 5 becomes the one run 3..5.
  std::vector<std::tuple<int, int, int>> dots;
  dots.reserve(paper.dots.size());
  for (const PaperDot& dot : paper.dots) dots.emplace_back(dot.ink, dot.y, dot.x);
  std::sort(dots.begin(), dots.end());
  dots.erase(std::unique(dots.begin(), dots.end()), dots.end());
  std::vector<DotRun> runs;
  for (const auto& [ink, y, x] : dots) {
    if (!runs.empty() && runs.back().ink == ink && runs.back().y == y && runs.back().x1 + 1 == x)
      runs.back().x1 = x;
    else
      runs.push_back({ink, y, x, x});
  }
  return runs;
}

// Lives on writePagePdf's stack and must outlast the surface, which writes through it until it is
// finished.
struct SinkState {
  const PdfSink* sink;
  bool stopped = false;
};

cairo_status_t writeToSink(void* closure, const unsigned char* data, unsigned int length) {
  auto* state = static_cast<SinkState*>(closure);
  if (state->stopped || !(*state->sink)(data, length)) {
    state->stopped = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<PaperSize> paperSizeNamed(std::string_view name) {
  if (name == "a4") return PaperSize::A4;
  if (name == "letter") return PaperSize::Letter;
  return std::nullopt;
}

PaperSize paperSizeOfMedia(std::string_view media) {
  std::string lower(media);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Only a leading na_letter counts: "na_letter_8.5x11in" is Letter, "na_legal_8.5x14in" is A4.
  return lower == "letter" || lower.rfind("na_letter", 0) == 0 ? PaperSize::Letter : PaperSize::A4;
}

PagePoints pagePoints(PaperSize size) {
  if (size == PaperSize::Letter) return {8.5 * kPointsPerInch, 11 * kPointsPerInch};
  return {210 / kMmPerInch * kPointsPerInch, 297 / kMmPerInch * kPointsPerInch};
}

PagePosition pageOrigin(PaperSize size) {
  // Letter leaves (612 - 576) / 2 = 18 points on each side, A4 about 9.6.
  return {(pagePoints(size).width - kCarriageInches * kPointsPerInch) / 2, kTopOfFormInches * kPointsPerInch};
}

bool writePagePdf(const Paper& paper, PrinterModel model, PaperSize size, const PdfSink& sink,
                  std::string& error, std::vector<std::string>* warnings) {
  const PagePoints page = pagePoints(size);
  const PagePosition origin = pageOrigin(size);
  const double across = kPointsPerInch / kUnitsAcrossPerInch;
  const double down = kPointsPerInch / verticalUnitsPerInch(model);
  const double diameter = pinDiameterMm(model) / kMmPerInch * kPointsPerInch;
  if (warnings) {
    int right = 0, bottom = 0;
    for (const PaperDot& dot : paper.dots) {
      // The edges lie one past the last dot, so a print without dots reaches 0 and gives no
      // warning.
      right = std::max(right, dot.x + 1);
      bottom = std::max(bottom, dot.y + kDotRowUnits);
    }
    if (origin.x + right * across > page.width)
      warnings->push_back("the lines are wider than the page; their right ends are cut off");
    if (origin.y + bottom * down > page.height)
      warnings->push_back("the print is longer than the page; its end is cut off");
  }
  SinkState state{&sink};
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(writeToSink, &state, page.width, page.height);
  // No creation date: the page is a function of the stream alone.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, diameter);
  // Ink on ink takes away what both take away, as the plain view mixes them.
  cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  const std::vector<DotRun> runs = runsOf(paper);
  for (size_t i = 0; i < runs.size();) {
    const int ink = runs[i].ink;
    for (; i < runs.size() && runs[i].ink == ink; ++i) {
      const DotRun& run = runs[i];
      // The halves put the stroke through the dots' centres. A run of one dot is a line of no
      // length, which the round caps still draw as a disc.
      const double y = origin.y + (run.y + kDotRowUnits / 2.0) * down;
      cairo_move_to(cr, origin.x + (run.x0 + 0.5) * across, y);
      cairo_line_to(cr, origin.x + (run.x1 + 0.5) * across, y);
    }
    // Yellow (255, 255, 0) multiplied onto cyan (0, 255, 255) leaves (0, 255, 0), green, as
    // inkMixColour gives for both bits.
    const auto colour = inkMixColour(inkBit(ink));
    cairo_set_source_rgb(cr, colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0);
    cairo_stroke(cr);
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing sends the rest of the PDF to the sink, so only after it are state.stopped and the
  // status final; the status must be read before the surface is destroyed.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  // Asked first, since a sink that refuses leaves a write error in cairo's status too.
  if (state.stopped) {
    error = "the PDF could not be written";
    return false;
  }
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("the PDF could not be made: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

bool renderPagePdf(std::span<const uint8_t> stream, PrinterModel model, PaperSize size, const PdfSink& sink,
                   std::string& error) {
  const ParsedStream parsed = parsePrinterStream(
      std::string_view(reinterpret_cast<const char*>(stream.data()), stream.size()), model);
  if (!parsed.ok()) {
    error = "not a print stream of ours: " + parsed.error;
    return false;
  }
  return writePagePdf(strikeDots(parsed, model), model, size, sink, error);
}

std::string renderPagePdf(std::span<const uint8_t> stream, PrinterModel model, PaperSize size) {
  std::string pdf, error;
  const PdfSink collect = [&pdf](const uint8_t* data, size_t count) {
    pdf.append(reinterpret_cast<const char*>(data), count);
    return true;
  };
  // Some bytes may have been collected before cairo failed; half a PDF must not get out.
  if (!renderPagePdf(stream, model, size, collect, error)) pdf.clear();
  return pdf;
}

}  // namespace spw
