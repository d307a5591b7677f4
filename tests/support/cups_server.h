// A CUPS server of the test's own: cupsd with its configuration, spool and
// socket in a temporary directory, queues whose printer is a listener of
// the test that records every byte, and a listener that accepts and never
// answers. The server is stopped by its PID when the fixture goes, also when
// the test failed.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw::testing {

// A loopback listener. A recording one reads every connection to its end
// and keeps its bytes; a silent one accepts and never reads or answers.
class Listener {
 public:
  enum class Mode { Record, Silent };
  explicit Listener(Mode mode);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int port() const { return port_; }
  // Waits until `count` connections have ended (at most `limitSeconds`);
  // false when they did not.
  bool waitForJobs(size_t count, int limitSeconds = 60);
  std::vector<std::string> jobs();
  size_t accepted();

 private:
  void run();

  Mode mode_;
  int socket_ = -1, wake_[2] = {-1, -1};
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> jobs_;
  std::vector<int> silent_;
  size_t accepted_ = 0;
  std::thread thread_;
};

class CupsServer {
 public:
  // `settings`: further lines of its cupsd.conf.
  explicit CupsServer(const std::string& settings = "");
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Empty when the server runs; else why it does not (the test fails).
  const std::string& fault() const { return fault_; }
  // The value of CUPS_SERVER for its clients: the socket file.
  const std::string& address() const { return socket_; }
  std::string environment() const { return "CUPS_SERVER=" + socket_; }
  // A raw queue printing to the listener's port; options as lpadmin's -o.
  bool addRawQueue(const std::string& name, int port, const std::vector<std::string>& options = {});
  // Runs one of the CUPS commands (lpadmin, cupsdisable, lpstat ...) on it.
  ProcessResult command(const std::string& name, const std::vector<std::string>& args);
  // Stops it now (the test of a server that is not running).
  void stop();

 private:
  TempDir dir_;
  std::string socket_, fault_;
  pid_t pid_ = -1;
};

// A CUPS program by name, in the system's directories too; "" when it is
// not installed.
std::string cupsProgram(const std::string& name);

}  // namespace spw::testing
