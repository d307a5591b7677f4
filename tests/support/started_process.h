// Programs of ours started side by side, for tests that need them running at
// the same time or need to know what one of them cost.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace spw::testing {

struct StartedProcess {
  pid_t pid = -1;
  std::string outPath, errPath, scratch;
};

struct ProcessLimits {
  unsigned wallSeconds = 60;  // a hang fails the test instead of stopping it
  unsigned cpuSeconds = 0;    // processor time, whatever else the machine does; 0: none
};

// Starts the program in `directory` (environment as for runProcess). A
// program that goes beyond a limit is killed.
StartedProcess startProcess(const std::string& program, const std::vector<std::string>& args,
                            const std::string& directory, const std::vector<std::string>& environment = {},
                            ProcessLimits limits = {});

struct FinishedProcess : ProcessResult {
  long maxResidentKb = 0;  // the peak of the program's resident memory
  bool killedByLimit = false;
};

// Waits for the program to end.
FinishedProcess finishProcess(StartedProcess& process);

// Reads what the writers of the named pipe write until `complete` says the
// text is whole; opening it lets every writer waiting to open it go on at
// once. False when `limitSeconds` passed first.
bool readPipeUntil(const std::string& path, const std::function<bool(const std::string&)>& complete,
                   std::string& content, int limitSeconds = 60);

}  // namespace spw::testing
