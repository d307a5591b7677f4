// spwtool on a terminal: a progress line while render and print work,
// nothing when standard error is no terminal or with --quiet; and Ctrl-C or
// SIGTERM in the middle of a render, which must leave the old file alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>

#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;
using testing::TempDir;
using Args = std::vector<std::string>;

// spwtool with its standard error on a pseudo-terminal, as in a shell
// window; standard output goes nowhere.
class OnTerminal {
 public:
  explicit OnTerminal(const Args& args) {
    int slave = -1;
    if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    std::vector<std::string> all = {SPWTOOL_PATH};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int nowhere = ::open("/dev/null", O_RDWR);
      ::dup2(nowhere, STDIN_FILENO);
      ::dup2(nowhere, STDOUT_FILENO);
      ::dup2(slave, STDERR_FILENO);
      ::signal(SIGINT, SIG_DFL);
      ::signal(SIGTERM, SIG_DFL);
      ::alarm(120);  // a hang ends the program, and so the test
      ::execv(all[0].c_str(), argv.data());
      ::_exit(127);
    }
    ::close(slave);
  }
  ~OnTerminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      status();
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // What the program wrote on the terminal until `enough` says so or the
  // program closed it; false when a minute passed first.
  bool readUntil(const std::function<bool(const std::string&)>& enough) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!enough(text_)) {
      pollfd watch{master_, POLLIN, 0};
      if (::poll(&watch, 1, 100) > 0) {
        char chunk[4096];
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        if (got <= 0) return enough(text_);  // EIO: every writer is gone
        text_.append(chunk, static_cast<size_t>(got));
      }
      if (std::chrono::steady_clock::now() > end) return false;
    }
    return true;
  }
  std::string readAll() {
    readUntil([](const std::string&) { return false; });
    return text_;
  }
  // The wait status once the program has ended.
  int status() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string text_;
};

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SpwtoolProgress, ALineOnATerminalTellsRowsPercentAndTimes) {
  TempDir dir;
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--limit", "100", "-o", dir.file("picture.spw")}).exitCode,
            0);
  const struct {
    const char* name;
    Args args;
    std::string last;  // the figures of the last line shown
  } cases[] = {
      {"a screen's picture", {"render", "--preset", "S", "-o", dir.file("s.png")}, "480 of 480 rows  100%"},
      {"a symmetric one: a mirrored row comes with its row",
       {"render", "--size", "800", "-o", dir.file("m.pcx")},
       "600 of 600 rows  100%"},
      {"another size", {"render", "--size", "1001x777", "-o", dir.file("l.png")}, "777 of 777 rows  100%"},
      {"a print",
       {"print", dir.file("picture.spw"), "--printer", "epson24", "-o", dir.file("p.prn")},
       " bytes  100%"},
  };
  for (const auto& c : cases) {
    OnTerminal tool(c.args);
    ASSERT_TRUE(tool.started());
    const std::string shown = tool.readAll();
    const int status = tool.status();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": " << shown;
    // Every line starts over at the left and ends by erasing what an
    // earlier, longer one left; the last ends the line.
    ASSERT_GE(shown.size(), 2u) << c.name;
    EXPECT_EQ(shown[0], '\r') << c.name;
    EXPECT_EQ(shown.substr(shown.size() - 2), "\r\n") << c.name << ": " << shown;  // the terminal's \n
    const size_t lastStart = shown.rfind('\r', shown.size() - 3);
    const std::string last = shown.substr(lastStart + 1, shown.size() - 3 - lastStart);
    EXPECT_NE(last.find(c.last), std::string::npos) << c.name << ": " << last;
    EXPECT_NE(last.find(" elapsed  0:00 left\x1b[K"), std::string::npos) << c.name << ": " << last;
  }
}

TEST(SpwtoolProgress, NothingWhenQuietOrNotOnATerminal) {
  TempDir dir;
  ASSERT_EQ(runProcess(SPWTOOL_PATH, {"render", "--limit", "100", "-o", dir.file("picture.spw")}).exitCode,
            0);
  const Args cases[] = {
      {"render", "--preset", "S", "-o", dir.file("s.png")},
      {"render", "--size", "1001x777", "-o", dir.file("l.png")},
      {"print", dir.file("picture.spw"), "--printer", "epson9", "-o", dir.file("p.prn")},
  };
  for (const Args& args : cases) {
    Args quiet = args;
    quiet.insert(quiet.begin() + 1, "--quiet");
    OnTerminal tool(quiet);
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(tool.readAll(), "") << ::testing::PrintToString(quiet);
    EXPECT_EQ(tool.status(), 0);
    // Standard error into a file, as in a script.
    auto result = runProcess(SPWTOOL_PATH, args);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "") << ::testing::PrintToString(args);
  }
}

// Pictures that take far longer than the test waits: a deep zoom near the
// boundary, whose points neither escape soon nor repeat.
const Args kSlowPicture = {"--rect",  "0.7436438820", "0.7436438920", "-0.1318259080", "-0.1318259005",
                           "--limit", "500",          "--depth",      "65535"};

TEST(SpwtoolInterrupt, ASignalDuringARenderLeavesTheOldFileAndNoOther) {
  const struct {
    const char* name;
    Args args;
    const char* output;
  } cases[] = {
      {"a large PNG", {"--size", "32768x24576", "--threads", "2"}, "out.png"},
      {"a screen's SPW picture",
       {"--size", "1024", "--real", "48", "--kernel", "scalar", "--threads", "1"},
       "out.spw"},
      {"a screen's PNG picture",
       {"--size", "800", "--real", "48", "--kernel", "scalar", "--threads", "1"},
       "out.png"},
  };
  const std::string old = "the old picture, which must survive\n";
  for (const int signal : {SIGINT, SIGTERM}) {
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + (signal == SIGINT ? ", SIGINT" : ", SIGTERM");
      TempDir dir;
      dir.write(c.output, old);
      Args args = {"render"};
      args.insert(args.end(), kSlowPicture.begin(), kSlowPicture.end());
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.insert(args.end(), {"-o", dir.file(c.output)});
      OnTerminal tool(args);
      ASSERT_TRUE(tool.started());
      // The first progress line: the computation is under way.
      ASSERT_TRUE(tool.readUntil([](const std::string& text) {
        return text.find(" rows ") != std::string::npos;
      })) << name;
      ASSERT_EQ(::kill(tool.pid(), signal), 0);
      const std::string shown = tool.readAll();
      const int status = tool.status();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << name << ": status " << status;
      EXPECT_NE(
          shown.find("spwtool render: interrupted; nothing was written to '" + dir.file(c.output) + "'"),
          std::string::npos)
          << name << ": " << shown;
      EXPECT_TRUE(dir.read(c.output) == old) << name;
      EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{c.output}) << name;
    }
  }
}

}  // namespace
}  // namespace spw
