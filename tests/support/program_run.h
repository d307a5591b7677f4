// The real program driven by a script in a fresh directory with the default
// configuration: what the tests of menus and dialogs share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "tests/support/temp_dir.h"

namespace spw::testing {

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::copy_file(DEFAULT_CONFIG_PATH, dir_.file("SPIRWERK.CFG")); }

  // Runs the script to its end; the program must end normally. environment
  // as for runProcess.
  ProcessResult drive(const std::string& script, const char* program = SPWDRIVE87_PATH,
                      std::vector<std::string> options = {},
                      const std::vector<std::string>& environment = {}) {
    dir_.write("script.txt", script);
    options.push_back("script.txt");
    auto result = runProcess(program, options, dir_.path(), environment);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result;
  }
  // The "name: value" lines of a dump.
  std::map<std::string, std::string> dump(const std::string& file) {
    std::map<std::string, std::string> values;
    std::string text = dir_.read(file);
    for (size_t start = 0; start < text.size();) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end - start);
      size_t colon = line.find(": ");
      if (colon != std::string::npos) values[line.substr(0, colon)] = line.substr(colon + 2);
      start = end == std::string::npos ? text.size() : end + 1;
    }
    return values;
  }
  IndexedImage shot(const std::string& file) {
    IndexedImage image;
    std::string error;
    EXPECT_TRUE(readIndexedPng(dir_.file(file), image, error)) << error;
    return image;
  }
  // The same picture computed by the tool.
  IndexedImage toolPicture(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"render"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"-o", dir_.file("tool.png")});
    EXPECT_EQ(runProcess(SPWTOOL_PATH, all).exitCode, 0);
    return shot("tool.png");
  }
  // How many pixels of a rectangle of a shot have the colour.
  static int count(const IndexedImage& image, int x1, int y1, int x2, int y2, uint8_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += image.pixels[static_cast<size_t>(y) * image.width + x] == colour;
    return n;
  }

  // How often the program gave its error beep.
  static int beeps(const std::string& out) {
    int n = 0;
    for (size_t at = out.find("tone 800 "); at != std::string::npos; at = out.find("tone 800 ", at + 1)) ++n;
    return n;
  }

  TempDir dir_;
};

}  // namespace spw::testing
