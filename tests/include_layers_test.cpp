// The include check of the layers: the tree keeps them, and an include that
// runs up or sideways, or SDL outside its backend, fails the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace spw {
namespace {

using testing::runProcess;

testing::ProcessResult checkLayers(const std::string& tree) {
  return runProcess(CMAKE_PATH,
                    {"-DSOURCE_DIR=" + tree, "-P", std::string(SOURCE_DIR) + "/tools/include_layers.cmake"});
}

TEST(IncludeLayers, TheTreeKeepsItsLayers) {
  const auto result = checkLayers(SOURCE_DIR);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("every include keeps to the layers"), std::string::npos) << result.out;
}

TEST(IncludeLayers, APlantedIncludeAgainstTheLayersFails) {
  const struct {
    const char* source;
    const char* include;
    bool allowed;
  } cases[] = {
      {"engine/a.cpp", "\"ui/toolkit.h\"", false},             // upwards
      {"engine/b.h", "\"program/current_picture.h\"", false},  // a header too
      {"platform/c.cpp", "\"engine/picture.h\"", false},       // the bottom uses nothing
      {"files/d.cpp", "\"print/raster_output.h\"", false},     // beside
      {"ui/e.cpp", "\"program/menus.h\"", false},              // the toolkit below the program
      {"ui/f.cpp", "\"tests/support/temp_dir.h\"", false},     // no library uses the tests
      {"print/g.cpp", "<SDL.h>", false},                       // SDL outside its backend
      {"program/sub/h.cpp", "\"ui/toolkit.h\"", true},         // down, from a subfolder
      {"config/i.cpp", "\"print/printer_settings.h\"", true},  // the reader fills the printer settings
      {"platform/sdl/j.cpp", "<SDL.h>", true},                 // the backend
      {"engine/k.cpp", "\"engine/real.h\"", true},             // its own folder
      {"engine/l.cpp", "<hwy/highway.h>", true},               // a host library
  };
  for (const auto& c : cases) {
    testing::TempDir tree;
    const std::filesystem::path source = std::filesystem::path(tree.path()) / c.source;
    std::filesystem::create_directories(source.parent_path());
    tree.write(c.source, std::string("// planted\n#include ") + c.include + "\n");
    const auto result = checkLayers(tree.path());
    const std::string fault = std::string(c.source) + " includes ";
    if (c.allowed) {
      EXPECT_EQ(result.exitCode, 0) << c.source << "\n" << result.err;
      EXPECT_EQ(result.err.find(fault), std::string::npos) << c.source;
    } else {
      EXPECT_NE(result.exitCode, 0) << c.source;
      EXPECT_NE(result.err.find(fault), std::string::npos) << c.source << "\n" << result.err;
    }
  }
}

}  // namespace
}  // namespace spw
