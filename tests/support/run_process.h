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

// Runs the program with the arguments, in `directory` when it is not empty,
// with the extra environment entries ("NAME=value") added.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory = "", const std::vector<std::string>& environment = {});

// In a forked child before exec: "NAME=value" sets, a bare name removes.
void applyEnvironment(const std::vector<std::string>& environment);

// The whole content of a file, "" when it cannot be read.
std::string readWholeFile(const std::string& path);

// The full path of a program found on PATH, or "" when there is none.
std::string findTool(const std::string& name);

// A fresh empty directory under the system's temporary directory.
std::string makeTempDir();

}  // namespace spw::testing
