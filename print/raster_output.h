// The picture on a screen as colour printer graphics for Epson and IBM
// Proprinter compatible 9- and 24-pin printers: a pure function of the
// canvas, the printer settings and the colour scheme, sending its bytes
// through a sink (the printer port in the program, memory in the tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/canvas.h"
#include "print/printer_settings.h"

namespace spw {

// The values of one print, from the screen width and the settings.
struct PrintJob {
  bool rotated = false;  // the screen turned 90 degrees clockwise
  int rowsPerBand = 14;  // screen rows (rotated: columns) one band stands for
  int lastBand = 33;
  int columns = 640;  // picture bytes per graphics line
  int frameDots = 0;  // k: frame width across, in dots of 1/120 inch
  uint8_t nL = 0, nH = 0;
  int passes = 4;           // P
  uint8_t lineSpacing = 0;  // n of ESC "3" n
  bool dynamic = false;     // scheme 5..8: one set of buffers, printed P times
};

PrintJob printJobFor(int screenWidth, const PrinterSettings& settings, int scheme);

// Whether a micro feed (ESC "J" 1) follows pass p of the job.
bool microFeedAfterPass(const PrintJob& job, int pass);

// Inks in the order they are printed.
enum : int { InkYellow = 1, InkCyan = 2, InkMagenta = 3, InkBlack = 4 };

// Whether palette index v puts a dot of the ink on pass p (1..4) of a static
// scheme, or on every pass of a dynamic one.
bool staticInkDot(int ink, int pass, uint8_t v, bool blackAreas);
bool dynamicInkDot(int ink, uint8_t v);

// The command that selects the ink: Epson ESC "r" n, IBM ESC and a letter.
std::string_view inkCommand(PrinterType printerType, int ink);

// Where the raster's bytes go. The raster asks before each byte whether the
// user wants to stop (Esc), and then puts the byte; put answers false when
// the user gave up in a status or error box, after which nothing more is
// sent.
class PrinterSink {
 public:
  virtual ~PrinterSink() = default;
  // The printer may receive data; false when the user cancelled.
  virtual bool ready() = 0;
  // Asked before each byte that begins or continues the planned output.
  virtual bool stopRequested() = 0;
  virtual bool put(uint8_t byte) = 0;
  // The first half of the bands is out (the program moves its busy box).
  virtual void halfway() {}
};

// A sink that keeps every byte, for the tool and the tests.
class CollectingSink : public PrinterSink {
 public:
  bool ready() override { return true; }
  bool stopRequested() override { return false; }
  bool put(uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    return true;
  }
  std::string bytes;
};

enum class PrintOutcome {
  Done,
  Stopped,  // Esc: the command in progress was finished, the printer left clean
  Aborted,  // nothing more was sent after the user's Abbruch
};

// Sends the whole picture. On a stop the command in progress is completed
// (an escape sequence as planned, the rest of a graphics line as 0x00) and
// CR ESC "2" LF follow, so the printer is not left inside a command. A data
// byte 0x1A goes out as 0x3A.
PrintOutcome printPicture(const ScreenCanvas& canvas, const PrinterSettings& settings, int scheme,
                          PrinterSink& sink);

}  // namespace spw
