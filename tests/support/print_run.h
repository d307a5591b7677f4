// The real program printing by script: a configuration with a printer and
// the devices of its ports in the test's directory, the picture computed by
// the program, and the tool's print of the same picture to compare with.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage437.h"
#include "tests/support/program_run.h"

namespace spw::testing {

class PrintRun : public ProgramRun {
 protected:
  struct Setup {
    int width = 640;
    std::string printer = "Epson9";
    int port = 3;
    std::vector<std::string> lines;  // further settings, UTF-8
  };

  // Writes SPIRWERK.CFG: the default file with the setup's values.
  void configure(const Setup& setup) {
    std::ifstream in(DEFAULT_CONFIG_PATH, std::ios::binary);
    std::string config = cp437ToUtf8(std::string((std::istreambuf_iterator<char>(in)), {}));
    auto set = [&config](const std::string& key, const std::string& value) {
      const size_t at = config.find("\n" + key + "=");
      ASSERT_NE(at, std::string::npos) << key;
      const size_t end = config.find("\r\n", at + 1);
      config.replace(at + 1, end - at - 1, key + "=" + value);
    };
    set("STARTAUFL", std::to_string(setup.width));
    set("*Drucker", setup.printer);
    set("*Anschluss", std::to_string(setup.port));
    for (const std::string& line : setup.lines) config += line + "\r\n";
    dir_.write("SPIRWERK.CFG", utf8ToCp437(config));
    width_ = setup.width;
  }

  // The keys that compute the apple man and open the print dialog.
  static std::string computeAndOpenPrintDialog() {
    return "mouse 1000 1000\nkey B\nkey A\nkey Esc\nkey D\nkey D\n";
  }

  // The tool's print of the program's picture.
  std::string toolPrint(const std::vector<std::string>& options) {
    std::vector<std::string> render = {"render", "--preset",           "A", "--size", std::to_string(width_),
                                       "-o",     dir_.file("tool.spw")};
    EXPECT_EQ(runProcess(SPWTOOL_PATH, render).exitCode, 0);
    std::vector<std::string> print = {"print", dir_.file("tool.spw"), "-o", dir_.file("tool.prn")};
    print.insert(print.end(), options.begin(), options.end());
    const ProcessResult result = runProcess(SPWTOOL_PATH, print);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return dir_.read("tool.prn");
  }

  int width_ = 640;
};

}  // namespace spw::testing
