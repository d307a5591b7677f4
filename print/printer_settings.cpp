#include "print/printer_settings.h"

namespace spw {

PrinterSettings printerSettings;

}  // namespace spw
