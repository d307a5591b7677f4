// What a colour dot-matrix printer makes of the bytes the program sends:
// exactly the commands of our print output, read for one of the four
// printer types, listed as text or placed as dots on the paper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/printer_settings.h"

namespace spw {

enum class PrinterModel { Epson9, Epson24, Ibm9, Ibm24 };
std::optional<PrinterModel> printerModelNamed(std::string_view name);  // epson9, epson24, ibm9, ibm24
char printerTypeOf(PrinterModel model);                                // 'E' or 'I'
bool is24Pin(PrinterModel model);

// The printer's units: across always 1/120 inch per dot of ESC "L";
// vertically ESC "3" n and ESC "J" n count n/216 inch, on Epson 24-pin
// printers n/180 inch, and the 8 dots of a graphics column lie 3 of these
// units apart.
int verticalUnitsPerInch(PrinterModel model);
constexpr int kUnitsAcrossPerInch = 120;
constexpr int kDotRowUnits = 3;
// The pins strike dots of 0.34 mm on 9-pin heads and 0.2 mm on 24-pin heads.
double pinDiameterMm(PrinterModel model);
// The printer the settings name; none when they name no printer.
std::optional<PrinterModel> printerModelOf(const PrinterSettings& settings);

struct StreamCommand {
  enum class Kind { Blank, CarriageReturn, LineFeed, Dc4, Dc2, LineSpacing, SixthInch, Feed, Ink, Graphics };
  Kind kind = Kind::Blank;
  size_t offset = 0;     // of its first byte
  int value = 0;         // LineSpacing, Feed: n; Ink: 1 yellow, 2 cyan, 3 magenta, 4 black
  std::string spelling;  // Ink: the command as written, "ESC r 4" or "ESC y"
  int nL = 0, nH = 0;
  std::vector<uint8_t> data;  // Graphics: the columns received
};

struct ParsedStream {
  std::vector<StreamCommand> commands;
  std::string error;  // a byte that is none of our commands; empty when none
  std::string cut;    // the stream ends inside a command; empty when it does not
  bool ok() const { return error.empty(); }
};

// Reads the stream up to its end or up to the first byte it cannot take.
ParsedStream parsePrinterStream(std::string_view bytes, PrinterModel model);

// The commands as lines of text, one print line a text line, data runs
// collapsed ("ESC L 154 2 | FF×13 00×639 80 FF×13 | CR") and blocks of lines
// that repeat written once with their count.
std::string listPrinterStream(const ParsedStream& stream);

// One dot on the paper: across in 1/120 inch, down in vertical units.
// A dot covers [x, x + 1) across and [y, y + kDotRowUnits) down.
struct PaperDot {
  int x = 0, y = 0;
  int ink = 4;  // 1 yellow, 2 cyan, 3 magenta, 4 black
};
struct Paper {
  std::vector<PaperDot> dots;  // in the order they were struck
  int width = 0;               // the furthest position across the head reached
  int height = 0;              // the furthest position down the paper reached
  std::vector<std::string> warnings;
};
Paper strikeDots(const ParsedStream& stream, PrinterModel model);

}  // namespace spw
