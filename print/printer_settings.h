// What printing needs to know about the printer and the print options.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/printer_device.h"

namespace spw {

// The kinds of printer the print output knows.
enum class PrinterType { None, Epson, Ibm };
// The record keeps the kind as the letter the configuration reader and the
// driver's state dumps use: 'K' none, 'E' Epson, 'I' IBM Proprinter.
PrinterType printerTypeFromLetter(char letter);  // any letter but 'E' and 'I': None
char printerTypeLetter(PrinterType type);

struct PrinterSettings {
  uint16_t printStrength = 3;   // passes per colour for the dynamic schemes, 1..5
  bool printBlackAreas = true;  // print palette index 0 in black
  char printerType = 'K';       // the letter of type()
  bool printer24Pin = false;
  bool printRotated = false;  // preset from the start resolution
  uint8_t printFrame = 0;     // black frame in points of 1/72 inch, 0..8
  uint8_t printMargin = 7;    // blanks before every print line, 0..20
  uint8_t printerPort = 1;    // 1 LPT1, 2 LPT2, 3 COM1, 4 COM2, 5 COM3, 6 file
  uint8_t lpt1Net = 0;        // whether the status of LPT1 is watched, 0..2
  std::string printDevice;    // what the print output opens; never stored
  // The host devices of LPT1, LPT2, COM1, COM2 and COM3 when the
  // configuration names them (keys GeraetLPT1 ...); never rewritten.
  std::array<PortDevice, 5> portDevices{};

  PrinterType type() const { return printerTypeFromLetter(printerType); }
  void setType(PrinterType kind) { printerType = printerTypeLetter(kind); }
};

// The port names the settings number 1..6.
const char* portName(int port);

}  // namespace spw
