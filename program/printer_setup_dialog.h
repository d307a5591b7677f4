// The dialog "Druckereinrichtung" of the file menu.
#pragma once

namespace spw {

// Edits the printer model, the port and the left margin; OK stores them
// (the configuration file takes them over at exit), Abbruch leaves
// CmdCancel.
void runPrinterSetupDialog();

}  // namespace spw
