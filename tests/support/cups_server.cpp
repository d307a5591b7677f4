/*
 * Runs a private cupsd in a temporary directory and gives its queues a loopback listener to print
 * to. Each listener has a thread that polls its socket and a wake pipe; finished jobs and the
 * accept count pass to the test under one mutex. The server is a forked child that counts as
 * started once its socket file takes a connection. Failures on the way are kept as text in a fault
 * string instead of being thrown, so a caller has to look at it before using the server.
 */
#include "tests/support/cups_server.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

namespace spw::testing {

// The port stays 0 in the address, so the kernel picks a free one and getsockname reads it back.
// When a step fails, port_ remains 0 and no thread starts.
Listener::Listener(Mode mode) : mode_(mode) {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(socket_, 16) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    return;
  port_ = ntohs(address.sin_port);
  // Started last, because run() uses the socket and the wake pipe from its first poll on.
  thread_ = std::thread([this] { run(); });
}

// The poll in run() has no time limit, so a byte in the pipe is what ends it. Descriptors are
// closed only after the join, when the thread can no longer use them; silent_ then needs no lock
// either.
Listener::~Listener() {
  if (thread_.joinable()) {
    char stop = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_[1], &stop, 1);
    thread_.join();
  }
  for (int fd : {socket_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
  for (int fd : silent_) ::close(fd);
}

// Serves one connection at a time: while one is being read, poll watches it instead of the
// listening socket, and further clients wait in the backlog.
void Listener::run() {
  int connection = -1;
  std::string bytes;
  for (;;) {
    pollfd watch[2] = {{wake_[0], POLLIN, 0}, {connection >= 0 ? connection : socket_, POLLIN, 0}};
    if (::poll(watch, 2, -1) < 0) continue;
    // The stop byte is looked at before any data. A connection still open at that point is closed
    // without becoming a job.
    if (watch[0].revents) break;
    if (!watch[1].revents) continue;
    if (connection < 0) {
      const int accepted = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
      if (accepted < 0) continue;
      std::lock_guard lock(mutex_);
      ++accepted_;
      changed_.notify_all();
      // A silent connection is kept open but never becomes the current one, so the loop goes on
      // accepting others.
      if (mode_ == Mode::Silent)
        silent_.push_back(accepted);
      else
        connection = accepted;
      continue;
    }
    char chunk[65536];
    const ssize_t got = ::read(connection, chunk, sizeof chunk);
    if (got > 0) {
      bytes.append(chunk, static_cast<size_t>(got));
      continue;
    }
    ::close(connection);
    // End of stream and a read error both finish the job with the bytes read so far. A client that
    // sends nothing leaves an empty job.
    connection = -1;
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(bytes));
    bytes.clear();
    changed_.notify_all();
  }
  if (connection >= 0) ::close(connection);
}

bool Listener::waitForJobs(size_t count, int limitSeconds) {
  std::unique_lock lock(mutex_);
  // The count is the total since the listener was made. After two jobs, waiting for 2 returns at
  // once and a third job has to be awaited with 3.
  return changed_.wait_for(lock, std::chrono::seconds(limitSeconds), [&] { return jobs_.size() >= count; });
}

std::vector<std::string> Listener::jobs() {
  std::lock_guard lock(mutex_);
  return jobs_;
}

size_t Listener::accepted() {
  std::lock_guard lock(mutex_);
  return accepted_;
}

std::string cupsProgram(const std::string& name) {
  if (std::string found = findTool(name); !found.empty()) return found;
  for (const char* directory : {"/usr/sbin/", "/usr/bin/", "/sbin/"})
    if (::access((directory + name).c_str(), X_OK) == 0) return directory + name;
  return "";
}

namespace {

// A real connect is tried because the socket file alone does not prove that anyone listens on it.
bool socketAnswers(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

// Each failure sets fault_ and returns, so the object still exists and its destructor still stops
// a child that was started.
CupsServer::CupsServer(const std::string& settings) {
  const std::string cupsd = cupsProgram("cupsd");
  if (cupsd.empty()) {
    fault_ = "cupsd is not installed (Debian's cups-daemon; tools/install-deps.sh installs it)";
    return;
  }
  const std::string root = dir_.path();
  socket_ = root + "/cups.sock";
  // As root cupsd runs its filters and backends as lp, which must reach the
  // spool; as anyone else everything runs as that user.
  std::string user = "lp", groupName = "lp", systemGroup = "root";
  if (::geteuid() == 0) {
    ::chmod(root.c_str(), 0755);
  } else {
    const passwd* me = ::getpwuid(::geteuid());
    const struct group* mine = ::getgrgid(::getegid());
    if (!me || !mine) {
      fault_ = "the current user or group has no name";
      return;
    }
    user = me->pw_name;
    groupName = systemGroup = mine->gr_name;
  }
  for (const char* sub : {"spool", "cache", "state", "log", "tmp"})
    std::filesystem::create_directory(root + "/" + sub);
  // The only Listen line names the socket file, so servers of several tests cannot collide on a
  // TCP port. The caller's settings come last.
  dir_.write("cupsd.conf", "Listen " + socket_ +
                               "\nLogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n" +
                               settings);
  dir_.write("cups-files.conf", "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root +
                                    "/cache\nStateDir " + root + "/state\nTempDir " + root +
                                    "/tmp\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                                    "/log/access_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
                                    "/printcap\nUser " + user + "\nGroup " + groupName + "\nSystemGroup " +
                                    systemGroup + "\n");
  // With -f cupsd stays in the foreground, so pid_ is the server itself and can be signalled and
  // waited for. If it cannot be executed, the child exits with 127 and the wait loop below reports
  // it.
  pid_ = ::fork();
  if (pid_ == 0) {
    // Not even a test that dies leaves its server behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int log = ::open((root + "/log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execl(cupsd.c_str(), "cupsd", "-f", "-c", (root + "/cupsd.conf").c_str(), "-s",
            (root + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) {
    fault_ = std::string("cannot start cupsd: ") + std::strerror(errno);
    return;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!socketAnswers(socket_)) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been reaped and its number may be given to another process, so stop() must
      // not signal it.
      pid_ = -1;
      fault_ = "cupsd ended at once: " + dir_.read("log/cupsd.out") + dir_.read("log/error_log");
      return;
    }
    if (std::chrono::steady_clock::now() > until) {
      fault_ = "cupsd did not listen on its socket within 30 s: " + dir_.read("log/error_log");
      return;
    }
    ::usleep(20000);
  }
}

CupsServer::~CupsServer() {
  stop();
}

// Gives SIGTERM 500 rounds of 20 ms, about 10 s, before SIGKILL. A second call, or one without a
// running server, does nothing.
void CupsServer::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  for (int round = 0; round < 500 && ::waitpid(pid_, &status, WNOHANG) == 0; ++round) ::usleep(20000);
  // Zero means still running. A child already reaped by the loop gives -1 here, so it is not
  // killed.
  if (::waitpid(pid_, &status, WNOHANG) == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

ProcessResult CupsServer::command(const std::string& name, const std::vector<std::string>& args) {
  const std::string program = cupsProgram(name);
  if (program.empty()) return {-1, "", name + " is not installed (Debian's cups-client)"};
  return runProcess(program, args, "", {environment()});
}

bool CupsServer::addRawQueue(const std::string& name, int port, const std::vector<std::string>& options) {
  // The -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of it
  // lpadmin takes it as a request for encryption.
  std::vector<std::string> args = {"-p", name, "-E", "-v", "socket://127.0.0.1:" + std::to_string(port),
                                   "-m", "raw"};
  for (const std::string& option : options) args.insert(args.end(), {"-o", option});
  const ProcessResult result = command("lpadmin", args);
  if (result.exitCode != 0) fault_ = "lpadmin: " + result.err;
  return result.exitCode == 0;
}

}  // namespace spw::testing
