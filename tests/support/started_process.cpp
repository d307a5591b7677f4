/*
 * Splits running a program into a start and a finish, so that several can run at once, and reads
 * text from named pipes. startProcess forks, redirects the output into a scratch directory and
 * sets the limits before the exec. finishProcess must follow for each started process: it reaps
 * the child, reads the two files and removes the directory.
 */
#include "tests/support/started_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace spw::testing {

StartedProcess startProcess(const std::string& program, const std::vector<std::string>& args,
                            const std::string& directory, const std::vector<std::string>& environment,
                            ProcessLimits limits) {
  StartedProcess started;
  started.scratch = makeTempDir();
  started.outPath = started.scratch + "/out";
  started.errPath = started.scratch + "/err";
  std::vector<std::string> argvText = {program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  started.pid = fork();
  if (started.pid == 0) {
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen(started.outPath.c_str(), "w", stdout) || !freopen(started.errPath.c_str(), "w", stderr))
      _exit(127);
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
    applyEnvironment(environment);
    if (limits.cpuSeconds > 0) {
      // A limit of 5 sets soft 5 and hard 6. The soft limit raises SIGXCPU first, which
      // finishProcess can recognise; without the gap SIGKILL could come instead.
      rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    // A value of 0 sets no alarm.
    alarm(limits.wallSeconds);  // survives the exec; its signal ends the program
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return started;
}

FinishedProcess finishProcess(StartedProcess& process) {
  FinishedProcess result;
  int status = 0;
  rusage usage{};
  pid_t got = -1;
  // wait4 reports the resource use of this one child, where getrusage would mix in the other
  // children. A signal can interrupt the wait, hence the loop.
  do got = wait4(process.pid, &status, 0, &usage);
  while (got < 0 && errno == EINTR);
  if (got == process.pid) {
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.killedByLimit =
        WIFSIGNALED(status) && (WTERMSIG(status) == SIGALRM || WTERMSIG(status) == SIGXCPU);
    result.maxResidentKb = usage.ru_maxrss;
  }
  // The child is gone, and the system may give its number to another process.
  process.pid = -1;
  result.out = readWholeFile(process.outPath);
  result.err = readWholeFile(process.errPath);
  std::filesystem::remove_all(process.scratch);
  return result;
}

bool readPipeUntil(const std::string& path, const std::function<bool(const std::string&)>& complete,
                   std::string& content, int limitSeconds) {
  // Reading and writing: the pipe never looks closed between two writers.
  int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  content.clear();
  while (!complete(content)) {
    pollfd waiting{fd, POLLIN, 0};
    // The time limit applies to one wait, and each arriving piece starts it afresh.
    int ready = poll(&waiting, 1, limitSeconds * 1000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    // Takes at most 4096 bytes; longer text is gathered over several rounds.
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) content.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  // Asked again because the loop also ends on a timeout or a poll error, so `complete` must give
  // the same answer for the same text.
  return complete(content);
}

}  // namespace spw::testing
