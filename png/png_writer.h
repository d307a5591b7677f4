// libpng writing into an output file of the tools.
#pragma once

#include <png.h>

#include "png/output_file.h"

namespace spw {

// A write struct whose bytes go into `file` and whose faults end in the
// caller's setjmp without a message of libpng's own: the caller names the
// file and the reason (the file's fault, when it was the writing).
png_structp createPngWriter(OutputFile& file);

}  // namespace spw
