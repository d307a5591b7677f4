// The help window as a user meets it: pages shown by keys and clicks, the
// history, refused actions that beep, and the screen put back.
#include "program/help_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/app_config.h"
#include "program/current_picture.h"
#include "program/help_pages.h"
#include "tests/support/scripted_system.h"
#include "ui/mouse_pointer.h"

namespace spw {
namespace {

using testing::paintPattern;
using testing::screenPixels;

// At 640 x 480 the window spans (226, 4)-(630, 477).
constexpr int L = 226, T = 4, B = 477;
constexpr KeyStroke kTab{9, 0x0F}, kEnter{13, 0x1C}, kEsc{27, 0x01};

// Each test queues its whole script first and then calls runHelpViewer, which plays it, so the
// script has to end with something that closes the window.
class HelpViewerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.ui.appConfig = AppConfig{};
    paintPattern(system_.screen());
    system_.moveMouse(5, 470);  // outside the window, but clicks are scripted
    program.helpTopic = 1;
  }
  void key(KeyStroke k) {
    system_.then([k](testing::ScriptedSystem& s) { s.keys().push(k); });
  }
  void key(char c) { key(KeyStroke{static_cast<uint8_t>(c), 0}); }
  // Character 0 marks a key known by its scan code alone: 0x0F is Shift-Tab here, while kTab
  // carries character 9 with the same scan code.
  void extended(uint8_t scan) { key(KeyStroke{0, scan}); }
  // Records which page the window shows at this point of the script: the one
  // whose link areas all carry the highlight and whose first link is the
  // only one to tell it apart.
  void notePage() {
    // The screen is read when the script reaches this step, not when the step is queued, so it
    // shows the effect of the keys queued before it.
    system_.then([this](testing::ScriptedSystem& s) { shown_.push_back(pageOnScreen(s.screen())); });
  }
  // Returns the first page whose link areas are all lit, or 0 if none is. Pages without links are
  // skipped, so showing one of them also gives 0.
  int pageOnScreen(const ScreenCanvas& canvas) const {
    int found = 0;
    for (int n : helpPageNumbers()) {
      const HelpPage& page = *findHelpPage(n);
      if (page.links.empty()) continue;
      // Text runs over parts of an area; most of it keeps the highlight.
      bool all = true;
      for (const HelpLink& link : page.links) {
        // Both bounds are inclusive, so an area counts (x2 - x1 + 1) * (kHelpLinkHeight + 1)
        // pixels; exactly half of them lit is not enough.
        int lit = 0, total = 0;
        for (int y = link.y; y <= link.y + kHelpLinkHeight; ++y)
          for (int x = link.x1; x <= link.x2; ++x, ++total)
            lit += canvas.getPixel(L + x, T + y) == system_.ui.appConfig.helpHighlight;
        all &= lit * 2 > total;
      }
      if (all && found == 0) found = n;
    }
    return found;
  }
  int beeps() const {
    int n = 0;
    for (const ToneEvent& t : system_.tones()) n += t.frequencyHz == 800;
    return n;
  }
  // Must stay declared before program, whose initializer takes system_.ui.
  testing::ScriptedSystem system_;
  ProgramState program{system_.ui};
  std::vector<int> shown_;
};

TEST_F(HelpViewerRun, EscPutsTheScreenBackAndResetsTheTopic) {
  const std::vector<uint8_t> before = screenPixels(system_.screen());
  // Any start other than 1 will do: from topic 1 the later check would pass even without a reset.
  program.helpTopic = 17;
  notePage();
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(shown_, std::vector<int>{17});
  EXPECT_EQ(program.helpTopic, 1);
  EXPECT_FALSE(system_.ranDry());
  const std::vector<uint8_t> after = screenPixels(system_.screen());
  // Counting the differing pixels makes a failure report one number.
  int differing = 0;
  for (size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
  EXPECT_EQ(differing, 0);
}

TEST_F(HelpViewerRun, AnUnknownTopicShowsTheContents) {
  program.helpTopic = 7;
  notePage();
  key('E');
  runHelpViewer(program);
  EXPECT_EQ(shown_, std::vector<int>{1});
}

TEST_F(HelpViewerRun, ContentsOnTheContentsBeeps) {
  key('I');
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(HelpViewerRun, TabFramesTheFirstEntryAndEnterFollowsIt) {
  const HelpLink first = findHelpPage(1)->links[0];
  // Index 12 is the last entry of the contents, so page 1 needs at least 13 links.
  const HelpLink last = findHelpPage(1)->links[12];
  std::vector<uint8_t> frames;
  key(kTab);
  system_.then(
      [&](testing::ScriptedSystem& s) { frames.push_back(s.screen().getPixel(L + first.x1, T + first.y)); });
  // Shift-Tab wraps from the first entry to the last: the first corner goes from 11 back to 15 and
  // the last one becomes 11. The next Tab wraps forward again, so Enter leads to page 2.
  extended(0x0F);
  system_.then([&](testing::ScriptedSystem& s) {
    frames.push_back(s.screen().getPixel(L + first.x1, T + first.y));
    frames.push_back(s.screen().getPixel(L + last.x1, T + last.y));
  });
  key(kTab);
  key(kEnter);
  notePage();
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(frames, (std::vector<uint8_t>{11, 15, 11}));
  EXPECT_EQ(shown_, std::vector<int>{2});
}

TEST_F(HelpViewerRun, TheFrameTurnsGreyOnAHighlightOfEleven) {
  // A frame in its usual colour 11 would vanish on this highlight, so 8 is expected instead.
  system_.ui.appConfig.helpHighlight = 11;
  const HelpLink first = findHelpPage(1)->links[0];
  uint8_t frame = 0;
  key(kTab);
  system_.then([&](testing::ScriptedSystem& s) { frame = s.screen().getPixel(L + first.x1, T + first.y); });
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(frame, 8);
}

TEST_F(HelpViewerRun, EnterWithoutSelectionFollowsTheFirstLink) {
  key(kEnter);
  notePage();
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(shown_, std::vector<int>{2});
}

// The path is 1, 2, 19, 20. The refused turn on page 20 must leave no history entry, or the three
// successful Z steps would end on page 2 instead of 1 and the last Z would not beep.
TEST_F(HelpViewerRun, PagesTurnAndTheHistoryLeadsBack) {
  program.helpTopic = 1;
  key(kEnter);  // 2
  const HelpLink toFractal = findHelpPage(2)->links[0];
  system_.thenClick(L + toFractal.x1 + 3, T + toFractal.y + 7);  // 19
  extended(0x51);                                                // PgDn: 20
  key('>');                                                      // no next page: beep
  key('Z');                                                      // 19
  notePage();
  key('Z');  // 2
  key('Z');  // 1
  notePage();
  key('Z');  // empty: beep
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(shown_, (std::vector<int>{0, 1}));  // page 19 has no links
  EXPECT_EQ(beeps(), 2);
}

TEST_F(HelpViewerRun, TheHistoryHoldsTenPages) {
  program.helpTopic = 4;
  // Six round trips between pages 4 and 5 make twelve turns, two more than the history holds. Ten
  // Z therefore succeed and the eleventh gives the only beep.
  for (int i = 0; i < 6; ++i) {
    key('>');
    key('<');
  }
  for (int i = 0; i < 10; ++i) key('Z');
  key('Z');
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(beeps(), 1);
  EXPECT_FALSE(system_.ranDry());
}

TEST_F(HelpViewerRun, PreviousOnAFirstPageBeeps) {
  program.helpTopic = 4;
  // Refused with the first beep and not recorded; otherwise the third Z would still find a page
  // and the count would stay at 1.
  key('<');
  extended(0x50);  // Down: page 5
  extended(0x4B);  // Left: page 4
  key('Z');        // back to 5
  key('Z');        // back to 4
  key('Z');        // nothing left
  key(kEsc);
  runHelpViewer(program);
  EXPECT_EQ(beeps(), 2);
}

TEST_F(HelpViewerRun, TheRightButtonClosesAndStaysDown) {
  // The press has no release in the script, so bit 1 of the button mask, value 2, is still set
  // when the viewer returns.
  system_.thenPress(400, 200, 1);
  runHelpViewer(program);
  EXPECT_EQ(system_.ui.mousePointer.buttons, 2);
  EXPECT_EQ(program.helpTopic, 1);
  system_.setMouseButton(1, false);
}

TEST_F(HelpViewerRun, AltXAsksToEndTheProgram) {
  // No Esc follows: the exit request itself has to close the window.
  extended(0x2D);
  runHelpViewer(program);
  EXPECT_TRUE(system_.ui.exitRequested);
  EXPECT_FALSE(system_.ranDry());
  system_.ui.exitRequested = false;
}

TEST_F(HelpViewerRun, ButtonsAndClicksOutside) {
  program.helpTopic = 2;
  system_.thenClick(L + 120, B - 20);  // Inhalt
  notePage();
  // Going back reaches page 2 only if the jump made by the contents button was recorded like a
  // followed link.
  system_.thenClick(L + 200, B - 20);  // Zurück
  notePage();
  system_.thenClick(100, 100);  // outside: closes
  runHelpViewer(program);
  EXPECT_EQ(shown_, (std::vector<int>{1, 2}));
  EXPECT_EQ(beeps(), 0);
  EXPECT_FALSE(system_.ranDry());
}

}  // namespace
}  // namespace spw
