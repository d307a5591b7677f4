// Where spwtool print puts its bytes: a file, or a printer device.
#pragma once

#include <string>

#include "tools/spwtool/progress_line.h"

namespace spw {

// Writes the whole stream, telling the bytes sent; on failure `error` holds
// one line.
bool sendPrintOutput(const std::string& path, const std::string& bytes, ProgressLine& progress,
                     std::string& error);

}  // namespace spw
