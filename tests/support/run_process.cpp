/*
 * Runs a program to its end in a forked child and collects its exit code and output. The child
 * writes stdout and stderr to files in a scratch directory, which the parent reads and removes
 * after the wait. With files instead of pipes, the child cannot block on a full pipe while the
 * parent waits.
 */
#include "tests/support/run_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace spw::testing {

// putenv keeps the pointer itself, not a copy, so the strings must stay alive and unchanged while
// the environment is in use; in the child they last until the exec.
void applyEnvironment(const std::vector<std::string>& environment) {
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos)
      unsetenv(entry.c_str());
    else
      putenv(const_cast<char*>(entry.c_str()));
  }
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory, const std::vector<std::string>& environment) {
  std::string dir = makeTempDir();
  std::string outPath = dir + "/out", errPath = dir + "/err";
  ProcessResult result;
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Redirected before the change of directory, so a relative scratch path still resolves. A
    // relative program path, however, is looked up from the new directory.
    if (!freopen(outPath.c_str(), "w", stdout) || !freopen(errPath.c_str(), "w", stderr)) _exit(127);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    applyEnvironment(environment);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  // A failed fork or an end by signal leaves exitCode at -1; 127 can also mean that the child
  // failed before or at the exec.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = readWholeFile(outPath);
  result.err = readWholeFile(errPath);
  std::filesystem::remove_all(dir);
  return result;
}

std::string makeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "spwtest-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

std::string findTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace spw::testing
