// The real program in a real window: an X server of its own (Xvfb), with
// or without a window manager, real key and mouse events from xdotool and
// screenshots of the X screen. What only a window shows: the CPU an idle
// program takes, a quick click, F11 and the window's size.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/sdl/x11_errors.h"
#include "png/png_image.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

// Last: Xlib's macros (None, Bool, Status) must not meet the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace spw {
namespace {

using namespace std::chrono_literals;
using testing::findTool;
using testing::runProcess;
using testing::TempDir;

// A program started in the background; stopped by its id at the latest when
// this goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  // environment as for runProcess: "NAME=value" sets, a bare name removes.
  // An output file of "" leaves stdout and stderr as they are.
  bool start(const std::vector<std::string>& argv, const std::string& directory,
             const std::vector<std::string>& environment, const std::string& output = "") {
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      if (!output.empty() && (!freopen(output.c_str(), "w", stdout) || !freopen(output.c_str(), "a", stderr)))
        _exit(127);
      if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(127);
      spw::testing::applyEnvironment(environment);
      execv(args[0], args.data());
      _exit(127);
    }
    return pid_ > 0;
  }
  pid_t pid() const { return pid_; }
  bool running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == 0) return true;
    exitCode_ = got == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return false;
  }
  // The exit code once the program ended by itself within the time, else -2.
  int waitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running()) {
      if (std::chrono::steady_clock::now() > end) return -2;
      std::this_thread::sleep_for(20ms);
    }
    return exitCode_;
  }
  void stop() {
    if (!running()) return;
    kill(pid_, SIGTERM);
    if (waitForExit(3s) == -2) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// Polls until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(100ms);
  }
}

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.w << "x" << r.h << " at " << r.x << "," << r.y;
}

// An RGB screenshot of the whole X screen.
struct Shot {
  int width = 0, height = 0;
  std::string rgb;
  bool lit(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return rgb[at] != 0 || rgb[at + 1] != 0 || rgb[at + 2] != 0;
  }
  // The smallest rectangle holding every pixel that is not black, within
  // the area; w 0 when there is none.
  Rect litArea(const Rect& within) const {
    int left = within.x + within.w, top = within.y + within.h, right = -1, bottom = -1;
    for (int y = std::max(within.y, 0); y < std::min(within.y + within.h, height); ++y)
      for (int x = std::max(within.x, 0); x < std::min(within.x + within.w, width); ++x)
        if (lit(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
  }
  std::string part(const Rect& r) const {
    std::string bytes;
    if (r.x < 0 || r.y < 0 || r.x + r.w > width || r.y + r.h > height) return bytes;
    for (int y = r.y; y < r.y + r.h; ++y)
      bytes += rgb.substr((static_cast<size_t>(y) * width + r.x) * 3, static_cast<size_t>(r.w) * 3);
    return bytes;
  }
};

class WindowUnderX : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfbPath_ = findTool("Xvfb");
    xdotoolPath_ = findTool("xdotool");
    importPath_ = findTool("import");
    if (xvfbPath_.empty() || xdotoolPath_.empty() || importPath_.empty())
      GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick's import (tools/install-deps.sh installs them)";
  }

  // Starts an X server of its own on a display number it picks itself.
  void startX(const std::string& size, bool withWindowManager) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_TRUE(xvfb_.start({xvfbPath_, "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                             size + "x24", "-nolisten", "tcp", "-noreset"},
                            "", {}, dir_.file("xvfb.log")));
    close(pipeFds[1]);
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 10000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << dir_.read("xvfb.log");
    display_ = ":" + number;
    if (withWindowManager) {
      const std::string openbox = findTool("openbox");
      if (openbox.empty()) GTEST_SKIP() << "needs openbox (tools/install-deps.sh installs it)";
      // The window manager tells when it is ready by running a command.
      ASSERT_TRUE(wm_.start({openbox, "--startup", "touch " + dir_.file("wm-ready")}, dir_.path(),
                            xEnvironment(), dir_.file("openbox.log")));
      ASSERT_TRUE(eventually([&] { return dir_.exists("wm-ready"); })) << dir_.read("openbox.log");
    }
  }

  std::vector<std::string> xEnvironment() const {
    return {"DISPLAY=" + display_, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy",
            "XDG_CONFIG_HOME=" + dir_.file("config"), "XDG_CACHE_HOME=" + dir_.file("cache"),
            // The GL and X libraries' own allocations are none of ours.
            "ASAN_OPTIONS=detect_leaks=0"};
  }

  // Starts the program at the screen width and waits until its window shows
  // the start screen with the menu bar, and nothing moves any more.
  void startProgram(int width) {
    std::ifstream in(DEFAULT_CONFIG_PATH, std::ios::binary);
    std::string config((std::istreambuf_iterator<char>(in)), {});
    const size_t at = config.find("STARTAUFL=800");
    ASSERT_NE(at, std::string::npos);
    config.replace(at, 13, "STARTAUFL=" + std::to_string(width));
    dir_.write("SPIRWERK.CFG", config);
    ASSERT_TRUE(program_.start({SPIRWK87_PATH}, dir_.path(), xEnvironment(), dir_.file("program.log")));
    ASSERT_TRUE(eventually([&] {
      window_ = xdo({"search", "--onlyvisible", "--name", "^SPIRALWERK$"});
      window_ = window_.substr(0, window_.find('\n'));
      return !window_.empty() || !program_.running();
    })) << "no window";
    ASSERT_FALSE(window_.empty()) << dir_.read("program.log");
    // The menu bar is grey where the start screen has its colours.
    ASSERT_TRUE(eventually([&] {
      const Rect spot = onX({width / 2, 3, 1, 1}, width);
      const Shot s = shot();
      if (s.width == 0 || spot.x >= s.width || spot.y >= s.height) return false;
      const size_t at = (static_cast<size_t>(spot.y) * s.width + spot.x) * 3;
      return s.rgb[at] != 0 && s.rgb[at] == s.rgb[at + 1] && s.rgb[at] == s.rgb[at + 2];
    })) << "no menu bar";
    settle();
    focus();
  }

  std::string xdo(const std::vector<std::string>& args) {
    return runProcess(xdotoolPath_, args, "", {"DISPLAY=" + display_}).out;
  }
  void focus() {
    // Without a window manager nobody gives the window the keyboard.
    xdo({"windowfocus", "--sync", window_});
  }
  // A rectangle of the screen on the X screen, for a window that the screen
  // fills.
  Rect onX(const Rect& r, int screenWidth) {
    const Rect window = geometry();
    const auto scaled = [&](int v) { return v * window.w / screenWidth; };
    return {window.x + scaled(r.x), window.y + scaled(r.y), scaled(r.w), scaled(r.h)};
  }
  // Moves the mouse to a screen pixel of a window that the screen fills.
  void pointAt(int x, int y, int screenWidth) {
    const Rect window = geometry();
    xdo({"mousemove", "--window", window_, std::to_string(x * window.w / screenWidth),
         std::to_string(y * window.w / screenWidth)});
  }
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> args = {"key", "--delay", "60"};
    args.insert(args.end(), names.begin(), names.end());
    xdo(args);
  }

  Rect geometry() {
    std::istringstream lines(xdo({"getwindowgeometry", "--shell", window_}));
    Rect r;
    for (std::string line; std::getline(lines, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (name == "X") r.x = value;
      if (name == "Y") r.y = value;
      if (name == "WIDTH") r.w = value;
      if (name == "HEIGHT") r.h = value;
    }
    return r;
  }

  // The X screen, or only what the window shows.
  Shot shot(const std::string& window = "root") {
    Shot s;
    const testing::ProcessResult result =
        runProcess(importPath_, {"-window", window, "-depth", "8", "ppm:-"}, "", {"DISPLAY=" + display_});
    std::istringstream in(result.out);
    std::string magic;
    int maxValue = 0;
    in >> magic >> s.width >> s.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    s.rgb = result.out.substr(static_cast<size_t>(in.tellg()));
    if (s.rgb.size() != static_cast<size_t>(s.width) * s.height * 3) return {};
    return s;
  }
  // Waits until two screenshots in a row are the same.
  Shot settle(const std::string& window = "root") {
    Shot last = shot(window);
    eventually([&] {
      Shot next = shot(window);
      const bool same = next.rgb == last.rgb;
      last = std::move(next);
      return same;
    });
    return last;
  }

  // The share of one core the program used over the next seconds.
  double cpuShare(std::chrono::milliseconds span) {
    const auto ticks = [&] {
      std::ifstream in("/proc/" + std::to_string(program_.pid()) + "/stat");
      std::string text((std::istreambuf_iterator<char>(in)), {});
      // Fields after the name in parentheses: state is the 3rd, utime the
      // 14th and stime the 15th of the line.
      std::istringstream fields(text.substr(text.rfind(')') + 2));
      std::string field;
      long long total = 0;
      for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) total += std::atoll(field.c_str());
      return total;
    };
    const long long before = ticks();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(span);
    const long long after = ticks();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return static_cast<double>(after - before) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  }

  // Ends the program with Alt-X as a user would; it must go by itself.
  void endProgram() {
    focus();
    keys({"alt+x"});
    EXPECT_EQ(program_.waitForExit(15s), 0) << dir_.read("program.log");
  }

  TempDir dir_;
  std::string xvfbPath_, xdotoolPath_, importPath_;
  std::string display_;
  std::string window_;
  // Stopped in the reverse order: the program before the window manager
  // before the X server.
  Child xvfb_, wm_, program_;
};

constexpr double kIdleShare = 0.05;

// The screen's picture fills the rectangle: exactly from its left to its
// right edge, and from top to bottom but for the screen's own black first
// and last rows (a few pixels once scaled).
void expectFills(const Rect& lit, const Rect& expected) {
  EXPECT_EQ(lit.x, expected.x) << lit;
  EXPECT_EQ(lit.w, expected.w) << lit;
  EXPECT_GE(lit.y, expected.y) << lit;
  EXPECT_LE(lit.y, expected.y + 4) << lit;
  EXPECT_LE(lit.y + lit.h, expected.y + expected.h) << lit;
  EXPECT_GE(lit.y + lit.h, expected.y + expected.h - 4) << lit;
}

TEST_F(WindowUnderX, AWaitingProgramSleepsWithAHeldButtonAndWithABlinkingCursor) {
  startX("1600x1200", false);
  startProgram(800);
  // The menu bar closed, the left button held on the empty start screen.
  const Rect menuBar = onX({0, 0, 800, 20}, 800);
  const std::string withMenu = shot().part(menuBar);
  keys({"Escape"});
  ASSERT_TRUE(eventually([&] { return shot().part(menuBar) != withMenu; })) << "the menu bar stays";
  pointAt(400, 375, 800);
  xdo({"mousedown", "1"});
  std::this_thread::sleep_for(500ms);
  EXPECT_LT(cpuShare(3s), kIdleShare) << "with the left button held in the main loop";
  xdo({"mouseup", "1"});

  // The name field of the load dialog, its cursor blinking.
  const Rect nameField = onX({180, 150, 440, 40}, 800);
  const std::string before = shot().part(nameField);
  keys({"Escape", "d", "l"});
  ASSERT_TRUE(eventually([&] { return shot().part(nameField) != before; })) << "no file dialog";
  // From the file list, where the dialog starts, back to the name field.
  keys({"shift+Tab"});
  pointAt(750, 560, 800);
  std::this_thread::sleep_for(300ms);  // what the keys draw is drawn
  // It does blink: the field changes within a second.
  const std::string once = shot().part(nameField);
  ASSERT_TRUE(eventually([&] { return shot().part(nameField) != once; }, 3s)) << "no cursor in the field";
  EXPECT_LT(cpuShare(3s), kIdleShare) << "with the cursor blinking in a field";
  keys({"Escape"});
  endProgram();
}

TEST_F(WindowUnderX, AQuickClickOnAMenuTitleOpensTheMenu) {
  startX("1600x1200", false);
  startProgram(640);
  const Rect window = geometry();
  // "Datei" at (60, 12) of the screen; its menu opens below it.
  const int scale = window.w / 640;
  ASSERT_GE(scale, 1);
  const Rect menu{window.x + scale * 40, window.y + scale * 30, scale * 200, scale * 120};
  pointAt(60, 12, 640);
  const std::string before = settle().part(menu);
  // Press and release at once, both before the program reads the mouse.
  xdo({"click", "1"});
  EXPECT_TRUE(eventually([&] { return shot().part(menu) != before; }, 5s)) << "the click was lost";
  keys({"Escape", "Escape"});
  endProgram();
}

// In a child process on a connection of its own: an event sent to a window
// that is gone, or (with mapToo) then a request for that window that is
// not an event. Returns the child's exit code: 0 where it went on.
int sendToAGoneWindow(const std::string& display, bool mapToo) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    ignoreEventsSentToGoneWindows();
    Display* x = XOpenDisplay(nullptr);
    if (!x) _exit(3);
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
    if (mapToo) {
      XMapWindow(x, window);
      XSync(x, False);
    }
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowUnderX, AnEventForAWindowThatIsGoneIsDroppedAndOtherErrorsStillEndTheProgram) {
  startX("640x480", false);
  // SDL wakes its event wait by an event sent to the window, from whichever
  // thread adds an event, so one can come when the window has just gone at
  // the end; Xlib's own handler would end the program with 1 for it.
  EXPECT_EQ(sendToAGoneWindow(display_, false), 0);
  EXPECT_NE(sendToAGoneWindow(display_, true), 0);
}

TEST_F(WindowUnderX, TheWindowKeepsItsSizeAcrossTheResolutions) {
  startX("1600x1200", false);
  // Every start resolution opens the same window.
  for (int width : {640, 1024}) {
    startProgram(width);
    EXPECT_EQ(geometry().w, 1280) << width;
    EXPECT_EQ(geometry().h, 960) << width;
    program_.stop();
  }
  startProgram(800);
  EXPECT_EQ(geometry().w, 1280);
  EXPECT_EQ(geometry().h, 960);

  // A size the user chose stays through changes of resolution, and the
  // screen fills its largest 4:3 part.
  xdo({"windowsize", window_, "1000", "600"});
  ASSERT_TRUE(eventually([&] { return geometry().w == 1000 && geometry().h == 600; }));
  Shot last = settle();
  for (const char* choice : {"6", "1", "8"}) {
    SCOPED_TRACE(choice);
    keys({"a", choice});
    // The new start screen comes and settles.
    ASSERT_TRUE(eventually([&] { return shot().rgb != last.rgb; }));
    last = settle();
    const Rect window = geometry();
    EXPECT_EQ(window.w, 1000);
    EXPECT_EQ(window.h, 600);
    expectFills(settle(window_).litArea({0, 0, 1000, 600}), {100, 0, 800, 600});
  }
  endProgram();
}

TEST_F(WindowUnderX, F12WritesTheScreenAsAPictureAndTheProgramGoesOn) {
  startX("1600x1200", false);
  startProgram(640);
  std::filesystem::create_directories(dir_.file("shots"));
  std::filesystem::create_directories(dir_.file("config"));
  dir_.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + dir_.file("shots") + "\"\n");
  auto pictures = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("shots")))
      names.push_back(entry.path().filename().string());
    return names;
  };
  keys({"F12"});
  ASSERT_TRUE(eventually([&] { return pictures().size() == 1; }, 5s));
  const std::string name = pictures().front();
  EXPECT_EQ(name.rfind("spiralwerk-", 0), 0u) << name;
  IndexedImage image;
  std::string error;
  EXPECT_TRUE(readIndexedPng(dir_.file("shots/" + name), image, error)) << error;
  EXPECT_EQ(image.width, 640);
  EXPECT_EQ(image.height, 480);
  // The key went nowhere else: the program still ends at the first Alt-X.
  endProgram();
}

class FullScreen : public WindowUnderX, public ::testing::WithParamInterface<bool> {};

TEST_P(FullScreen, F11ShowsTheWholeScreenAtFourByThreeAndF11AgainBringsTheWindowBack) {
  // A wide display, so that full screen has black bars left and right.
  startX("1920x1080", GetParam());
  startProgram(800);
  const Rect windowed = geometry();
  const Rect inWindow{0, 0, windowed.w, windowed.h};
  expectFills(settle(window_).litArea(inWindow), inWindow);

  keys({"F11"});
  EXPECT_TRUE(eventually([&] { return geometry() == Rect{0, 0, 1920, 1080}; }, 5s)) << geometry();
  // The whole screen, menu bar to bottom line, as large as fits at 4:3.
  expectFills(settle().litArea({0, 0, 1920, 1080}), {240, 0, 1440, 1080});

  keys({"F11"});
  EXPECT_TRUE(eventually([&] { return geometry() == windowed; }, 5s)) << geometry();
  expectFills(settle(window_).litArea(inWindow), inWindow);
  endProgram();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, FullScreen, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

}  // namespace
}  // namespace spw
