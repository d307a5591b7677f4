// Finds where a file holds a path of the checkout or the build. Under the
// sanitizers the programs name their source files in the instrumentation's
// records; those names are no baked-in place and are let through then.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace spw::testing {

// The build's paths that the file holds, one entry per occurrence.
inline std::vector<std::string> buildPathsIn(const std::string& file) {
  const std::string bytes = readWholeFile(file);
  std::vector<std::string> found;
  for (const std::string& path : {std::string(SOURCE_DIR), std::string(BUILD_DIR)}) {
    for (size_t at = bytes.find(path); at != std::string::npos; at = bytes.find(path, at + 1)) {
      const std::string text = bytes.substr(at, bytes.find('\0', at) - at);
#ifdef SPW_SANITIZED
      const std::string extension = std::filesystem::path(text).extension().string();
      if ((extension == ".cpp" || extension == ".h") && std::filesystem::is_regular_file(text)) continue;
#endif
      found.push_back(text.substr(0, 200));
    }
  }
  return found;
}

}  // namespace spw::testing
