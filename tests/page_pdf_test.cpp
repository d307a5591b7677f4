// The page renderer of the print library: a print stream becomes one PDF
// page of the paper asked for, the same bytes for the same stream, into
// memory or piece by piece into a sink that may fail; a stream that is not
// ours gives no page. And the names of papers, media and printers.
#include "print/page_pdf.h"

#include <gtest/gtest.h>

#include "print/raster_output.h"
#include "tests/support/pdf_page.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::TempDir;

// The span only points into the string, so the string has to outlive it; a temporary made inside a
// call lasts until that call's full expression ends. A bare literal turns into a string up to its
// first zero byte, which is why streams holding zeros are built with an explicit length.
std::span<const uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A picture printed as the program prints it.
std::string printedPicture(PrinterSettings settings) {
  ScreenCanvas canvas;
  canvas.setFillStyle(FillPattern::Solid, 253);
  canvas.fillBar(0, 0, 639, 479);
  canvas.setFillStyle(FillPattern::Solid, 84);
  canvas.fillBar(100, 100, 300, 200);
  CollectingSink sink;
  printPicture(canvas, settings, 1, sink);
  return sink.bytes;
}

TEST(PagePdf, AStreamBecomesOnePageOfThePaperAskedFor) {
  PrinterSettings settings;
  settings.printerType = 'E';
  const std::string stream = printedPicture(settings);
  TempDir dir;
  // Sizes are in points, 72 to the inch: A4 is 210 / 25.4 * 72 = 595.276 wide, Letter 8.5 * 72 =
  // 612. The empty paper stands for a call without that argument and has to come out as A4.
  const struct {
    std::optional<PaperSize> paper;
    double width, height;
  } cases[] = {
      {std::nullopt, 595.276, 841.89}, {PaperSize::A4, 595.276, 841.89}, {PaperSize::Letter, 612, 792}};
  for (const auto& c : cases) {
    const std::string pdf = c.paper ? renderPagePdf(bytesOf(stream), PrinterModel::Epson9, *c.paper)
                                    : renderPagePdf(bytesOf(stream), PrinterModel::Epson9);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. It is fatal because the reader below needs a PDF.
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    dir.write("page.pdf", pdf);
    const testing::PdfInfo info = testing::readPdfInfo(dir.file("page.pdf"));
    ASSERT_EQ(info.error, "");
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, c.width, 0.01);
    EXPECT_NEAR(info.height, c.height, 0.01);
  }
  EXPECT_NEAR(pagePoints(PaperSize::A4).width, 595.276, 0.001);
  // The printable width is 576 points, 8 inches. Letter leaves (612 - 576) / 2 = 18 on each side,
  // a whole number that can be compared exactly.
  EXPECT_NEAR(pageOrigin(PaperSize::A4).x, (595.276 - 576) / 2, 0.001) << "the carriage in the middle";
  EXPECT_EQ(pageOrigin(PaperSize::Letter).x, 18);
  EXPECT_EQ(pageOrigin(PaperSize::Letter).y, 36);
}

TEST(PagePdf, TheSameStreamGivesTheSameBytesInMemoryAndPieceByPiece) {
  PrinterSettings settings;
  settings.printerType = 'I';
  settings.printer24Pin = true;
  const std::string stream = printedPicture(settings);
  const std::string once = renderPagePdf(bytesOf(stream), PrinterModel::Ibm24, PaperSize::A4);
  EXPECT_EQ(renderPagePdf(bytesOf(stream), PrinterModel::Ibm24, PaperSize::A4), once)
      << "no date, no counter";
  std::string pieces, error;
  int calls = 0;
  // The sink's overload reports through its result and the error text, and the sink returns true
  // to be given the next piece.
  ASSERT_TRUE(renderPagePdf(
      bytesOf(stream), PrinterModel::Ibm24, PaperSize::A4,
      [&](const uint8_t* data, size_t size) {
        pieces.append(reinterpret_cast<const char*>(data), size);
        ++calls;
        return true;
      },
      error))
      << error;
  EXPECT_EQ(pieces, once);
  // With a single call the comparison above would say nothing about joining pieces.
  EXPECT_GT(calls, 1);
  EXPECT_NE(renderPagePdf(bytesOf(stream), PrinterModel::Ibm9, PaperSize::A4), once)
      << "the 9-pin head's dots are larger";
}

TEST(PagePdf, ASinkThatFailsStopsThePage) {
  // Esc L with the count 2 + 0 * 256, two columns of dots and a carriage return. The length 7
  // keeps the zero byte of the count.
  const std::string stream = std::string("\x1bL\x02\x00\x80\x01\r", 7);
  // The sink accepts the first `takes` pieces and refuses the next: with 3 the fourth call returns
  // false and the count ends at 4. The page must therefore come in at least four pieces, or the
  // last case would succeed.
  for (int takes : {0, 1, 3}) {
    SCOPED_TRACE(takes);
    int calls = 0;
    std::string error;
    EXPECT_FALSE(renderPagePdf(
        bytesOf(stream), PrinterModel::Epson9, PaperSize::A4,
        [&](const uint8_t*, size_t) { return calls++ < takes; }, error));
    EXPECT_EQ(error, "the PDF could not be written");
    EXPECT_EQ(calls, takes + 1) << "nothing offered after the refusal";
  }
}

TEST(PagePdf, AStreamThatIsNotOursGivesNoPageAndOneCutShortShowsWhatCame) {
  std::string error;
  bool called = false;
  // The 'H' is hexadecimal 48 and stands at offset 2, counted from 0. The sink must not be called
  // at all, so the stream has to be checked before the first piece goes out.
  EXPECT_FALSE(renderPagePdf(
      bytesOf("\x14\x12Hallo"), PrinterModel::Epson9, PaperSize::A4,
      [&](const uint8_t*, size_t) { return called = true; }, error));
  EXPECT_EQ(error, "not a print stream of ours: byte 48 is none of our commands at byte 2");
  EXPECT_FALSE(called);
  EXPECT_EQ(renderPagePdf(bytesOf("\x14\x12Hallo"), PrinterModel::Epson9), "");
  // Esc after Abbruch can leave a graphics line unfinished.
  EXPECT_NE(renderPagePdf(bytesOf(std::string("\x1bL\x05\x00\xff\xff", 6)), PrinterModel::Epson9), "");
}

TEST(PagePdf, NamesOfPapersMediaAndPrinters) {
  EXPECT_EQ(paperSizeNamed("a4"), PaperSize::A4);
  EXPECT_EQ(paperSizeNamed("letter"), PaperSize::Letter);
  // An unknown name gives no paper here, while an unknown or empty medium below falls back to A4.
  EXPECT_EQ(paperSizeNamed("A5"), std::nullopt);
  const struct {
    const char* media;
    PaperSize paper;
  } media[] = {{"iso_a4_210x297mm", PaperSize::A4},       {"A4", PaperSize::A4},
               {"na_letter_8.5x11in", PaperSize::Letter}, {"Letter", PaperSize::Letter},
               {"na_legal_8.5x14in", PaperSize::A4},      {"", PaperSize::A4}};
  for (const auto& m : media) EXPECT_EQ(paperSizeOfMedia(m.media), m.paper) << m.media;
  const struct {
    char type;
    bool pins24;
    std::optional<PrinterModel> model;
  } printers[] = {{'E', false, PrinterModel::Epson9},
                  {'E', true, PrinterModel::Epson24},
                  {'I', false, PrinterModel::Ibm9},
                  {'I', true, PrinterModel::Ibm24},
                  {'K', false, std::nullopt}};
  for (const auto& p : printers) {
    PrinterSettings settings;
    settings.printerType = p.type;
    settings.printer24Pin = p.pins24;
    EXPECT_EQ(printerModelOf(settings), p.model) << p.type << p.pins24;
  }
}

}  // namespace
}  // namespace spw
