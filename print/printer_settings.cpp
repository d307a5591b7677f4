#include "print/printer_settings.h"

namespace spw {

PrinterSettings printerSettings;

const char* portName(int port) {
  static const char* const names[] = {"LPT1", "LPT2", "COM1", "COM2", "COM3", "Datei"};
  return port >= 1 && port <= 6 ? names[port - 1] : "";
}

}  // namespace spw
