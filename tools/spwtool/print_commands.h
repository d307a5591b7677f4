// spwtool print and spwtool printview: the program's print output of a
// picture file, and what a printer would make of such output.
#pragma once

#include <string>
#include <vector>

namespace spw {

// The raster of an SPW or PCX file (its colour scheme from the header) into
// a file or a device. Exit codes: 0 done, 1 a fault, 2 bad arguments.
int runPrintCommand(const std::vector<std::string>& args);

// Reads a print stream as the chosen printer would and writes the page as a
// PNG, or lists its commands. Exit codes as above.
int runPrintViewCommand(const std::vector<std::string>& args);

}  // namespace spw
