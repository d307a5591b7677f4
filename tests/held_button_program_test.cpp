// A left button held where nothing uses it: the loop that sees it must still
// wait for the next event, so that the release comes (and a window program
// does not spin). Every script ends only if the release was taken.
#include "tests/support/program_run.h"

namespace spw {
namespace {

class HeldButton : public testing::ProgramRun {};

TEST_F(HeldButton, AnUnusedHeldButtonIsWaitedOutAndTheRunGoesOn) {
  const struct {
    const char* where;
    const char* opening;  // script lines that lead there
    int x, y;
  } cases[] = {
      {"the main loop without a picture", "key Esc\n", 400, 300},
      {"the file dialog beside its parts", "key D\nkey L\n", 560, 250},
      {"the file dialog between its lists", "key D\nkey L\n", 343, 300},
      {"the menu bar between its titles", "", 600, 10},
  };
  const std::string timeoutTool = testing::findTool("timeout");
  ASSERT_FALSE(timeoutTool.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    std::filesystem::remove(dir_.file("after.txt"));
    const std::string script = std::string(c.opening) + "mouse " + std::to_string(c.x) + " " +
                               std::to_string(c.y) +
                               "\npress left\nwait 200\nrelease\nkey Esc\ndump after.txt\n";
    // A program that never takes the release never ends: the time limit
    // turns that into a failure.
    drive(script, timeoutTool.c_str(), {"20", SPWDRIVE87_PATH});
    EXPECT_NE(dump("after.txt")["clock"], "");
  }
}

}  // namespace
}  // namespace spw
