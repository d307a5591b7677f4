// The dialogs' shared skeleton: the hot-spot table a click is looked up in
// and the loop that hands keys and clicks to a dialog's steps.
#include "ui/dialog_skeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/support/scripted_system.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit_state.h"

namespace spw {
namespace {

TEST(HotSpots, ClickGivesTheKeyOfTheSpotUnderIt) {
  const Rect box{100, 50, 300, 250};
  const HotSpot spots[] = {
      {{110, 60, 290, 80}, 's'},
      {{110, 90, 290, 110}, 'u', false},  // not enabled: passed over
      {{110, 70, 150, 100}, 'd'},         // lies over the end of 's'
      {{120, 200, 180, 230}, kKeyEnter},
  };
  struct Case {
    int x, y;
    uint8_t key;
  };
  const Case cases[] = {
      {99, 100, kKeyEscape}, {301, 100, kKeyEscape}, {200, 49, kKeyEscape}, {200, 251, kKeyEscape},
      {100, 50, 0},          {300, 250, 0},          {110, 60, 's'},        {290, 80, 's'},
      {109, 60, 0},          {200, 81, 0},           {200, 100, 0},         {120, 75, 'd'},
      {150, 100, 'd'},       {151, 75, 's'},         {120, 200, kKeyEnter}, {180, 230, kKeyEnter},
      {181, 230, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(hotSpotKey(box, spots, c.x, c.y), c.key) << c.x << ", " << c.y;
}

// Steps that note what the loop asks of them: Tab enters a field 'q';
// 'q' and 'z' ask for one more key; 'H' is Hilfe, 'X' the end of the
// program; every other key comes back as it came.
class NotingSteps : public DialogSteps {
 public:
  explicit NotingSteps(const MousePointer& pointer) : pointer_(pointer) {}
  bool actsDirectly(uint8_t key) const override { return key == kKeyTab; }
  uint8_t keyboardCommand(uint8_t key) override {
    log += "k" + std::string(1, static_cast<char>(key ? key : '0'));
    if (key == 'H') return 'h';
    if (key == 'X') return 'x';
    return key == kKeyTab ? 'q' : key;
  }
  uint8_t clickCommand() const override {
    clicks++;
    return pointer_.x < 100 ? kKeyEnter : 'q';
  }
  uint8_t dispatch(uint8_t key) override {
    log += "d" + std::string(1, static_cast<char>(key ? key : '0'));
    return key == 'q' || key == 'z' ? 0 : key;
  }
  std::span<const KeyAlias> aliases() const override {
    static constexpr KeyAlias kAliases[] = {{'A', kKeyEscape}, {'O', kKeyEnter}};
    return kAliases;
  }
  std::string log;
  mutable int clicks = 0;

 private:
  const MousePointer& pointer_;
};

class DialogLoop : public ::testing::Test {
 protected:
  testing::ScriptedSystem system_;
  NotingSteps steps_{system_.ui.mousePointer};
};

TEST_F(DialogLoop, EndsOnTheAliasOfAbbruch) {
  system_.thenKey('a');
  EXPECT_EQ(runDialogLoop(system_.ui, steps_), kKeyEscape);
  // The first field is entered without a key; 'a' is read upper-cased.
  EXPECT_EQ(steps_.log, std::string("k\tdqkAd\x1b"));
}

TEST_F(DialogLoop, EndsOnTheAliasOfOkAndOnHelp) {
  system_.thenKey('o');
  EXPECT_EQ(runDialogLoop(system_.ui, steps_), kKeyEnter);
  system_.thenKey('h');
  EXPECT_EQ(runDialogLoop(system_.ui, steps_), 'h');
  EXPECT_EQ(steps_.log, std::string("k\tdqkOd\rk\tdqkHdh"));
}

TEST_F(DialogLoop, AltXEndsTheProgram) {
  system_.thenKey('x');
  runDialogLoop(system_.ui, steps_);
  EXPECT_TRUE(system_.ui.exitRequested);
}

// A dialog whose 'x' is one of its fields, and whose 'q' field takes 'Z' as 'z'.
class FieldXSteps : public NotingSteps {
 public:
  using NotingSteps::NotingSteps;
  bool xEndsProgram() const override { return false; }
  bool rightButtonEndsStep() const override { return false; }
  uint8_t fieldKey(uint8_t key) const override { return key == 'Z' ? 'z' : key; }
};

TEST_F(DialogLoop, ADialogCanKeepItsXAndSeeKeysAsItsFieldTakesThem) {
  FieldXSteps steps(system_.ui.mousePointer);
  system_.thenKey('x');
  system_.thenKey('z');
  system_.thenKey('a');
  EXPECT_EQ(runDialogLoop(system_.ui, steps), kKeyEscape);
  EXPECT_FALSE(system_.ui.exitRequested);
  EXPECT_EQ(steps.log, std::string("k\tdqkXdxkzdzkAd\x1b"));
}

// A dialog that waits its own way (the help viewer reads the wheel too).
class OwnWaitSteps : public NotingSteps {
 public:
  using NotingSteps::NotingSteps;
  uint8_t nextEvent(Toolkit&) override {
    log += "n";
    const uint8_t event = static_cast<uint8_t>(events.front());
    events.erase(0, 1);
    return event;
  }
  std::string events = "wA";
};

TEST_F(DialogLoop, ADialogMayWaitForItsEventsItsOwnWay) {
  OwnWaitSteps steps(system_.ui.mousePointer);
  EXPECT_EQ(runDialogLoop(system_.ui, steps), kKeyEscape);
  EXPECT_EQ(steps.log, std::string("k\tdqnkwdwnkAd\x1b"));
  EXPECT_TRUE(steps.events.empty());
}

TEST_F(DialogLoop, ALeftClickGoesToTheHotSpots) {
  system_.thenClick(50, 50);
  EXPECT_EQ(runDialogLoop(system_.ui, steps_), kKeyEnter);
  EXPECT_EQ(steps_.clicks, 1);
  EXPECT_EQ(steps_.log, std::string("k\tdqd\r"));
}

TEST_F(DialogLoop, TheRightButtonCancels) {
  system_.thenPress(300, 50, 1);
  EXPECT_EQ(runDialogLoop(system_.ui, steps_), kKeyEscape);
  EXPECT_EQ(steps_.clicks, 0);
  EXPECT_EQ(steps_.log, std::string("k\tdqd\x1b"));
}

TEST_F(DialogLoop, TheBoxOpensWithItsRuleAndClosesToTheScreenBelow) {
  const Rect box{100, 100, 300, 200};
  testing::paintAll(system_.ui.screen(), 7);
  openDialogBox(system_.ui, box, "Titel");
  const int x = 150;
  const uint8_t column[] = {system_.ui.screen().getPixel(x, 129), system_.ui.screen().getPixel(x, 130),
                            system_.ui.screen().getPixel(x, 131), system_.ui.screen().getPixel(x, 132),
                            system_.ui.screen().getPixel(x, 133), system_.ui.screen().getPixel(x, 134)};
  const uint8_t rule[] = {3, 1, 1, 5, 5, 3};
  EXPECT_TRUE(std::equal(std::begin(column), std::end(column), std::begin(rule)));
  EXPECT_EQ(system_.ui.screen().getPixel(99, 150), 7);
  closeDialog(system_.ui, box, ButtonRow{}, 'h', [] {});
  EXPECT_EQ(system_.ui.screen().getPixel(x, 130), 7);
  EXPECT_EQ(system_.ui.screen().getPixel(box.left, box.top), 7);
}

// Closing takes the values on OK only, notes Abbruch as cancelled, and puts
// back the screen below the box in every case.
TEST_F(DialogLoop, ClosingTakesTheValuesOnOkAndPutsTheScreenBack) {
  const Rect box{100, 100, 300, 200};
  const ButtonRow row{150, 180, 200, 180, 250, 180};
  const struct {
    uint8_t key;
    bool taken;
    DialogEnd end;
  } cases[] = {{kKeyEnter, true, DialogEnd::Ok},
               {kKeyEscape, false, DialogEnd::Cancel},
               {'h', false, DialogEnd::Help}};
  for (const auto& c : cases) {
    system_.ui.exitRequested = false;
    testing::paintAll(system_.ui.screen(), 3);
    saveAreaInThirds(system_.ui, box);
    drawPanel(system_.ui, box, 7, 15, 0);
    bool taken = false;
    EXPECT_EQ(closeDialog(system_.ui, box, row, c.key, [&taken] { taken = true; }), c.end) << int(c.key);
    EXPECT_EQ(taken, c.taken) << int(c.key);
    EXPECT_EQ(system_.ui.screen().getPixel(box.left, box.top), 3) << int(c.key);
    EXPECT_EQ(system_.ui.screen().getPixel(200, 180), 3) << int(c.key);
  }
}

}  // namespace
}  // namespace spw
