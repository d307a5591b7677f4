/*
 * Runs the two print commands, each as a straight line: read the arguments, refuse bad ones, load
 * the input, then produce output. The print command loads a picture, has its raster collected in
 * memory and hands that to sendPrintOutput(). The printview command goes the other way: it parses
 * a print stream, turns it into dots on paper and writes those as a plain PNG, a look PNG or a
 * PDF. Bad arguments end with kExitUsage before any file is opened; later faults end with
 * kExitFailure.
 */
#include "tools/spwtool/print_commands.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

#include "platform/byte_stream.h"
#include "print/printer_stream.h"
#include "print/raster_output.h"
#include "tools/spwtool/picture_io.h"
#include "tools/spwtool/print_output.h"
#include "tools/spwtool/print_page.h"
#include "tools/spwtool/tool_messages.h"

namespace spw {

namespace {

// Accepts the text only if from_chars uses all of it: "5" passes, while "5x", "+5" and an empty
// text are refused. `out` keeps its value on refusal.
bool parseNumber(const std::string& text, int low, int high, int& out) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

int usage(const char* command, const std::string& message) {
  reportFault(command, message);
  return kExitUsage;
}

// The whole file; false with the reason when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  FileStream file(path, FileStream::Mode::Read);
  if (!file.isOpen()) {
    error = cannotMessage("open", path, file.openError());
    return false;
  }
  uint8_t block[65536];
  for (;;) {
    const IoResult got = file.read(block, sizeof block);
    if (got.error != 0) {
      error = cannotMessage("read", path, got.error);
      return false;
    }
    bytes.append(reinterpret_cast<const char*>(block), got.count);
    // A block that is not full marks the end of the file. A file of exactly 65536 bytes therefore
    // takes a second read, which gets 0 bytes.
    if (got.count < sizeof block) return true;
  }
}

// The page is a PDF when its name ends in .pdf, in any case.
bool endsWithPdf(const std::string& path) {
  // Without this check the subtraction below would wrap for short names and substr() would throw.
  // An empty name, as with --list alone, is simply no PDF.
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

}  // namespace

int runPrintCommand(const std::vector<std::string>& args) {
  constexpr const char* kName = "print";
  std::string input, output;
  std::optional<PrinterModel> model;
  bool quiet = false;
  PrinterSettings settings;
  settings.printRotated = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    const bool hasValue = i + 1 < args.size();
    // Takes the option's value and steps `i` over it, so that the loop's own ++i lands on the next
    // option. On failure `i` stays, and the caller returns with a usage message.
    auto number = [&](int low, int high, int& out) {
      if (!hasValue || !parseNumber(args[i + 1], low, high, out)) return false;
      ++i;
      return true;
    };
    int value = 0;
    if (option == "--printer") {
      // A missing value and an unknown name both become nullopt, so one message serves both.
      model = hasValue ? printerModelNamed(args[i + 1]) : std::nullopt;
      if (!model) return usage(kName, "--printer needs epson9, epson24, ibm9 or ibm24");
      ++i;
    } else if (option == "--rotated") {
      settings.printRotated = true;
    } else if (option == "--no-black") {
      settings.printBlackAreas = false;
    } else if (option == "--frame") {
      if (!number(0, 8, value)) return usage(kName, "--frame needs a number from 0 to 8");
      settings.printFrame = static_cast<uint8_t>(value);
    } else if (option == "--margin") {
      if (!number(0, 20, value)) return usage(kName, "--margin needs a number from 0 to 20");
      settings.printMargin = static_cast<uint8_t>(value);
    } else if (option == "--strength") {
      if (!number(1, 5, value)) return usage(kName, "--strength needs a number from 1 to 5");
      settings.printStrength = static_cast<uint16_t>(value);
    } else if (option == "--quiet") {
      quiet = true;
    } else if (option == "-o") {
      if (!hasValue) return usage(kName, "-o needs a file or device");
      // The next argument is taken as it stands, even if it begins with '-'.
      output = args[++i];
    } else if (input.empty() && !option.empty() && option[0] != '-') {
      // The first bare word is the picture. A second one finds `input` filled and falls through to
      // the unknown argument message, as does an empty argument.
      input = option;
    } else {
      return usage(kName, "unknown argument '" + option + "'");
    }
  }
  if (input.empty() || output.empty() || !model)
    return usage(kName, "give a picture, --printer and -o: spwtool print IN --printer epson9 -o OUT");
  settings.printerType = printerTypeOf(*model);
  settings.printer24Pin = is24Pin(*model);

  ScreenCanvas canvas;
  DacPalette table;
  BasicLoadedPicture<double> picture;
  std::string error;
  // The picture is loaded before the output is touched, so an unreadable input leaves the output
  // as it was.
  if (!readPictureFile(input, canvas, table, picture, error)) {
    reportFault(kName, error);
    return kExitFailure;
  }
  // The raster is collected completely before sending, which gives the progress line its total.
  CollectingSink sink;
  printPicture(canvas, settings, picture.scheme, sink);
  ProgressLine progress("bytes", quiet);
  if (!sendPrintOutput(output, sink.bytes, progress, error)) {
    reportFault(kName, error);
    return kExitFailure;
  }
  return kExitSuccess;
}

int runPrintViewCommand(const std::vector<std::string>& args) {
  constexpr const char* kName = "printview";
  std::string input, output;
  std::optional<PrinterModel> model;
  std::optional<PaperSize> paper;
  bool look = false, list = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--printer") {
      model = i + 1 < args.size() ? printerModelNamed(args[i + 1]) : std::nullopt;
      if (!model) return usage(kName, "--printer needs epson9, epson24, ibm9 or ibm24");
      ++i;
    } else if (option == "--paper") {
      paper = i + 1 < args.size() ? paperSizeNamed(args[i + 1]) : std::nullopt;
      if (!paper) return usage(kName, "--paper needs a4 or letter");
      ++i;
    } else if (option == "--look") {
      look = true;
    } else if (option == "--list") {
      list = true;
    } else if (option == "-o") {
      if (i + 1 >= args.size()) return usage(kName, "-o needs a PNG or PDF file");
      output = args[++i];
    } else if (input.empty() && !option.empty() && option[0] != '-') {
      input = option;
    } else {
      return usage(kName, "unknown argument '" + option + "'");
    }
  }
  // The model is needed even for --list, because the bytes are parsed by it. Only the output may
  // be left out then.
  if (input.empty() || !model || (output.empty() && !list))
    return usage(kName, "give a print file, --printer and -o PAGE.png, -o PAGE.pdf or --list");
  const bool pdf = endsWithPdf(output);
  if (pdf && look) return usage(kName, "--look makes a PNG; a PDF page has the dots at their true size");
  // Since `pdf` is false without an output name, --paper together with --list alone is refused
  // too.
  if (paper && !pdf) return usage(kName, "--paper is for a PDF page: -o PAGE.pdf");

  std::string bytes, error;
  if (!readWholeFile(input, bytes, error)) {
    reportFault(kName, error);
    return kExitFailure;
  }
  const ParsedStream stream = parsePrinterStream(bytes, *model);
  // The listing comes before the check for a fault, so a stream that fails to parse still gets one
  // before the command ends with kExitFailure.
  if (list) std::fputs(listPrinterStream(stream).c_str(), stdout);
  if (!stream.ok()) {
    reportFault(kName, quotedPath(input) + " is not a print stream of ours: " + stream.error);
    return kExitFailure;
  }
  // A stream that was cut is only a warning: the page is still made, and the exit code can still
  // be success.
  if (!stream.cut.empty())
    reportFault(kName, "warning: " + quotedPath(input) + ": " + stream.cut + "; the page shows what came");
  const Paper dots = strikeDots(stream, *model);
  for (const std::string& warning : dots.warnings)
    reportFault(kName, "warning: " + quotedPath(input) + ": " + warning);
  if (output.empty()) return kExitSuccess;
  std::vector<std::string> pageWarnings;
  // PDF goes first, then --look, and the plain page is the default. Without --paper a PDF page is
  // A4.
  const bool written =
      pdf    ? writePdfPage(output, dots, *model, paper.value_or(PaperSize::A4), pageWarnings, error)
      : look ? writeLookPage(output, dots, *model, error)
             : writePlainPage(output, dots, *model, error);
  // Page warnings are told before the result is looked at, so they also appear when writing
  // failed.
  for (const std::string& warning : pageWarnings)
    reportFault(kName, "warning: " + quotedPath(output) + ": " + warning);
  if (!written) {
    reportFault(kName, error);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace spw
