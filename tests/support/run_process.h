// Runs a program of ours as a user would, for tests.
#pragma once

#include <string>
#include <vector>

namespace spw::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args);

// A fresh empty directory under the system's temporary directory.
std::string makeTempDir();

}  // namespace spw::testing
