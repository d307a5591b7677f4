// The toolkit's input helpers: beep, number-text rules, the keyboard buffer,
// the cursor wait and the double click.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::colourGrid;
using testing::paintAll;

TEST(NumberText, Trimming) {
  // Zeros and blanks at the end go, but one digit stays after the point, so 3.0000000000 becomes
  // 3.0. Text without a point is left alone, even the blank in "120 ". "3.    " gains a 0, while
  // "5." with nothing after its point does not.
  const std::pair<std::string, std::string> cases[] = {
      {"1.2500000000", "1.25"},
      {"3.0000000000", "3.0"},
      {"0.0000000000", "0.0"},
      {"-0.0500000000", "-0.05"},
      {"2.5   ", "2.5"},
      {"3.    ", "3.0"},
      {"  7.10", "  7.1"},
      {"5.", "5."},
      {"100", "100"},
      {"120 ", "120 "},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    trimNumberText(text);
    EXPECT_EQ(text, out) << '"' << in << '"';
  }
}

TEST(NumberText, BadWordTexts) {
  // Blanks are allowed only in front of the digits. A field of five blanks passes this check too,
  // while an empty text is bad.
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},    {"5", false},     {"  5", false},   {"5 ", true},     {"1 2", true},
      {" 1 ", true}, {"12345", false}, {"65535", false}, {"     ", false},
  };
  for (const auto& [text, bad] : cases) EXPECT_EQ(isBadWordText(text), bad) << '"' << text << '"';
}

class ToolkitInput : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.ui.insertMode = true;
    paintAll(system_.ui.screen(), 3);
  }
  testing::ScriptedSystem system_;
};

TEST_F(ToolkitInput, ErrorBeep) {
  // The clock is moved first so that the tone's start, 123, and its end 20 ms later cannot be
  // mistaken for fixed times.
  system_.delayMs(123);
  errorBeep(system_.ui);
  const std::vector<ToneEvent> expected{{123, 800}, {143, 0}};
  EXPECT_EQ(system_.tones(), expected);
}

TEST_F(ToolkitInput, StuffedKeysReplaceWhatWaits) {
  system_.keys().push({'q', 0x10});
  // The bytes are pairs of character and scan code, and the length is given because a pair may
  // contain a zero byte. The literal is split because \x01D would be read as one longer hex
  // escape.
  stuffKeys(system_.ui, std::string_view("\x1b\x01"
                                         "D\x20",
                                         4));
  EXPECT_EQ(system_.keys().read(), 27);
  EXPECT_EQ(system_.keys().read(), 'D');
  EXPECT_FALSE(system_.keys().keyWaiting());
  stuffKeys(system_.ui, std::string_view("\0\x48"
                                         " ",
                                         3));  // Up, and an odd byte that is no key
  // An extended key is read in two steps, first 0 and then its scan code.
  EXPECT_EQ(system_.keys().read(), 0);
  EXPECT_EQ(system_.keys().read(), 0x48);
  EXPECT_FALSE(system_.keys().keyWaiting());
}

TEST_F(ToolkitInput, WaitKeyUpperCasesLettersAndUmlauts) {
  // The accented letters need a table and not a fixed distance: 0x84 to 0x8E is 10, 0x94 to 0x99
  // is 5. 0x82 comes back unchanged.
  const std::pair<uint8_t, uint8_t> cases[] = {{'a', 'A'},   {'z', 'Z'},   {'M', 'M'},   {'1', '1'},
                                               {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x82},
                                               {0x8E, 0x8E}, {13, 13}};
  for (const auto& [typed, result] : cases) {
    system_.keys().push({typed, 0});
    EXPECT_EQ(waitKeyWithCursor(system_.ui, 100, 100), result) << int{typed};
  }
}

TEST_F(ToolkitInput, WaitKeyLeavesTheScanCodeOfAnExtendedKey) {
  system_.keys().push({0, 0x48});
  EXPECT_EQ(waitKeyWithCursor(system_.ui, 100, 100), 0);
  // The caller has to read the scan code itself, or the next read will return it as if it were a
  // key.
  EXPECT_EQ(system_.keys().read(), 0x48);
}

TEST_F(ToolkitInput, WaitKeyEndsOnAButton) {
  system_.thenPress(300, 300);
  // A button gives the same 0 as an extended key. The caller tells them apart by the pointer's
  // buttons and by whether a scan code is waiting.
  EXPECT_EQ(waitKeyWithCursor(system_.ui, 100, 100), 0);
  EXPECT_EQ(system_.ui.mousePointer.buttons, 1);
  EXPECT_FALSE(system_.keys().keyWaiting());
}

TEST_F(ToolkitInput, CursorBlinksBlackOrRed) {
  // Two lines from x - 1 to x + 8 at y + 7 and y + 8: here 49..58, rows 57, 58.
  auto cursorAt = [&](int ms, bool insert) {
    // The background is 7 and not the field colour, so that a cursor erased in 3 can be seen.
    paintAll(system_.ui.screen(), 7);
    // Waits until an absolute time of the clock, so the calls must use rising times.
    system_.delayMs(ms - static_cast<int>(system_.millis()));
    system_.ui.insertMode = insert;
    // The key is already waiting, so the call returns by itself with the cursor as drawn for that
    // moment.
    system_.keys().push({'x', 0});
    waitKeyWithCursor(system_.ui, 50, 50);
    return colourGrid(system_.ui.screen(), 48, 56, 12, 4);
  };
  EXPECT_EQ(cursorAt(600, true),
            "777777777777\n"
            "700000000007\n"
            "700000000007\n"
            "777777777777\n");
  EXPECT_EQ(cursorAt(1510, false),
            "777777777777\n"
            "7bbbbbbbbbb7\n"
            "7bbbbbbbbbb7\n"
            "777777777777\n");
  // Hundredths 0 to 50: the cursor is erased in the field colour.
  EXPECT_EQ(cursorAt(2500, true),
            "777777777777\n"
            "733333333337\n"
            "733333333337\n"
            "777777777777\n");
  // Both times are at hundredth 0 of a second, where the cursor is erased, so the mode must make
  // no difference.
  const std::string overwrite = cursorAt(3000, false);
  EXPECT_EQ(overwrite, cursorAt(4000, true));
}

// Mouse events at fixed times of the virtual clock, for the double click.
class DoubleClick : public ::testing::Test {
 protected:
  struct Event {
    uint64_t atMs;
    int y;
    int left;  // 1 down, 0 up, -1 unchanged
  };
  // Starts at the given milliseconds within a second of the clock; event
  // times count from there.
  bool run(uint64_t startInSecond, std::vector<Event> events) {
    // Rounds up to the next full second: at 1300 ms with 950 asked for, the start is 2950. Several
    // runs in one test thus do not depend on how long the earlier ones took.
    const uint64_t start = (system_.millis() / 1000 + 1) * 1000 + startInSecond;
    system_.delayMs(static_cast<int>(start - system_.millis()));
    system_.moveMouse(100, 100);
    system_.setMouseButton(0, true);
    pollPointer(system_.ui);  // the first press, as the list saw it
    size_t next = 0;
    system_.setPumpHook([&, events, start](HeadlessSystem& s, uint64_t) {
      // One step of the clock may pass several events, so all that are due are played, in list
      // order.
      while (next < events.size() && start + events[next].atMs <= s.millis()) {
        const Event& e = events[next++];
        s.moveMouse(100, e.y);
        if (e.left >= 0) s.setMouseButton(0, e.left == 1);
      }
    });
    const bool result = isDoubleClick(system_.ui);
    // The hook holds references to locals of this call, so it must be removed before they go.
    system_.setPumpHook(nullptr);
    return result;
  }
  testing::ScriptedSystem system_;
};

TEST_F(DoubleClick, SecondPressWithinEighteenHundredths) {
  // From the release at 100 to the press at 280 is 180 ms, or 18 hundredths, the longest gap that
  // still counts.
  EXPECT_TRUE(run(0, {{100, 100, 0}, {280, 100, 1}}));
}

TEST_F(DoubleClick, SecondPressAfterNineteenHundredthsIsNone) {
  EXPECT_FALSE(run(0, {{100, 100, 0}, {290, 100, 1}}));
}

TEST_F(DoubleClick, FirstPressHeldTooLong) {
  // The same limit applies to how long the first press is held: 180 ms passes and 190 does not.
  EXPECT_TRUE(run(0, {{180, 100, 0}, {200, 100, 1}}));
  EXPECT_FALSE(run(0, {{190, 100, 0}, {200, 100, 1}}));
}

TEST_F(DoubleClick, MovingMoreThanSevenPixelsCancels) {
  // Row 107 is 7 from the start and allowed; 108 and 92 are 8 away, one in each direction.
  EXPECT_TRUE(run(0, {{50, 100, 0}, {60, 107, -1}, {100, 107, 1}}));
  EXPECT_FALSE(run(0, {{50, 100, 0}, {60, 108, -1}, {100, 108, 1}}));
  EXPECT_FALSE(run(0, {{50, 100, 0}, {60, 92, -1}, {100, 92, 1}}));
  EXPECT_FALSE(run(0, {{30, 109, -1}, {50, 109, 0}, {100, 109, 1}})) << "moved while still down";
}

TEST_F(DoubleClick, TimeCountsAcrossAFullSecond) {
  // Started at hundredths 95: the release at 14 is 19 hundredths later.
  EXPECT_FALSE(run(950, {{190, 100, 0}, {200, 100, 1}}));
}

TEST_F(DoubleClick, QuickClicksAcrossAFullSecond) {
  // The release comes at 1030 ms, hundredth 3, which is 8 after 95 only if the change of second is
  // counted in.
  EXPECT_TRUE(run(950, {{80, 100, 0}, {170, 100, 1}}));
}

}  // namespace
}  // namespace spw
