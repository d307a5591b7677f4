// spwtool print onto a CUPS queue: the raw stream, or its page as a PDF.
#pragma once

#include <string>

#include "print/printer_stream.h"
#include "tools/spwtool/progress_line.h"

namespace spw {

// Sends the whole stream as one job to the queue (the default queue for an
// empty name), as it is or, with `page`, drawn for the model on the queue's
// paper; on failure `error` holds one line.
bool sendPrintToQueue(const std::string& queue, bool page, PrinterModel model, const std::string& bytes,
                      ProgressLine& progress, std::string& error);

}  // namespace spw
