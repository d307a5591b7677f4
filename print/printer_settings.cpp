/*
 * Turns printer kinds into their letters and back, and port numbers into names; what it does not
 * know gives a fallback, not a fault.
 */
#include "print/printer_settings.h"

namespace spw {

PrinterType printerTypeFromLetter(char letter) {
  if (letter == 'E') return PrinterType::Epson;
  if (letter == 'I') return PrinterType::Ibm;
  return PrinterType::None;
}

char printerTypeLetter(PrinterType type) {
  switch (type) {
    case PrinterType::Epson:
      return 'E';
    case PrinterType::Ibm:
      return 'I';
    case PrinterType::None:
      break;
  }
  return 'K';
}

const char* portName(int port) {
  static const char* const names[] = {"LPT1", "LPT2", "COM1", "COM2", "COM3", "Datei"};
  // Port 6 is names[5]; 0 and 7 are outside.
  return port >= 1 && port <= 6 ? names[port - 1] : "";
}

}  // namespace spw
