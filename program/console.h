// The text console: messages before and after the graphics mode. The
// program's texts are code page 437; the terminal gets UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

namespace spw {

// Where console text goes instead of standard output (a test driver shows
// it in its own form); null for standard output.
using ConsoleSink = std::function<void(std::string_view utf8Text)>;
struct Console {
  ConsoleSink sink;
};

void printConsoleLine(const Console& console, std::string_view cp437Text);
void printConsoleLines(const Console& console, const std::vector<std::string>& cp437Lines);
// Text that is already UTF-8, such as a host path, printed as it stands.
void printConsoleRaw(const Console& console, std::string_view utf8Text);

// The warning tone before an error message: 800 Hz for 20 ms.
void errorBeepOnConsole(System& system);

// A configuration fault ends the program after its message (EarlyEnd).
[[noreturn]] void endAfterConfigFault();
// A file that opened but could not be read to its end.
[[noreturn]] void endWithInputOutputError(const Console& console, const std::string& path);

}  // namespace spw

namespace spw {

// The last lines of a run, in light cyan where the console shows colours.
void printConsoleFarewell(const Console& console);

}  // namespace spw
