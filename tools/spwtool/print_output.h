// Where spwtool print puts its bytes: a file, or a printer device.
#pragma once

#include <string>

namespace spw {

// Writes the whole stream; on failure `error` holds one line.
bool sendPrintOutput(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace spw
