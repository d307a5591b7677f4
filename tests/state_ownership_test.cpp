// What the program once kept for the whole process belongs to its owners
// now: each backend its own DOS drives, and an early end unwinds to the
// caller of runProgram instead of ending the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/headless/headless_system.h"
#include "program/program.h"
#include "tests/support/temp_dir.h"
#include "ui/early_end.h"
#include "ui/graphics_screen.h"

namespace spw {
namespace {

class NoDisplaySystem : public HeadlessSystem {
 public:
  bool installDriver(std::string& error) override {
    error = "no display";
    return false;
  }
};

TEST(StateOwnership, EachBackendHasItsOwnDrives) {
  testing::TempDir one, two;
  std::filesystem::create_directory(one.file("SUB"));
  HeadlessSystem first, second;
  first.drives().start({{'E', one.path()}});
  second.drives().start({{'E', two.path()}});
  ASSERT_EQ(first.drives().changeDirectory("E:\\SUB"), 0);
  std::string firstDirectory, secondDirectory;
  ASSERT_EQ(first.drives().currentDirectory('E', firstDirectory), 0);
  ASSERT_EQ(second.drives().currentDirectory('E', secondDirectory), 0);
  EXPECT_EQ(firstDirectory, "E:\\SUB");
  EXPECT_EQ(secondDirectory, "E:\\") << "the other backend's drive stays where it was";
  EXPECT_NE(second.drives().changeDirectory("E:\\SUB"), 0) << "its E: is another directory";
}

TEST(StateOwnership, AGraphicsFaultUnwindsWithItsCode) {
  NoDisplaySystem noDisplay;
  std::optional<int> code;
  try {
    initGraphics(noDisplay, 640, 1);
  } catch (const EarlyEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 1);
  HeadlessSystem system;
  code.reset();
  try {
    initGraphics(system, 640, 0);  // no such mode
  } catch (const EarlyEnd& end) {
    code = end.exitCode;
  }
  EXPECT_EQ(code, 1);
}

TEST(StateOwnership, AnEarlyEndReturnsFromRunProgram) {
  // Without a configuration file the program cannot start; it says so and
  // runProgram gives the code back to its caller, whose process goes on.
  testing::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  HeadlessSystem system;
  const int code = runProgram(system);
  std::filesystem::current_path(before);
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace spw
