/*
 * Turns the screen into lines of eight-dot graphics columns. printJobFor works out bands, line
 * length, passes and spacing once; Raster then walks band, pass and ink in that order and asks
 * staticInkDot or dynamicInkDot for each dot. The bytes go through one CommandWriter, which also
 * holds the outcome: once that is no longer Done, further sends do nothing, so the loops test it
 * just to end early. Line spacing and micro feeds are planned together, so changing one means
 * changing the other.
 */
#include "print/raster_output.h"

#include <string>
#include <vector>

#include "engine/schemes.h"

namespace spw {

namespace {

constexpr uint8_t kEsc = 0x1B, kCr = 0x0D, kLf = 0x0A;

// The eight rows of a band that give a column's dots, top dot first.
constexpr int kRowsOf14[8] = {1, 3, 5, 7, 8, 10, 12, 14};
constexpr int kRowsOf13[8] = {1, 3, 5, 6, 8, 10, 11, 13};

// Sends commands byte by byte and keeps track of a stop: a command that has
// begun is completed, then the tail leaves the printer at the start of a
// fresh line with its usual spacing.
class CommandWriter {
 public:
  explicit CommandWriter(PrinterSink& sink) : sink_(sink) {}

  // One command: the head as planned, then the graphics data. False once
  // the output has ended.
  bool send(std::string_view head, const std::vector<uint8_t>* data = nullptr) {
    if (outcome_ != PrintOutcome::Done) return false;
    const size_t total = head.size() + (data ? data->size() : 0);
    for (size_t i = 0; i < total; ++i) {
      // A stop before the first byte drops the command whole. Later the printer already expects
      // the rest, so the loop runs on to the command's end.
      if (!finishing_ && sink_.stopRequested()) {
        finishing_ = true;
        if (i == 0) return finish();
      }
      const bool isData = i >= head.size();
      uint8_t byte = isData ? (*data)[i - head.size()] : static_cast<uint8_t>(head[i]);
      // ESC L has announced a fixed count of columns, so the remaining ones are sent blank.
      if (isData && finishing_) byte = 0x00;
      // The port was once written as a text file, where 0x1A ends it.
      if (isData && byte == 0x1A) byte = 0x3A;
      if (!put(byte)) return false;
    }
    return finishing_ ? finish() : true;
  }

  PrintOutcome outcome() const { return outcome_; }

 private:
  bool put(uint8_t byte) {
    if (!sink_.put(byte)) {
      outcome_ = PrintOutcome::Aborted;
      return false;
    }
    anySent_ = true;
    return true;
  }

  // Returns false for send to pass on. With nothing sent there is no printer state to undo; if the
  // sink refuses a byte of the tail, the outcome stays Aborted and does not become Stopped.
  bool finish() {
    if (anySent_)
      for (uint8_t byte : {kCr, kEsc, uint8_t{'2'}, kLf})
        if (!put(byte)) return false;
    outcome_ = PrintOutcome::Stopped;
    return false;
  }

  PrinterSink& sink_;
  bool finishing_ = false;
  bool anySent_ = false;
  PrintOutcome outcome_ = PrintOutcome::Done;
};

class Raster {
 public:
  Raster(const ScreenCanvas& canvas, const PrinterSettings& settings, const PrintJob& job, PrinterSink& sink)
      : canvas_(canvas), settings_(settings), job_(job), out_(sink) {
    for (auto& buffer : buffers_) buffer.assign(static_cast<size_t>(job.columns), 0);
  }

  PrintOutcome run(PrinterSink& sink) {
    if (!sink.ready()) return PrintOutcome::Aborted;
    // DC4 and DC2 cancel double-width and condensed type, which would change the width of the
    // margin blanks.
    out_.send("\x14");
    out_.send("\x12");
    out_.send(std::string{kEsc, '3', static_cast<char>(job_.lineSpacing)});
    if (job_.frameDots > 0) {
      selectInk(InkBlack);
      // The lowest dots of the byte, so the edge touches the picture below it: a frame of 3 gives
      // 0x07. The bottom edge takes the highest dots, 0xE0.
      frameLines(static_cast<uint8_t>((1u << settings_.printFrame) - 1));
    }
    for (int band = 0; band <= job_.lastBand && going(); ++band) {
      printBand(band);
      if (band == job_.lastBand / 2 && going()) sink.halfway();
    }
    selectInk(InkBlack);
    if (job_.frameDots > 0) frameLines(static_cast<uint8_t>(0xFF00u >> settings_.printFrame));
    out_.send(std::string{kEsc, '2'});
    for (char c : {kLf, kCr, kLf}) out_.send(std::string(1, c));
    return out_.outcome();
  }

 private:
  bool going() const { return out_.outcome() == PrintOutcome::Done; }

  void selectInk(int ink) { out_.send(inkCommand(settings_.type(), ink)); }

  // Margin blanks, the graphics command and its data, CR.
  void graphicsLine(const std::vector<uint8_t>& data) {
    for (int i = 0; i < settings_.printMargin; ++i) out_.send(" ");
    // The announced count must equal the data size, or the printer would take dots for commands.
    // frameLines and framed both build columns + 2 * frameDots bytes.
    out_.send(std::string{kEsc, 'L', static_cast<char>(job_.nL), static_cast<char>(job_.nH)}, &data);
    out_.send(std::string(1, kCr));
  }

  // The frame's top or bottom edge: P lines of the mask across the whole width.
  void frameLines(uint8_t mask) {
    const std::vector<uint8_t> line(static_cast<size_t>(2 * job_.frameDots + job_.columns), mask);
    for (int pass = 1; pass <= job_.passes; ++pass) graphicsLine(line);
    out_.send(std::string(1, kLf));
  }

  // The fillers around the picture bytes: black frame sides for the black
  // ink, white for the colours.
  std::vector<uint8_t> framed(const std::vector<uint8_t>& buffer, uint8_t filler) const {
    std::vector<uint8_t> line(static_cast<size_t>(job_.frameDots), filler);
    line.insert(line.end(), buffer.begin(), buffer.end());
    line.insert(line.end(), static_cast<size_t>(job_.frameDots), filler);
    return line;
  }

  void printBand(int band) {
    for (int pass = 1; pass <= job_.passes && going(); ++pass) {
      for (int ink = InkYellow; ink <= InkBlack && going(); ++ink) {
        std::vector<uint8_t>& buffer = buffers_[ink - 1];
        // Dynamic black marks index 0 alone, so without black areas just the frame sides remain to
        // print. Static black also makes the greys and cannot be skipped.
        if (ink == InkBlack && job_.dynamic && !settings_.printBlackAreas) {
          if (job_.frameDots > 0) {
            selectInk(InkBlack);
            graphicsLine(framed(std::vector<uint8_t>(buffer.size(), 0), 0xFF));
          }
          continue;
        }
        selectInk(ink);
        // A dynamic dot does not depend on the pass, so one filling serves them all; static passes
        // differ and need a new one each.
        if (!job_.dynamic || pass == 1) fillBuffer(band, ink, pass, buffer);
        graphicsLine(framed(buffer, ink == InkBlack ? 0xFF : 0x00));
      }
      if (microFeedAfterPass(job_, pass)) out_.send(std::string{kEsc, 'J', 1});
    }
    out_.send(std::string(1, kCr));
    out_.send(std::string(1, kLf));
  }

  void fillBuffer(int band, int ink, int pass, std::vector<uint8_t>& buffer) const {
    const int* rows = job_.rowsPerBand == 14 ? kRowsOf14 : kRowsOf13;
    const int first = band * job_.rowsPerBand;
    const int maxY = canvas_.maxY();
    for (int c = 0; c < job_.columns; ++c) {
      uint8_t byte = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int along = first + rows[bit];
        // Turned clockwise, the bottom screen row becomes the left edge: column 0 reads y = maxY,
        // while the bands advance along x.
        const uint8_t v = job_.rotated ? canvas_.getPixel(along, maxY - c) : canvas_.getPixel(c, along);
        const bool dot =
            job_.dynamic ? dynamicInkDot(ink, v) : staticInkDot(ink, pass, v, settings_.printBlackAreas);
        if (dot) byte = static_cast<uint8_t>(byte | (0x80 >> bit));
      }
      buffer[static_cast<size_t>(c)] = byte;
    }
  }

  const ScreenCanvas& canvas_;
  const PrinterSettings& settings_;
  const PrintJob& job_;
  CommandWriter out_;
  std::vector<uint8_t> buffers_[4];
};

bool within(uint8_t v, int low, int high) {
  return v >= low && v <= high;
}

}  // namespace

PrintJob printJobFor(int screenWidth, const PrinterSettings& settings, int scheme) {
  struct Layout {
    int width = 0;
    bool rotated = false;
    int rowsPerBand = 0, lastBand = 0;
  };
  // The rows read must end inside the picture: turned, 49 bands of 13 reach 637 of 640, and 73 of
  // 14 reach 1022 of 1024. A width without an entry would keep PrintJob's default bands.
  constexpr Layout layouts[] = {
      {640, false, 14, 33}, {640, true, 13, 48},  {800, false, 13, 45},
      {800, true, 14, 56},  {1024, true, 14, 72},
  };
  // The widest screen is always printed turned.
  const bool rotated = settings.printRotated || screenWidth == 1024;
  PrintJob job;
  for (const Layout& layout : layouts)
    if (layout.width == screenWidth && layout.rotated == rotated) {
      job.rotated = rotated;
      job.rowsPerBand = layout.rowsPerBand;
      job.lastBand = layout.lastBand;
    }
  job.columns = rotated ? screenHeightFor(screenWidth) : screenWidth;
  job.frameDots = settings.printFrame * 120 / 72;
  // The frame is added without a carry, so this sum must stay below 256. With 640 columns and a
  // frame of 3, frameDots is 5: 128 + 10 = 138 and nH = 2 make 650.
  job.nL = static_cast<uint8_t>((job.columns & 0xFF) + 2 * job.frameDots);
  job.nH = static_cast<uint8_t>(job.columns >> 8);
  job.dynamic = isDynamicScheme(scheme);
  job.passes = job.dynamic ? settings.printStrength : 4;
  const int spacing = settings.printer24Pin ? 23 : 25;
  // Takes off what the micro feeds of a band already move, so 2 to 5 passes advance as far as one:
  // 24 + 1 or 23 + 2 make 25.
  job.lineSpacing = static_cast<uint8_t>(spacing - (job.passes == 2 ? 1 : job.passes > 2 ? 2 : 0));
  return job;
}

// Three to five passes share three positions one unit apart, hence two feeds: after 1 and 2 for
// three passes or a static scheme, after 1 and 3 for four dynamic ones, after 2 and 4 for five.
// The last pass has none, as the line feed follows.
bool microFeedAfterPass(const PrintJob& job, int pass) {
  if (!job.dynamic) return pass == 1 || pass == 2;
  const int passes = job.passes;
  if (passes <= 1 || pass >= passes) return false;
  if (passes == 5 && (pass == 1 || pass == 3)) return false;
  if (passes == 4 && pass == 2) return false;
  return true;
}

bool staticInkDot(int ink, int pass, uint8_t v, bool blackAreas) {
  // The lower an index lies in its range of 34, the more passes strike it: yellow takes 84 on all
  // four, 100 on the first three and 110 on the first alone. Where ranges of two inks coincide, as
  // 84 to 117 for yellow and cyan, both are struck.
  constexpr int allowance[5] = {0, 33, 24, 16, 7};  // D by pass
  const int d = allowance[pass < 1 ? 1 : pass > 4 ? 4 : pass];
  switch (ink) {
    case InkYellow:
      return within(v, 84, 84 + d) || within(v, 118, 118 + d) || within(v, 152, 152 + d);
    case InkCyan:
      return within(v, 16, 16 + d) || within(v, 50, 50 + d) || within(v, 84, 84 + d);
    case InkMagenta:
      return within(v, 16, 16 + d) || within(v, 152, 152 + d) || within(v, 186, 186 + d);
    case InkBlack: {
      // Grey thins out the same way: 220 gets three passes, 230 two, and 245 upwards none.
      const int greyLimit = pass == 1 ? 244 : pass == 2 ? 236 : 227;  // G
      return (v == 0 && blackAreas) || (pass < 4 && within(v, 220, greyLimit));
    }
    default:
      return false;
  }
}

// The static ranges at full width, joined where they touch: yellow's three become 84 to 185.
// Indexes from 220 up get no ink.
bool dynamicInkDot(int ink, uint8_t v) {
  switch (ink) {
    case InkYellow:
      return within(v, 84, 185);
    case InkCyan:
      return within(v, 16, 117);
    case InkMagenta:
      return within(v, 16, 49) || within(v, 152, 219);
    case InkBlack:
      return v == 0;
    default:
      return false;
  }
}

std::string_view inkCommand(PrinterType printerType, int ink) {
  // The explicit lengths keep the 0 that ends black's command, where a plain literal would stop.
  // The IBM literals are split because c and b would be read as further hex digits.
  static constexpr std::string_view epson[4] = {
      std::string_view("\x1br\x04", 3), std::string_view("\x1br\x02", 3), std::string_view("\x1br\x01", 3),
      std::string_view("\x1br\x00", 3)};
  static constexpr std::string_view ibm[4] = {"\x1by",
                                              "\x1b"
                                              "c",
                                              "\x1bm",
                                              "\x1b"
                                              "b"};
  if (ink < InkYellow || ink > InkBlack) return {};
  return printerType == PrinterType::Ibm ? ibm[ink - 1] : epson[ink - 1];
}

PrintOutcome printPicture(const ScreenCanvas& canvas, const PrinterSettings& settings, int scheme,
                          PrinterSink& sink) {
  const PrintJob job = printJobFor(canvas.width(), settings, scheme);
  // Raster keeps references, so the job must live until run returns.
  Raster raster(canvas, settings, job, sink);
  return raster.run(sink);
}

}  // namespace spw
