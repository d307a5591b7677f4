// The build installed into a fresh temporary prefix, as `cmake --install`
// does it for a user.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace spw::testing {

class InstalledTree {
 public:
  InstalledTree() {
    const ProcessResult result = runProcess(CMAKE_PATH, {"--install", BUILD_DIR, "--prefix", prefix_.path()});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  const std::string& prefix() const { return prefix_.path(); }
  std::string path(const std::string& relative) const { return prefix_.file(relative); }

 private:
  TempDir prefix_;
};

}  // namespace spw::testing
