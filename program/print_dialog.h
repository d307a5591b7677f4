// The dialog "Drucken" of the file menu.
#pragma once

#include <optional>

#include "print/printer_settings.h"
#include "program/program_state.h"

namespace spw {

// Edits the print options (black areas, turned print, strength, frame) and
// gives the printer settings with them after OK, nothing after Abbruch or
// for the end. Sets printDevice to the port's name.
std::optional<PrinterSettings> runPrintDialog(ProgramState& program);

}  // namespace spw
