// spwtool info and spwtool convert: the picture files of the program.
#pragma once

#include <string>
#include <vector>

namespace spw {

// Prints the header of an SPW or PCX file of ours, one "name: value" a line.
// Exit codes: 0 done, 1 not a readable picture of ours, 2 bad arguments.
int runInfoCommand(const std::vector<std::string>& args);

// Reads an SPW or PCX file of ours and writes it as SPW, PCX or PNG.
int runConvertCommand(const std::vector<std::string>& args);

}  // namespace spw
