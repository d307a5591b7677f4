// spwtool render: a picture computed by the program's engine without the
// interactive screen.
#pragma once

#include <string>
#include <vector>

namespace spw {

// Runs the command on its arguments (after the word "render"); returns the
// exit code: 0 done, 1 the output could not be written, 2 bad arguments.
int runRenderCommand(const std::vector<std::string>& args);

}  // namespace spw
