// The toolkit and the program keep their state in records, one per backend
// and per run: what one record's steps do stays on its own screen and in its
// own record.
#include <gtest/gtest.h>

#include <vector>

#include "engine/picture.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/program_state.h"
#include "tests/support/scripted_system.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::paintPattern;
using testing::screenPixels;

// A zero character with scan code 0x2D is how the PC BIOS reports Alt-X. The box test pushes it to
// close the box and ask for the program's end in one stroke.
constexpr KeyStroke kAltX{0, 0x2D};

class TwoBackends : public ::testing::Test {
 protected:
  // Both screens get a pattern rather than a blank ground, so a box or pointer that fails to put
  // back what it covered shows up as a difference.
  void SetUp() override {
    for (testing::ScriptedSystem* s : {&first_, &second_}) {
      paintPattern(s->screen());
      s->moveMouse(630, 470);
    }
    secondBefore_ = screenPixels(second_.screen());
  }

  testing::ScriptedSystem first_, second_;
  std::vector<uint8_t> secondBefore_;
};

TEST_F(TwoBackends, ABoxAndItsEndRequestStayWithItsOwnToolkit) {
  const std::vector<uint8_t> firstBefore = screenPixels(first_.screen());
  std::vector<uint8_t> firstDuring, secondDuring;
  // The step is queued first because askOkCancel does not return while its box is open. Running
  // inside that call, it captures both screens with the box up, then pushes the key that ends it.
  first_.then([&](testing::ScriptedSystem& s) {
    firstDuring = screenPixels(s.screen());
    secondDuring = screenPixels(second_.screen());
    s.keys().push(kAltX);
  });
  // Alt-X ends the box with the answer of Escape; the wish to leave is passed on separately, in
  // exitRequested.
  EXPECT_EQ(askOkCancel(first_.ui, {100, 100, 540, 300}, "Hinweis", "eins", "zwei"), kKeyEscape);
  EXPECT_NE(firstDuring, firstBefore) << "the box is on its own screen";
  EXPECT_EQ(secondDuring, secondBefore_) << "and not on the other";
  EXPECT_TRUE(first_.ui.exitRequested);
  EXPECT_FALSE(second_.ui.exitRequested);
  EXPECT_EQ(screenPixels(first_.screen()), firstBefore) << "the box put back what lay below it";
}

TEST_F(TwoBackends, EachToolkitDrawsItsOwnPointer) {
  ASSERT_TRUE(first_.ui.mousePointer.present);
  const std::vector<uint8_t> firstBefore = screenPixels(first_.screen());
  showPointer(first_.ui);
  EXPECT_TRUE(first_.ui.mousePointer.shown);
  EXPECT_NE(screenPixels(first_.screen()), firstBefore) << "the arrow is drawn on its own screen";
  EXPECT_FALSE(second_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(second_.screen()), secondBefore_);
  hidePointer(second_.ui);  // not shown there: nothing to put back
  // Hiding on the second toolkit must not clear the first one's flag.
  EXPECT_TRUE(first_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(second_.screen()), secondBefore_);
}

TEST_F(TwoBackends, EachProgramStateKeepsItsOwnPicture) {
  ProgramState first(first_.ui), second(second_.ui);
  // The 9 is a marker: setPreset turns the first state's topic into 1, so a topic shared by both
  // would lose its 9 in the second as well.
  first.helpTopic = 9;
  second.helpTopic = 9;
  const Command asked = setPreset(first, *findPreset('S'));
  EXPECT_EQ(first.pictureParams.depth, 300);
  EXPECT_EQ(first.helpTopic, 1);
  EXPECT_EQ(asked, Command::Compute);
  const PictureParams untouched = defaultPictureParams<Real>();
  EXPECT_EQ(second.pictureParams.depth, untouched.depth);
  EXPECT_EQ(second.pictureParams.x1, untouched.x1);
  EXPECT_EQ(second.helpTopic, 9);
  EXPECT_EQ(requested(second), Command::None);
}

}  // namespace
}  // namespace spw
