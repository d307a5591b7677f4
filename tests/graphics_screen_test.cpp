#include "ui/graphics_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/attached_system.h"
#include "ui/early_end.h"

namespace spw {
namespace {

TEST(GraphicsScreen, StartsEachWidthWithItsSize) {
  testing::AttachedSystem system;
  const struct { int width, maxX, maxY; } modes[] = {{640, 639, 479}, {800, 799, 599}, {1024, 1023, 767}};
  initGraphics(system, 800, 1);
  EXPECT_EQ(system.ui.screen().maxX(), 799);
  EXPECT_EQ(system.ui.screen().maxY(), 599);
  for (const auto& mode : modes) {
    reinitGraphics(system, mode.width, 43);
    EXPECT_EQ(system.ui.screen().maxX(), mode.maxX);
    EXPECT_EQ(system.ui.screen().maxY(), mode.maxY);
    EXPECT_TRUE(system.graphicsOn());
  }
}

// Without a display the program cannot start its screen.
class NoDisplaySystem : public HeadlessSystem {
 public:
  bool installDriver(std::string& error) override {
    error = "no display";
    return false;
  }
};

// Runs in the death-test child; the console messages go to standard output,
// which is joined to standard error there so the test can read them.
void startWith(System& system, int width, int mode, bool restart) {
  std::fflush(stdout);
  dup2(2, 1);
  // As the program's caller: an early end leaves with its code.
  try {
    if (restart)
      reinitGraphics(system, width, mode);
    else
      initGraphics(system, width, mode);
  } catch (const EarlyEnd& end) {
    std::exit(end.exitCode);
  }
}

TEST(GraphicsScreenDeathTest, FaultsEndTheProgramWithCode1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HeadlessSystem system;
  NoDisplaySystem noDisplay;
  EXPECT_EXIT(startWith(noDisplay, 640, 1, false), ::testing::ExitedWithCode(1),
              "^Fehler beim Installieren des BGI-Treibers VGA256c\\.\n$");
  EXPECT_EXIT(startWith(system, 640, 0, false), ::testing::ExitedWithCode(1),
              "^Fehler im Graphiksystem: .+\n$");
  EXPECT_EXIT(startWith(system, 800, 44, true), ::testing::ExitedWithCode(1),
              "^Fehler im Graphiksystem: .+\n$");
  EXPECT_EXIT(startWith(system, 700, 5, true), ::testing::ExitedWithCode(1),
              "^Fehler im Graphiksystem: .+\n$");
}

}  // namespace
}  // namespace spw
