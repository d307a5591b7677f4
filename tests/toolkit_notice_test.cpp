// Notice boxes, the large question, the titled panel and the busy box: their
// keys and clicks, where their text starts, and the screen put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/app_config.h"
#include "program/current_picture.h"
#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::paintPattern;
using testing::screenPixels;
using Pixels = std::vector<uint8_t>;

// The box used by most tests: cx 320, buttons on row 270.
constexpr int X1 = 100, Y1 = 100, X2 = 540, Y2 = 300;

// gtest builds a new fixture for each test, so the scripted keys, mouse steps, tones and screen of
// one test cannot leak into the next. Loops inside a test do share them and must leave the queues
// empty.
class Notices : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.ui.appConfig = AppConfig{};
    // A pattern instead of a blank screen, so that a box which puts back the wrong pixels shows up
    // when whole screens are compared.
    paintPattern(system_.ui.screen());
    system_.moveMouse(630, 470);  // out of the way of the box
  }
  // Queues the keys before the box opens. Steps given with then() run later, while the box is
  // already drawn and waiting.
  void pushKeys(std::initializer_list<KeyStroke> keys) {
    for (KeyStroke k : keys) system_.keys().push(k);
  }
  // The screen as the box shows it, then Esc.
  void captureThenEsc(Pixels& shot) {
    // The step holds a reference and runs inside the next box call, so shot must outlive that
    // call. The Esc it pushes is what ends the box.
    system_.then([&shot](testing::ScriptedSystem& s) {
      shot = screenPixels(s.screen());
      s.keys().push({27, 1});
    });
  }
  int beeps() const {
    int n = 0;
    for (const ToneEvent& t : system_.tones()) n += t.frequencyHz == 800;
    return n;
  }
  testing::ScriptedSystem system_;
};

constexpr KeyStroke kEnter{13, 0x1C}, kEsc{27, 0x01};
// The scan code is 0, so a box can recognise these keys by their character alone.
constexpr KeyStroke key(char c) {
  return {static_cast<uint8_t>(c), 0};
}
// Keys without a character, such as F1 or Alt-X, arrive as character 0 with their scan code.
constexpr KeyStroke extended(uint8_t scan) {
  return {0, scan};
}

// The leftmost column where two screens differ within the given rows.
int leftmostChange(const Pixels& a, const Pixels& b, int yFrom, int yTo) {
  // Columns are the outer loop, so the first difference found is the leftmost one, whatever its
  // row. Both row bounds count.
  for (int x = 0; x < 640; ++x)
    for (int y = yFrom; y <= yTo; ++y)
      if (a[y * 640 + x] != b[y * 640 + x]) return x;
  // No difference gives -1, which no expected text start equals, so a missing text fails the test.
  return -1;
}

// Where the ink of bold body text starts when drawn at x.
int inkOffset(Toolkit& ui, std::string_view text) {
  ScreenCanvas& canvas = ui.screen();
  // Clears the strip to 0 first, so that any other value in it must be ink. This overwrites rows
  // 400 to 479 for good: take screens meant for comparison either both before or both after this
  // call.
  canvas.setFillStyle(FillPattern::Solid, 0);
  canvas.fillBar(0, 400, 639, 479);
  setBodyText(ui);
  canvas.setColor(15);
  drawBoldText(ui, 300, 440, text);
  // The scan starts at column 0, not at 300, so a glyph reaching left of its drawing position
  // would give a negative offset. Without ink the result is 1000, far from any real start.
  for (int x = 0; x < 640; ++x)
    for (int y = 400; y < 480; ++y)
      if (canvas.getPixel(x, y) != 0) return x - 300;
  return 1000;
}

// askYesNoCancelLarge on 100,60 .. 540,400: cx 320, rows 357..383 count.
constexpr int LX1 = 100, LY1 = 60, LX2 = 540, LY2 = 400;

uint8_t askLarge(Toolkit& ui) {
  return askYesNoCancelLarge(ui, {LX1, LY1, LX2, LY2}, "Frage", "eins", "zwei", "drei");
}

// The keys are pressed in order; the last one is meant to close the box and those before it to be
// ignored.
struct KeyCase {
  std::vector<KeyStroke> keys;
  uint8_t result;
};

TEST_F(Notices, OkCancelKeys) {
  // Letters count in either case: j and o mean Ok, a and n mean Cancel. The longer rows put keys
  // without a meaning (x, 9, h, F1) in front of one that closes.
  const KeyCase cases[] = {
      {{kEnter}, 13},         {{kEsc}, 27},
      {{key('j')}, 13},       {{key('J')}, 13},
      {{key('o')}, 13},       {{key('a')}, 27},
      {{key('n')}, 27},       {{key('x'), key('9'), kEnter}, 13},
      {{key('h'), kEsc}, 27}, {{extended(0x3B), key('O')}, 13},
  };
  for (const KeyCase& c : cases) {
    for (KeyStroke k : c.keys) system_.keys().push(k);
    EXPECT_EQ(askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", "Zeile eins", "Zeile zwei"), c.result)
        << c.keys.size();
    EXPECT_FALSE(system_.keys().keyWaiting()) << "only the last key decides";
  }
  // Cancelling a box is not a wish to end the program; the flag must stay clear after every case
  // above.
  EXPECT_FALSE(system_.ui.exitRequested);
}

TEST_F(Notices, YesNoCancelKeys) {
  // Enter and j both return the capital J. Unlike in askOkCancel, n is an answer of its own here
  // and o is ignored: the pair o, N must give N.
  const KeyCase cases[] = {
      {{kEnter}, 'J'},
      {{kEsc}, 27},
      {{key('j')}, 'J'},
      {{key('n')}, 'N'},
      {{key('o'), key('N')}, 'N'},
      {{key('a')}, 27},
      {{key('x'), key('J')}, 'J'},
  };
  for (const KeyCase& c : cases) {
    for (KeyStroke k : c.keys) system_.keys().push(k);
    EXPECT_EQ(askYesNoCancel(system_.ui, {X1, Y1, X2, Y2}, "Frage", "Zeile eins", "Zeile zwei"), c.result);
    EXPECT_FALSE(system_.keys().keyWaiting());
  }
}

TEST_F(Notices, ErrorBoxClosesOnItsKeysOnly) {
  for (KeyStroke k : {kEnter, kEsc, key('j'), key('o'), key('a'), key('n')}) {
    // The q is a marker the box does not react to. It can be read afterwards only if the key
    // before it closed the box, and reading it empties the queue for the next round.
    pushKeys({k, key('q')});
    showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "Datei nicht gefunden", "");
    EXPECT_EQ(system_.keys().read(), 'q') << "closed by " << int{k.character};
  }
  pushKeys({key('q'), key('1'), extended(0x48), kEsc});
  showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "Datei nicht gefunden", "");
  EXPECT_FALSE(system_.keys().keyWaiting()) << "q, 1 and Up are ignored";
}

TEST_F(Notices, AltXAndAltF4CancelAndAskForTheEnd) {
  // 0x2D is the scan code of Alt-X, 0x6B that of Alt-F4.
  for (uint8_t scan : {uint8_t{0x2D}, uint8_t{0x6B}}) {
    system_.ui.exitRequested = false;
    pushKeys({extended(scan)});
    EXPECT_EQ(askYesNoCancel(system_.ui, {X1, Y1, X2, Y2}, "Frage", "a", "b"), 27);
    EXPECT_TRUE(system_.ui.exitRequested);
    // The flag stays set after a box has closed, so it is cleared again; otherwise the error box
    // would pass on the question's result.
    system_.ui.exitRequested = false;
    pushKeys({extended(scan)});
    showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "a", "b");
    EXPECT_TRUE(system_.ui.exitRequested);
  }
}

struct ClickCase {
  int x, y;
  uint8_t result;  // 0: the click does nothing, Esc ends the box
};

// The edges are tried from both sides: 125 and 235 still hit the left button, 124 and 236 miss it.
// The middle place, 320, belongs to no button in this box.
TEST_F(Notices, OkCancelClicks) {
  // Buttons: left x 125..235, middle 265..375, right 405..515; rows 252..288.
  const ClickCase cases[] = {
      {180, 270, 13}, {125, 270, 13}, {235, 270, 13}, {124, 270, 0}, {236, 270, 0},
      {180, 252, 13}, {180, 288, 13}, {180, 251, 0},  {180, 289, 0}, {320, 270, 0},
      {405, 270, 27}, {515, 288, 27}, {516, 270, 0},  {250, 270, 0},
  };
  for (const ClickCase& c : cases) {
    system_.thenClick(c.x, c.y);
    if (c.result == 0) system_.thenKey(27, 1);
    EXPECT_EQ(askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", "a", "b"), c.result == 0 ? 27 : c.result)
        << c.x << "," << c.y;
    // The result alone cannot tell a miss from a click on Cancel, as both give 27. After a miss
    // that wrongly closed the box, the Esc step would still be left.
    EXPECT_EQ(system_.stepsLeft(), 0u) << c.x << "," << c.y;
  }
  EXPECT_FALSE(system_.ranDry());
}

TEST_F(Notices, YesNoCancelClicks) {
  // Here the middle button exists: 265 and 375 are its outermost columns and answer N, while 264
  // and 376 fall into the gaps beside it.
  const ClickCase cases[] = {
      {180, 270, 'J'}, {265, 270, 'N'}, {375, 252, 'N'}, {264, 270, 0}, {376, 270, 0}, {405, 270, 27},
  };
  for (const ClickCase& c : cases) {
    system_.thenClick(c.x, c.y);
    if (c.result == 0) system_.thenKey(27, 1);
    EXPECT_EQ(askYesNoCancel(system_.ui, {X1, Y1, X2, Y2}, "Frage", "a", "b"), c.result == 0 ? 27 : c.result)
        << c.x << "," << c.y;
    EXPECT_EQ(system_.stepsLeft(), 0u);
  }
}

TEST_F(Notices, RightClickAnywhereIsCancel) {
  system_.thenPress(180, 270, 1);  // even on Ok
  EXPECT_EQ(askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", "a", "b"), 27);
  // thenPress leaves the button down. It is let go here so that the second box sees a new press,
  // this time outside its frame.
  system_.setMouseButton(1, false);
  system_.thenPress(10, 10, 1);
  EXPECT_EQ(askYesNoCancel(system_.ui, {X1, Y1, X2, Y2}, "Frage", "a", "b"), 27);
  EXPECT_EQ(system_.stepsLeft(), 0u);
}

TEST_F(Notices, ErrorBoxClicks) {
  system_.thenClick(180, 270);  // where other boxes have their left button
  system_.thenClick(460, 270);
  system_.thenClick(320, 270);  // its Ok
  // The error box ignores q, so this step cannot close it. Exactly one step left therefore means
  // the third click did; had an earlier click closed it, more would remain.
  system_.thenKey('q');
  showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "a", "b");
  EXPECT_EQ(system_.stepsLeft(), 1u) << "Ok closed it; the key was not needed";
}

TEST_F(Notices, ErrorBoxWaitsForTheButtonsFirst) {
  system_.moveMouse(320, 270);
  system_.setMouseButton(0, true);  // the click that led to the error is still down
  // The release happens over Ok as well and must not count as a click. The box then has to take
  // the ignored q and the Enter before it ends, which uses up every step.
  system_.thenRelease();
  system_.thenKey('q');
  system_.thenKey(13);
  showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "a", "b");
  EXPECT_EQ(system_.stepsLeft(), 0u) << "the held button on Ok did not close the box";
}

TEST_F(Notices, ChosenButtonIsShownPressedUntilReleased) {
  // Ok is drawButtonAt(system_.ui, 180, 270, 100, 25): corner 130,258; its first inner
  // pixel is light when raised, dark grey when pressed.
  uint8_t duringPress = 0, beforePress = 0;
  // The first step sees the button raised and then presses it. The corner follows from the centre:
  // 180 - 100 / 2 = 130 and 270 - 25 / 2 = 258 in whole numbers.
  system_.then([&](testing::ScriptedSystem& s) {
    beforePress = s.screen().getPixel(131, 259);
    s.moveMouse(180, 270);
    s.setMouseButton(0, true);
  });
  // Runs while the box waits for the release, the one moment the pressed look can be seen. It must
  // also let the button go, or the box would keep waiting.
  system_.then([&](testing::ScriptedSystem& s) {
    duringPress = s.screen().getPixel(131, 259);
    s.setMouseButton(0, false);
  });
  EXPECT_EQ(askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", "a", "b"), 13);
  EXPECT_EQ(beforePress, 4);
  EXPECT_EQ(duringPress, 1);
}

TEST_F(Notices, ScreenIsRestoredAndThePointerLeftHidden) {
  const Pixels before = screenPixels(system_.ui.screen());
  system_.thenClick(180, 270);
  askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", "a", "b");
  EXPECT_FALSE(system_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
  pushKeys({kEsc});
  showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "a", "b");
  EXPECT_FALSE(system_.ui.mousePointer.shown);
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

TEST_F(Notices, WithoutAMouseTheKeysStillWork) {
  system_.setMousePresent(false);
  // The pointer is set up again after the mouse has been taken away, so that the toolkit works
  // from the new state.
  initPointer(system_.ui);
  pushKeys({key('x'), key('n')});
  EXPECT_EQ(askYesNoCancel(system_.ui, {X1, Y1, X2, Y2}, "Frage", "a", "b"), 'N');
  pushKeys({kEnter});
  EXPECT_EQ(askLarge(system_.ui), 'J');
  EXPECT_FALSE(system_.ranDry());
}

TEST_F(Notices, EveryNoticeBeeps) {
  pushKeys({kEsc});
  askYesNoCancel(system_.ui, {X1, Y1, X2, Y2}, "Frage", "a", "b");
  // ASSERT rather than EXPECT, because the lines below index both entries: the 800 Hz tone and, 20
  // ms later, the frequency 0 that silences it.
  ASSERT_EQ(system_.tones().size(), 2u);
  EXPECT_EQ(system_.tones()[0].frequencyHz, 800);
  EXPECT_EQ(system_.tones()[1].atMs - system_.tones()[0].atMs, 20u);
  EXPECT_EQ(system_.tones()[1].frequencyHz, 0);
}

TEST_F(Notices, TextMovesFurtherLeftForAFirstLineOverThirtyCharacters) {
  Pixels withX, without;
  // Shows the same box twice, differing only in an X on line two. The leftmost changed column is
  // then where that line's ink starts, whatever else the box draws.
  auto lineTwoStart = [&](const std::string& line1) {
    captureThenEsc(without);
    askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", line1, "");
    captureThenEsc(withX);
    askOkCancel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis", line1, "X");
    return leftmostChange(without, withX, Y1 + 60, Y1 + 82);
  };
  const int ink = inkOffset(system_.ui, "X");
  // Characters are 9 wide and 640 is X1 + X2. Thirty of them start at 185 - 3 = 182, thirty-one at
  // 180 - 7 = 173: the fixed shift grows from 3 to 7.
  EXPECT_EQ(lineTwoStart(std::string(30, 'A')), (640 - 270) / 2 - 3 + ink);
  EXPECT_EQ(lineTwoStart(std::string(31, 'A')), (640 - 279) / 2 - 7 + ink);
}

TEST_F(Notices, TextOnANarrowBoxStartsAtFive) {
  Pixels withX, without;
  // x1 + x2 = 104 gives 4 for a first line of 10, 102 gives 3, which becomes 5.
  auto lineTwoStart = [&](int x2) {
    captureThenEsc(without);
    askYesNoCancel(system_.ui, {0, Y1, x2, Y2}, "Frage", "0123456789", "");
    captureThenEsc(withX);
    askYesNoCancel(system_.ui, {0, Y1, x2, Y2}, "Frage", "0123456789", "X");
    return leftmostChange(without, withX, Y1 + 60, Y1 + 82);
  };
  const int ink = inkOffset(system_.ui, "X");
  // (104 - 90) / 2 - 3 = 4 is kept, while (102 - 90) / 2 - 3 = 3 is replaced by 5. So this is not
  // a plain minimum of 5.
  EXPECT_EQ(lineTwoStart(104), 4 + ink);
  EXPECT_EQ(lineTwoStart(102), 5 + ink);
}

TEST_F(Notices, ErrorBoxCentresOnTheLongerLine) {
  Pixels withA, without;
  const std::string line2(20, 'B');
  captureThenEsc(without);
  showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "", line2);
  captureThenEsc(withA);
  showErrorBox(system_.ui, {X1, Y1, X2, Y2}, "A", line2);
  // Line two has 20 characters, 180 pixels, which puts the start at 230 - 6 = 224. Centred on its
  // own single character, the A would start at 309.
  EXPECT_EQ(leftmostChange(without, withA, Y1 + 40, Y1 + 60),
            (640 - 180) / 2 - 6 + inkOffset(system_.ui, "A"));
}

TEST_F(Notices, TitledPanelAndItsRule) {
  // Five different colours, so that a pixel read below tells which part of the panel painted it.
  system_.ui.appConfig.noticeColour = 40;
  system_.ui.appConfig.noticeColourLight = 41;
  system_.ui.appConfig.noticeColourDark = 39;
  system_.ui.appConfig.noticeTitleColour = 50;
  system_.ui.appConfig.noticeTitleShadow = 51;
  const Pixels before = screenPixels(system_.ui.screen());
  openTitledPanel(system_.ui, {X1, Y1, X2, Y2}, "Hinweis");
  ScreenCanvas& canvas = system_.ui.screen();
  EXPECT_EQ(canvas.getPixel(X1, Y1), 0);
  EXPECT_EQ(canvas.getPixel(X1 + 2, Y1 + 50), 41);
  EXPECT_EQ(canvas.getPixel(X2 - 2, Y1 + 50), 39);
  EXPECT_EQ(canvas.getPixel(X1 + 20, Y1 + 60), 40);
  // The rule from x1 + 3 to x2 - 4, also across the light bevel column.
  for (int x : {X1 + 3, 320, X2 - 4}) {
    // Two dark rows above two light ones make the rule look engraved. The rows just outside it, 24
    // and 29, must still have the panel's plain colour.
    EXPECT_EQ(canvas.getPixel(x, Y1 + 25), 39) << x;
    EXPECT_EQ(canvas.getPixel(x, Y1 + 26), 39) << x;
    EXPECT_EQ(canvas.getPixel(x, Y1 + 27), 41) << x;
    EXPECT_EQ(canvas.getPixel(x, Y1 + 28), 41) << x;
  }
  EXPECT_EQ(canvas.getPixel(320, Y1 + 24), 40);
  EXPECT_EQ(canvas.getPixel(320, Y1 + 29), 40);
  int title = 0, shadow = 0;
  for (int y = Y1 + 2; y < Y1 + 25; ++y) {
    for (int x = X1; x <= X2; ++x) {
      title += canvas.getPixel(x, y) == 50;
      shadow += canvas.getPixel(x, y) == 51;
    }
  }
  // Lower bounds, not exact counts: the title and its shadow must be there, but the shapes of the
  // letters are not fixed here.
  EXPECT_GT(title, 30);
  EXPECT_GT(shadow, 5) << "the shadow shows one pixel right and below";
  // The panel leaves 15 as the drawing colour, not one of its own colours.
  EXPECT_EQ(canvas.color(), 15);
  closeTitledPanel(system_.ui, {X1, Y1, X2, Y2});
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

TEST_F(Notices, LargeQuestionClicksExcludeTheBounds) {
  // The buttons are centred on 165, 320 and 475 and reach 51 columns to each side: 114 to 216 hits
  // the first, 113 and 217 miss. Rows 356 and 384 miss likewise.
  const ClickCase cases[] = {
      {114, 370, 'J'}, {216, 370, 'J'}, {113, 370, 0},   {217, 370, 0},   {150, 357, 'J'}, {150, 383, 'J'},
      {150, 356, 0},   {150, 384, 0},   {269, 370, 'N'}, {371, 370, 'N'}, {268, 370, 0},   {372, 370, 0},
      {424, 370, 27},  {526, 370, 27},  {423, 370, 0},   {527, 370, 0},
  };
  for (const ClickCase& c : cases) {
    system_.thenClick(c.x, c.y);
    if (c.result == 0) system_.thenKey('a');
    EXPECT_EQ(askLarge(system_.ui), c.result == 0 ? 27 : c.result) << c.x << "," << c.y;
    EXPECT_EQ(system_.stepsLeft(), 0u) << c.x << "," << c.y;
  }
}

TEST_F(Notices, LargeQuestionKeys) {
  const KeyCase cases[] = {
      {{kEnter}, 'J'},  {{key('j')}, 'J'}, {{key('n')}, 'N'},
      {{key('a')}, 27}, {{kEsc}, 27},      {{key('o'), key('x'), key('N')}, 'N'},
  };
  for (const KeyCase& c : cases) {
    for (KeyStroke k : c.keys) system_.keys().push(k);
    EXPECT_EQ(askLarge(system_.ui), c.result);
    EXPECT_FALSE(system_.keys().keyWaiting());
  }
  pushKeys({extended(0x6B)});
  const uint8_t result = askLarge(system_.ui);
  // Only the refusal is fixed for Alt-F4: any value will do that is neither of the two answers.
  EXPECT_NE(result, 'J');
  EXPECT_NE(result, 'N');
  EXPECT_TRUE(system_.ui.exitRequested);
}

TEST_F(Notices, LargeQuestionWaitsForReleaseWithoutBeepAndLeavesThePointerShown) {
  const Pixels before = screenPixels(system_.ui.screen());
  system_.moveMouse(150, 370);
  system_.setMouseButton(0, true);  // on Ja, still down from the menu
  system_.thenRelease();
  // By now the button is up, and its release on Ja must not have answered J. The Esc that follows
  // has to be what gives 27.
  system_.then([](testing::ScriptedSystem& s) { s.moveMouse(630, 470); });
  system_.thenKey(27, 1);
  EXPECT_EQ(askLarge(system_.ui), 27);
  EXPECT_TRUE(system_.tones().empty());
  EXPECT_TRUE(system_.ui.mousePointer.shown);
  // The small boxes leave the pointer hidden, this one shown. It is hidden before the comparison
  // so that its own pixels cannot count as a difference.
  hidePointer(system_.ui);
  EXPECT_EQ(screenPixels(system_.ui.screen()), before);
}

// The same fixture under another name, so that the busy box tests form a suite of their own.
class BusyBox : public Notices {};

TEST_F(BusyBox, KindsAndTheirPlaces) {
  struct Place {
    BusyKind kind = BusyKind::None;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  // 640 x 480: maxX div 2 = 319, maxY div 2 = 239.
  const Place places[] = {{BusyKind::Saving, 149, 389, 469, 459},
                          {BusyKind::PrintRight, 329, 259, 636, 329},
                          {BusyKind::PrintLeft, 4, 149, 311, 219}};
  ScreenCanvas& canvas = system_.ui.screen();
  for (const Place& p : places) {
    const Pixels before = screenPixels(canvas);
    openBusyBox(system_.ui, p.kind, "BILD.SPW");
    EXPECT_TRUE(system_.ui.busyBoxOpen);
    EXPECT_EQ(system_.ui.busyBoxKind, p.kind);
    EXPECT_EQ(canvas.getPixel(p.x1, p.y1), 0) << static_cast<int>(p.kind);
    EXPECT_EQ(canvas.getPixel(p.x2, p.y2), 0) << static_cast<int>(p.kind);
    // The pixels just left of and just below the frame must be untouched. Together with the black
    // corners this pins the box to its exact edges.
    EXPECT_EQ(canvas.getPixel(p.x1 - 1, p.y1), before[p.y1 * 640 + p.x1 - 1]) << static_cast<int>(p.kind);
    EXPECT_EQ(canvas.getPixel(p.x2, p.y2 + 1), before[(p.y2 + 1) * 640 + p.x2]) << static_cast<int>(p.kind);
    closeBusyBox(system_.ui, p.kind);
    EXPECT_FALSE(system_.ui.busyBoxOpen);
    EXPECT_EQ(screenPixels(canvas), before) << static_cast<int>(p.kind);
  }
}

TEST_F(BusyBox, SavingBoxKeepsClearOfTheRowsAboveTheLast91) {
  const Pixels before = screenPixels(system_.ui.screen());
  openBusyBox(system_.ui, BusyKind::Saving, "BILD.SPW");
  const Pixels open = screenPixels(system_.ui.screen());
  // Row 388 lies directly above the box, whose top is 480 - 91 = 389.
  for (int x = 0; x < 640; ++x) ASSERT_EQ(open[388 * 640 + x], before[388 * 640 + x]) << x;
  closeBusyBox(system_.ui, BusyKind::Saving);
}

TEST_F(BusyBox, HourglassIsDrawnInItsOwnWindow) {
  openBusyBox(system_.ui, BusyKind::Saving, "BILD.SPW");  // window origin 149 + 15, 389 + 16
  ScreenCanvas& canvas = system_.ui.screen();
  const int ox = 164, oy = 405;
  EXPECT_EQ(canvas.getPixel(ox + 10, oy + 8), 15) << "the glass";
  EXPECT_EQ(canvas.getPixel(ox + 1, oy + 1), 0) << "thick outline";
  EXPECT_EQ(canvas.getPixel(ox + 1, oy + 2), 0);
  EXPECT_EQ(canvas.getPixel(ox + 10, oy + 5), 0) << "the upper line";
  EXPECT_EQ(canvas.getPixel(ox + 10, oy + 19), 3) << "sand falling";
  EXPECT_EQ(canvas.getPixel(ox + 10, oy + 29), 3) << "sand below";
  EXPECT_EQ(canvas.getPixel(ox + 5, oy + 20), 0);
  // Drawing goes to the whole screen again.
  canvas.putPixel(0, 0, 99);
  // Read from the buffer by index, so the check does not rest on the canvas's own coordinates.
  // With the hourglass window still set, 0,0 would not reach the first pixel, nor 639,479 the
  // last.
  EXPECT_EQ(canvas.pixels()[0], 99);
  canvas.putPixel(639, 479, 98);
  EXPECT_EQ(canvas.pixels()[640 * 480 - 1], 98);
  closeBusyBox(system_.ui, BusyKind::Saving);
}

TEST_F(BusyBox, TextStartsRightOfTheHourglass) {
  openBusyBox(system_.ui, BusyKind::PrintRight, "");
  // Taken while the box is open; inkOffset draws on the same screen and may run only after this.
  const Pixels open = screenPixels(system_.ui.screen());
  closeBusyBox(system_.ui, BusyKind::PrintRight);
  const int ink = inkOffset(system_.ui, "Bitte einen Moment Geduld");
  // First white column right of the hourglass on the first text line.
  int first = -1;
  // The glass of the hourglass is also colour 15, so the search starts 40 columns into the box,
  // past it. The loop stops after the first column with a hit.
  for (int x = 329 + 40; x < 637 && first < 0; ++x)
    for (int y = 259 + 12; y <= 259 + 30; ++y)
      if (open[y * 640 + x] == 15) first = x;
  // The text is drawn 52 columns from the box's left edge, at 381; the ink offset accounts for the
  // blank columns before its first letter.
  EXPECT_EQ(first, 329 + 52 + ink);
}

}  // namespace
}  // namespace spw
