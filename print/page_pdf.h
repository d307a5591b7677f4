// A print stream on a sheet of today's paper: every dot the dot-matrix
// printer would strike, at its place and of its pin's size, in a one-page
// PDF at true size that any printer can print.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "print/printer_stream.h"

namespace spw {

enum class PaperSize { A4, Letter };
std::optional<PaperSize> paperSizeNamed(std::string_view name);  // a4, letter
// The paper a CUPS media name means ("na_letter_8.5x11in", "Letter",
// "iso_a4_210x297mm", ...): Letter when it names Letter, else A4.
PaperSize paperSizeOfMedia(std::string_view media);

// In points of 1/72 inch.
struct PagePoints {
  double width = 0, height = 0;
};
PagePoints pagePoints(PaperSize size);
struct PagePosition {
  double x = 0, y = 0;  // from the top left corner
};
// Where the head's first position on the first line lies on the page: the
// 8-inch carriage centred across, the top of form half an inch down.
PagePosition pageOrigin(PaperSize size);

// Takes the PDF piece by piece, in order; false stops the writing.
using PdfSink = std::function<bool(const uint8_t* data, size_t size)>;

// The dots of `paper` as one PDF page. False on a fault: `error` holds
// cairo's reason, or says that the sink stopped. `warnings` gets a line
// when dots fall off the page.
bool writePagePdf(const Paper& paper, PrinterModel model, PaperSize size, const PdfSink& sink,
                  std::string& error, std::vector<std::string>* warnings = nullptr);

// The page of a whole print stream, as the program sends it (a stream cut
// short shows what came). False when the stream holds a byte that is none
// of our commands, or as writePagePdf.
bool renderPagePdf(std::span<const uint8_t> stream, PrinterModel model, PaperSize size, const PdfSink& sink,
                   std::string& error);
// The same into memory: the PDF's bytes, empty on a fault.
std::string renderPagePdf(std::span<const uint8_t> stream, PrinterModel model,
                          PaperSize size = PaperSize::A4);

}  // namespace spw
