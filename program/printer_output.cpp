/*
 * Carries print data byte by byte to a printer port or print file and asks the user what to do
 * when the output stalls. sendPrinterText polls the keyboard before each character and hands the
 * byte to sendPrinterByte, which on a watched parallel port consults printerReady before each
 * write attempt. Trouble ends in the status box or the error box. Both count up
 * printRun.boxesShown, which restarts the timeout, and giving up in either sets printRun.aborted.
 * Opening and closing share one device object with these steps, so a port already opened by the
 * status check is reused.
 */
#include "program/printer_output.h"

#include <cerrno>

#include "config/app_config.h"
#include "platform/codepage437.h"
#include "platform/keys.h"
#include "platform/printer_device.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/rect.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

namespace {

constexpr uint8_t kNotBusy = 0x80, kPaperOut = 0x20, kSelected = 0x10, kNoError = 0x08;
// The bits that choose the message, together 0xB8. A change in the other register bits does not
// end the wait in the status box.
constexpr uint8_t kSignatureBits = kNotBusy | kPaperOut | kSelected | kNoError;
constexpr uint64_t kBusyWaitMs = 3000;  // a busy printer, and a device that takes no byte
constexpr int kPollMs = 10;

// Shown status and error boxes, so that waiting for a device starts anew
// after the user had a box in front of him.

int port(ProgramState& program) {
  return program.printerSettings.printerPort;
}

// LPT1 with lpt1Net 2 is left out here just as in printerReady; serial ports and files are written
// without a status check before the byte.
bool parallelStatusWatched(ProgramState& program) {
  return port(program) == kPortLpt2 || (port(program) == kPortLpt1 && program.printerSettings.lpt1Net != 2);
}

// Ports count from 1 and the table from 0, so port p uses entry p - 1. A port outside the table
// passes an empty PortDevice on to resolvedPortDevice.
PortDevice portDevice(ProgramState& program) {
  const int p = port(program);
  const PortDevice configured = p >= kPortLpt1 && p <= kPortCom3
                                    ? program.printerSettings.portDevices[static_cast<size_t>(p - 1)]
                                    : PortDevice{};
  return resolvedPortDevice(p, configured);
}

std::string shownDevice(ProgramState& program) {
  return utf8ToCp437(program.printerSettings.printDevice);
}

// The box of printerReady: drawn once, its text following the printer.
class StatusBox {
 public:
  explicit StatusBox(ProgramState& program) : program_(program) {
    const ScreenCanvas& canvas = program_.ui.screen();
    // With maxX 639 and maxY 479 the box spans 139 to 499 across and 258 to 388 down.
    box_.left = canvas.maxX() / 2 - 180;
    box_.right = box_.left + 360;
    box_.top = canvas.maxY() / 3 * 2 - 60;
    box_.bottom = box_.top + 130;
  }

  // The first call opens the panel, draws the button and beeps; later calls only replace the text.
  // An open busy box is closed first and its kind kept, so that close() can bring it back.
  void show(const PrinterMessage& message) {
    if (!drawn_) {
      if (program_.ui.busyBoxOpen) {
        busyKind_ = program_.ui.busyBoxKind;
        closeBusyBox(program_.ui, busyKind_);
      }
      openTitledPanel(program_.ui, box_, "Fehler");
      ++program_.printRun.boxesShown;
    } else {
      // Clears the old text down to 45 pixels above the bottom edge, which leaves the button
      // standing.
      toolkit::fillArea(program_.ui, {box_.left + 4, box_.top + 30, box_.right - 4, box_.bottom - 45},
                        program_.appConfig.noticeColour);
    }
    // Centres line1 at 9 pixels a character: 30 characters in a box from 139 to 499 start at 178.
    // The second line begins at the same x, whatever its length.
    int x = (box_.left + box_.right - 9 * static_cast<int>(message.line1.size())) / 2 - 6;
    if (x < 4) x = 5;
    program_.ui.screen().setColor(15);
    if (message.line2.empty()) {
      drawBoldText(program_.ui, x, box_.top + 55, message.line1);
    } else {
      drawBoldText(program_.ui, x, box_.top + 45, message.line1);
      drawBoldText(program_.ui, x, box_.top + 66, message.line2);
    }
    if (!drawn_) {
      drawTextButton(program_.ui, cx(), box_.bottom - 30, false, "Abbruch");
      setBodyText(program_.ui);
      errorBeep(program_.ui);
    }
    drawn_ = true;
  }

  // Waits for the user or for a change of the status (watched when a
  // status is given); true when the user cancelled.
  bool wait(std::optional<uint8_t>& status) {
    // Taken once at entry, so each later reading is compared with the status the shown message
    // stands for.
    const uint8_t signature = status ? *status & kSignatureBits : 0;
    showPointer(program_.ui);
    program_.ui.system.delayMs(400);
    // A button still held from before must be released first, or it would answer the box at once.
    waitRelease(program_.ui);
    System& m = program_.ui.system;
    uint64_t lastRead = m.millis();
    bool cancel = false;
    // A key or click that is not a cancel also ends the wait, with false; printerReady then looks
    // at the printer again. So Space works as a retry.
    for (;;) {
      pollPointer(program_.ui);
      if (program_.ui.mousePointer.buttons != 0) {
        const int x = program_.ui.mousePointer.x, y = program_.ui.mousePointer.y;
        if (program_.ui.mousePointer.buttons & 2) cancel = true;
        if ((program_.ui.mousePointer.buttons & 1) && y > box_.bottom - 44 && y < box_.bottom - 16 &&
            x > cx() - 53 && x < cx() + 53)
          cancel = true;
        break;
      }
      if (m.keyPressed()) {
        const uint8_t key = upperDos(static_cast<char>(m.readKey()));
        // A first byte of 0 announces an extended key, whose scan code is the next byte. It has to
        // be read here, or it would turn up later as a key of its own.
        if (key == 0) {
          const uint8_t scan = m.readKey();
          if (scan == kScanAltX || scan == kScanAltF4) {
            program_.ui.exitRequested = true;
            cancel = true;
          }
        }
        if (key == 'A' || key == kKeyEnter || key == kKeyEscape) cancel = true;
        break;
      }
      if (status && m.millis() - lastRead >= kPollMs) {
        lastRead = m.millis();
        const std::optional<uint8_t> now = m.printer().status();
        if (now && (*now & kSignatureBits) != signature) {
          // The new reading goes back through the reference, so the caller chooses its next
          // message from it.
          status = now;
          break;
        }
      }
      m.waitForInput();
    }
    hidePointer(program_.ui);
    return cancel;
  }

  void close(bool cancelled) {
    if (!drawn_) return;
    if (cancelled) {
      drawTextButton(program_.ui, cx(), box_.bottom - 30, true, "Abbruch");
      setBodyText(program_.ui);
    }
    // Waits for the button to come up before the panel goes, so the same press is not taken by
    // whatever is polled next.
    if (program_.ui.mousePointer.buttons & 1) {
      showPointer(program_.ui);
      waitRelease(program_.ui);
      hidePointer(program_.ui);
    }
    closeTitledPanel(program_.ui, box_);
    // After a cancel the output ends, so the busy box stays closed.
    if (busyKind_ != BusyKind::None && !cancelled) openBusyBox(program_.ui, busyKind_, "");
  }

 private:
  int cx() const { return (box_.left + box_.right) / 2; }
  static uint8_t upperDos(char c) { return static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c); }

  Rect box_;
  bool drawn_ = false;
  BusyKind busyKind_ = BusyKind::None;
  ProgramState& program_;
};

// True for 0x18, for instance: the not-busy bit is clear and the selected bit set, as with a
// printer still working on its data.
bool busyAndSelected(uint8_t status) {
  return !(status & kNotBusy) && (status & kSelected);
}

}  // namespace

// Later tests override earlier ones, so the order matters. 0x98 gives no message, 0x90 the 'On
// Line' one and 0xB8 the paper one. 0x08 first gets the "nicht eingeschaltet" text, which the last
// test replaces with "nicht bereit".
std::optional<PrinterMessage> printerStatusMessage(uint8_t status) {
  const bool busy = !(status & kNotBusy), selected = status & kSelected;
  std::optional<PrinterMessage> message;
  if (!selected || (busy && selected))
    message = PrinterMessage{"Der Drucker ist nicht eingeschaltet", "oder nicht angeschlossen !"};
  else if (!(status & kNoError))
    message = PrinterMessage{"Der Drucker ist nicht 'On Line' !", ""};
  if (status & kPaperOut)
    message = PrinterMessage{"Der Drucker hat kein Papier !", ""};
  else if (busy && !selected)
    message = PrinterMessage{"Der Drucker ist nicht bereit !", ""};
  return message;
}

PrinterMessage missingPortMessage(std::string_view device) {
  // The literal is split after \x81 because the following "be" are hex digits and would be read as
  // part of the escape.
  return {
      "Ihr Computer verf\x81gt nicht \x81"
      "ber",
      "die Schnittstelle " + std::string(device) + " !"};
}

PrinterMessage outputErrorLines(int code, int port, std::string_view device) {
  const std::string retry = "Neu versuchen ?";
  switch (code) {
    case 160:
      return {"Schreibfehler beim Zugriff auf", std::string(device) + ". " + retry};
    case kNotReadyCode:
      return {port == kPortFile ? "Laufwerk nicht bereit !" : "Schnittstelle nicht bereit", retry};
    case 150:
      return {"Diskette ist schreibgesch\x81tzt !", retry};
    case 101:
      return {"Diskette/Platte ist voll !", retry};
    default:
      return {"Bei der Ausgabe trat ein Fehler", "(" + std::to_string(code) + ") auf. " + retry};
  }
}

bool printerReady(ProgramState& program) {
  const int p = port(program);
  if (p == kPortFile || (p == kPortLpt1 && program.printerSettings.lpt1Net == 2)) return true;
  PrinterDevice& device = program.ui.system.printer();
  const bool serial = isSerialPort(p);
  // An open device exists; the print command's output is opened by the
  // first look at its status.
  const bool missing = !device.isOpen() && !device.exists(portDevice(program), serial);
  std::optional<uint8_t> status;
  if (!missing) {
    if (serial) return true;
    // A port that cannot be opened here counts as one without a status: the result is true and no
    // box appears.
    if (!device.isOpen() && device.openPort(portDevice(program), false) != 0) return true;
    status = device.status();
    if (!status) return true;  // a file, a pipe or a terminal: nothing to watch
    System& m = program.ui.system;
    // Gives a busy but selected printer up to 3 seconds, polled every 10 ms, before a box appears;
    // otherwise printerStatusMessage would at once report it as switched off.
    for (const uint64_t start = m.millis(); busyAndSelected(*status) && m.millis() - start < kBusyWaitMs;) {
      m.delayMs(kPollMs);
      status = device.status();
      if (!status) return true;
    }
  }
  StatusBox box(program);
  for (;;) {
    const std::optional<PrinterMessage> message =
        missing ? std::optional<PrinterMessage>(missingPortMessage(shownDevice(program)))
                : printerStatusMessage(*status);
    if (!message) {
      box.close(false);
      return true;
    }
    box.show(*message);
    if (box.wait(status)) {
      box.close(true);
      program.printRun.aborted = true;
      return false;
    }
    // If the device gives no reading this time, the last one stays, so the dereference at the top
    // of the loop remains valid.
    if (!missing) status = device.status().value_or(*status);
  }
}

// Never blocks, and takes at most one key per call, an extended key with both its bytes.
bool printerStopRequested(ProgramState& program) {
  System& m = program.ui.system;
  if (!m.keyPressed()) return false;
  const uint8_t key = m.readKey();
  if (key == 0) {
    const uint8_t scan = m.readKey();
    if (scan != kScanAltX && scan != kScanAltF4) return false;
    program.ui.exitRequested = true;
  } else if (key != kKeyEscape) {
    return false;
  }
  program.printRun.aborted = true;
  return true;
}

bool sendPrinterByte(ProgramState& program, uint8_t byte) {
  System& m = program.ui.system;
  PrinterDevice& device = m.printer();
  const bool watched = parallelStatusWatched(program);
  uint64_t refusedSince = m.millis();
  bool claimedWritable = false;  // and then refused all the same: wait on the clock
  for (;;) {
    // Compared after printerReady to learn whether a box was shown; time spent in front of a box
    // must not count against the device.
    const unsigned boxesBefore = program.printRun.boxesShown;
    if (watched && !printerReady(program)) return false;
    if (program.printRun.boxesShown != boxesBefore) refusedSince = m.millis();
    const int result = device.writeByte(byte);
    if (result == 0) return true;
    if (result == EAGAIN && m.millis() - refusedSince < kBusyWaitMs) {
      // A device that only is slow is waited for as long as it needs; one
      // that takes nothing runs down the clock.
      claimedWritable = !claimedWritable && device.waitWritable(kPollMs);
      if (!claimedWritable) m.delayMs(kPollMs);
      continue;
    }
    showOutputError(program, result == EAGAIN ? kNotReadyCode : outputErrorCode(result));
    if (program.printRun.aborted) return false;
    // After a retry the same byte is sent again with a fresh 3 seconds.
    refusedSince = m.millis();
  }
}

// Returns nothing, so a caller learns of a stop from printRun.aborted.
void sendPrinterText(ProgramState& program, std::string_view text) {
  for (char c : text) {
    if (printerStopRequested(program) || !sendPrinterByte(program, static_cast<uint8_t>(c))) return;
    if (program.printRun.aborted) return;
  }
}

void showOutputError(ProgramState& program, int code) {
  const PrinterMessage lines = outputErrorLines(code, port(program), shownDevice(program));
  BusyKind kind = BusyKind::None;
  if (program.ui.busyBoxOpen) {
    kind = program.ui.busyBoxKind;
    closeBusyBox(program.ui, kind);
  }
  ++program.printRun.boxesShown;
  const ScreenCanvas& canvas = program.ui.screen();
  const int cx = canvas.maxX() / 2, cy = canvas.maxY() / 2;
  // Any answer but Esc means retry; only then does the busy box closed above come back.
  if (askOkCancel(program.ui, {cx - 200, cy + 10, cx + 200, cy + 150}, "Fehler", lines.line1, lines.line2) ==
      kKeyEscape)
    program.printRun.aborted = true;
  else if (kind != BusyKind::None)
    openBusyBox(program.ui, kind, "");
}

int openPrintOutput(ProgramState& program) {
  PrinterDevice& device = program.ui.system.printer();
  if (port(program) == kPortFile) {
    const int error = device.createFile(program.printerSettings.printDevice);
    return error == 0 ? 0 : outputErrorCode(error);
  }
  // printerReady may have opened the port already to read its status; that handle is kept.
  if (device.isOpen()) return 0;
  const int error = device.openPort(portDevice(program), isSerialPort(port(program)));
  return error == 0 ? 0 : outputErrorCode(error);
}

int closePrintOutput(Toolkit& ui) {
  System& m = ui.system;
  PrinterDevice& device = m.printer();
  if (!device.isOpen()) return 0;
  // A serial line drains before it closes, but not for ever.
  int code = 0;
  // Moves forward whenever the pending count shrinks, so the 3 seconds limit a standstill and not
  // the whole transfer. A slow line that keeps moving may take longer.
  uint64_t movedAt = m.millis();
  for (int pending = device.pendingBytes(); pending > 0;) {
    m.delayMs(kPollMs);
    const int now = device.pendingBytes();
    if (now < pending) movedAt = m.millis();
    pending = now;
    if (pending > 0 && m.millis() - movedAt >= kBusyWaitMs) {
      device.discardPending();
      code = kNotReadyCode;
      break;
    }
  }
  const int error = device.close();
  // The timeout code takes precedence over an error from the close itself.
  if (code == 0 && error != 0) code = outputErrorCode(error);
  return code;
}

// The code from closePrintOutput is dropped, so giving up brings no further error box.
void abandonPrintOutput(ProgramState& program) {
  if (port(program) == kPortFile)
    program.ui.system.printer().discard();
  else
    closePrintOutput(program.ui);
}

}  // namespace spw
