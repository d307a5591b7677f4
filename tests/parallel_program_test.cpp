// Both programs stopped by a key during a computation and continued, with
// one thread, two and every core: the same state, the same screens.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

class ParallelProgram : public testing::ProgramRun {};

TEST_F(ParallelProgram, AStoppedPictureIsTheSameOnEveryThreadCount) {
  // The first preset at 800x600 is symmetric: rows 0..299 and their mirrors.
  const std::string script =
      "interrupt 100 Space\nkey B\nkey A\ndump stopped.txt\nshot stopped.png\n"
      "key B\nkey B\ndump done.txt\nshot done.png\n";
  for (const char* program : {SPWDRIVE87_PATH, SPWDRIVE_PATH}) {
    std::map<std::string, std::string> plainStopped, plainDone;
    IndexedImage plainStoppedShot, plainDoneShot;
    // The unset variable means every core.
    for (const char* threads : {"SPW_THREADS=1", "SPW_THREADS=2", "SPW_THREADS"}) {
      SCOPED_TRACE(std::string(program) + " " + threads);
      drive(script, program, {}, {threads});
      auto stopped = dump("stopped.txt"), done = dump("done.txt");
      // The short name of the test's directory moves as other tests come and
      // go in the same temporary directory.
      stopped.erase("currentDirectory");
      done.erase("currentDirectory");
      IndexedImage stoppedShot = shot("stopped.png"), doneShot = shot("done.png");
      EXPECT_EQ(stopped["nextLine"], "101");
      EXPECT_EQ(done["nextLine"], "0");
      EXPECT_EQ(count(stoppedShot, 0, 101, 799, 498, 0), 800 * 398) << "nothing computed ahead is shown";
      if (threads == std::string("SPW_THREADS=1")) {
        plainStopped = stopped, plainDone = done;
        plainStoppedShot = stoppedShot, plainDoneShot = doneShot;
        continue;
      }
      EXPECT_EQ(stopped, plainStopped);
      EXPECT_EQ(done, plainDone);
      EXPECT_TRUE(stoppedShot.pixels == plainStoppedShot.pixels);
      EXPECT_TRUE(doneShot.pixels == plainDoneShot.pixels);
    }
  }
}

}  // namespace
}  // namespace spw
