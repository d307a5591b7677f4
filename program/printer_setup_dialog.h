// The dialog "Druckereinrichtung" of the file menu.
#pragma once

#include <optional>

#include "print/printer_settings.h"
#include "program/program_state.h"

namespace spw {

// Edits the printer model, the port and the left margin and gives the
// printer settings with them after OK (the configuration file takes them
// over at exit), nothing after Abbruch or for the end.
std::optional<PrinterSettings> runPrinterSetupDialog(ProgramState& program);

}  // namespace spw
