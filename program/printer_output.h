// The printer port as the print command uses it: the output opened on
// printDevice, each byte with its key test and the printer's status, the
// status box that follows the printer, and the error box with its retry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program/program_state.h"

namespace spw {

// True when the printer may receive data, also when its status is not
// watched; false when the user cancelled in the status box (printRun.aborted is
// then set).
bool printerReady(ProgramState& program);
// Sends the characters one by one; stops early once printRun.aborted is set.
void sendPrinterText(ProgramState& program, std::string_view text);
// The error box for an error code, asking "Neu versuchen ?"; Abbruch sets
// printRun.aborted.
void showOutputError(ProgramState& program, int code);

// The key test before a byte: Esc, and Alt-X, Alt-F4 or the window's close
// button (which also end the program), stop the output; other keys are
// dropped.
bool printerStopRequested(ProgramState& program);
// Writes one byte, waiting for a busy printer and asking after errors,
// until the byte is taken (true) or the user gives up (false).
bool sendPrinterByte(ProgramState& program, uint8_t byte);

// The output of one print command: the port's device, or the print file
// printDevice, which replaces an old one only when it is closed. Both give
// 0 or the error code.
int openPrintOutput(ProgramState& program);
int closePrintOutput(Toolkit& ui);
// Ends an output that was given up: a print file leaves the old one as it
// was, a device is closed as usual.
void abandonPrintOutput(ProgramState& program);

// What the status box says about a parallel status register, in code page
// 437; nullopt when the printer is ready.
struct PrinterMessage {
  std::string line1, line2;
  bool operator==(const PrinterMessage&) const = default;
};
std::optional<PrinterMessage> printerStatusMessage(uint8_t status);
PrinterMessage missingPortMessage(std::string_view device);

// The lines of the error box for an error code, with the question.
PrinterMessage outputErrorLines(int code, int port, std::string_view device);

}  // namespace spw
