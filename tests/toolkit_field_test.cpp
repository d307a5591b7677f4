// editWordField: tables of typed keys with the value and leaving key they
// give, clicks on and beside the field, and what the field shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::colourGrid;
using testing::paintAll;

// The field's text area starts at FX + 9; cells are 10 pixels wide.
constexpr int FX = 200, FY = 100;

// A stroke is a character and a scan code. Character 0 marks an extended key, known by its scan
// code alone: Tab and Shift-Tab share 0x0F and differ only in the character.
constexpr KeyStroke kEnter{13, 0x1C}, kEsc{27, 0x01}, kTab{9, 0x0F}, kBackspace{8, 0x0E};
constexpr KeyStroke kShiftTab{0, 0x0F}, kUp{0, 0x48}, kDown{0, 0x50}, kF1{0, 0x3B};
constexpr KeyStroke kHome{0, 0x47}, kEnd{0, 0x4F}, kLeft{0, 0x4B}, kRight{0, 0x4D};
constexpr KeyStroke kCtrlLeft{0, 0x73}, kCtrlRight{0, 0x74}, kIns{0, 0x52}, kDel{0, 0x53};
constexpr KeyStroke alt(uint8_t scan) {
  return {0, scan};
}
// The scan code is 0, so the field has to recognise these keys by their character. The cast is
// required because braces reject the narrowing from char.
constexpr KeyStroke typed(char c) {
  return {static_cast<uint8_t>(c), 0};
}
std::vector<KeyStroke> typedText(std::string_view text) {
  std::vector<KeyStroke> keys;
  for (char c : text) keys.push_back(typed(c));
  return keys;
}
// Lets the tables join typed text and control keys in one expression. The left side is taken by
// value, so it can be extended and returned without changing the caller's list.
std::vector<KeyStroke> operator+(std::vector<KeyStroke> a, const std::vector<KeyStroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The kind's letter, for the failure messages.
char letterOf(FieldKind kind) {
  // The switch has no default, so a compiler can warn when a new kind lacks a letter; the '?' is
  // reached only by a value outside the enumeration.
  switch (kind) {
    case FieldKind::IterationLimit:
      return 'I';
    case FieldKind::Depth:
      return 'B';
    case FieldKind::Margin:
      return 'L';
    case FieldKind::Strength:
      return 'D';
    case FieldKind::Frame:
      return 'R';
  }
  return '?';
}

// The number of cells passed to editWordField. Five are enough for 65535, the largest value of a
// 16-bit word, but they also let 65536 and 99999 be typed, which BoundsAndGaps expects to be
// refused.
int maxLenOf(FieldKind kind) {
  return kind == FieldKind::Strength || kind == FieldKind::Frame ? 1 : kind == FieldKind::Margin ? 2 : 5;
}

// One row of a table: the starting value and the keys, then the expected value, leaving key and
// number of beeps. Rows are filled by position, so the order of the members matters. Beeps come
// last with a default of 0, so that rows without a refusal can omit them.
struct FieldCase {
  FieldKind kind = FieldKind::IterationLimit;
  uint16_t value;
  std::vector<KeyStroke> keys;
  uint16_t result;
  uint8_t key;
  int beeps = 0;
};

// Runs editWordField against a scripted keyboard, mouse and clock. The screen is painted in the
// field's own colour, 3, so an erased cursor leaves no trace, and the mouse is parked far from the
// field so that it plays no part until a test moves it.
class WordField : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.ui.insertMode = true;
    scheme_ = 1;
    paintAll(system_.ui.screen(), 3);
    system_.moveMouse(600, 450);
  }
  struct Outcome {
    uint16_t value;
    uint8_t key;
  };
  // The keys are queued before the call, because the field returns only when something makes it
  // leave. The list must therefore end in a leaving key, or the test must have scripted an event
  // that ends the edit. The caller's value is a copy, and the one returned shows whether the text
  // was taken. The key starts at 99, which no table expects, so a field that never sets it is
  // noticed.
  Outcome edit(FieldKind kind, uint16_t value, const std::vector<KeyStroke>& keys) {
    for (KeyStroke k : keys) system_.keys().push(k);
    uint8_t key = 99;
    // Alt-D leaves a frame field where the dialog has a strength field: in
    // the dynamic schemes, as the print dialog asks for it.
    editWordField(system_.ui, FX, FY, maxLenOf(kind), value, key, kind, scheme_ >= 5);
    return {value, key};
  }
  // Counts all refusal beeps since the test began, by their 800 Hz. The Ins key's tone is 1500 Hz
  // and the end of a tone is logged as 0, so neither is counted.
  int beeps() const {
    int n = 0;
    for (const ToneEvent& t : system_.tones()) n += t.frequencyHz == 800;
    return n;
  }
  // Runs each case from insert mode and checks value, leaving key, beeps
  // and that the field read exactly its keys.
  void runCases(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
      std::string keys;
      // Keys without a character appear as ^ and their scan code in decimal, so Up, 0x48, reads
      // ^72.
      for (KeyStroke k : c.keys)
        keys +=
            k.character ? std::string(1, static_cast<char>(k.character)) : "^" + std::to_string(k.scanCode);
      // The tone log keeps growing over the whole table, so each case is judged by the difference.
      const int before = beeps();
      // The mode belongs to the toolkit and not to the field, so an Ins in one case would
      // otherwise change all cases after it.
      system_.ui.insertMode = true;
      const Outcome out = edit(c.kind, c.value, c.keys);
      EXPECT_EQ(out.value, c.result) << letterOf(c.kind) << " " << c.value << " [" << keys << "]";
      EXPECT_EQ(out.key, c.key) << letterOf(c.kind) << " " << c.value << " [" << keys << "]";
      EXPECT_EQ(beeps() - before, c.beeps) << letterOf(c.kind) << " " << c.value << " [" << keys << "]";
      // A key still waiting means the field left earlier than the case expects. Clearing the
      // buffer afterwards keeps such a failure from spoiling the next case.
      EXPECT_FALSE(system_.keys().keyWaiting()) << "[" << keys << "] left keys";
      system_.keys().clear();
    }
  }
  // The field's cells and cursor rows.
  std::string fieldPixels() const { return colourGrid(system_.ui.screen(), FX + 2, FY + 2, 60, 19); }
  testing::ScriptedSystem system_;
  int scheme_ = 1;  // the picture's colour scheme, which the print dialog passes on
};

TEST_F(WordField, CharactersEachKindAccepts) {
  // Refused characters leave the old digit in place without a beep, and the next Enter takes it.
  // The rows sit on the edges: a strength takes 1 and 5 but not 0 or 6, a frame takes 0 and 8 but
  // not 9.
  const std::vector<FieldCase> cases = {
      {FieldKind::Strength, 3, {typed('5'), kEnter}, 5, 13},
      {FieldKind::Strength, 3, {typed('1'), kEnter}, 1, 13},
      {FieldKind::Strength, 3, {typed('6'), kEnter}, 3, 13},
      {FieldKind::Strength, 3, {typed('0'), kEnter}, 3, 13},
      {FieldKind::Strength, 3, {typed(' '), kEnter}, 3, 13},
      {FieldKind::Frame, 3, {typed('0'), kEnter}, 0, 13},
      {FieldKind::Frame, 3, {typed('8'), kEnter}, 8, 13},
      {FieldKind::Frame, 3, {typed('9'), kEnter}, 3, 13},
      {FieldKind::Margin, 1, {kRight, typed('5'), kEnter}, 15, 13},
      {FieldKind::IterationLimit, 500, typedText("7") + std::vector{kEnter}, 7500, 13},
  };
  runCases(cases);
}

TEST_F(WordField, BoundsAndGaps) {
  // A margin of 5 becomes 20 because it has two cells: 2 gives "25", then 0 goes in at the second
  // cell and pushes the 5 out. The fields starting at 0 need Del first, or that 0 would remain
  // behind the typed digits. A refused Enter or Tab beeps once and stays in the field, hence the
  // extra Esc in those rows. Leading blanks are accepted, but a blank between digits is not.
  const std::vector<FieldCase> cases = {
      {FieldKind::Margin, 5, typedText("20") + std::vector{kEnter}, 20, 13},
      {FieldKind::Margin, 5, typedText("21") + std::vector{kEnter, kEsc}, 5, 27, 1},
      {FieldKind::Margin, 5, typedText(" 7") + std::vector{kEnter}, 7, 13},
      {FieldKind::Margin, 0, std::vector{kDel} + typedText("2") + std::vector{kEnter}, 2, 13},
      {FieldKind::IterationLimit, 0, std::vector{kDel} + typedText("65535") + std::vector{kEnter}, 65535, 13},
      {FieldKind::Depth, 0, std::vector{kDel} + typedText("65536") + std::vector{kEnter, kEsc}, 0, 27, 1},
      {FieldKind::IterationLimit, 0, std::vector{kDel} + typedText("99999") + std::vector{kTab, kEsc}, 0, 27,
       1},
      {FieldKind::IterationLimit, 7, std::vector{kDel, kEnter, kEsc}, 7, 27, 1},
      {FieldKind::IterationLimit, 0, std::vector{kDel} + typedText("1 2") + std::vector{kEnter, kEsc}, 0, 27,
       1},
      {FieldKind::Depth, 0, std::vector{kDel} + typedText("  42") + std::vector{kEnter}, 42, 13},
      // After a refusal the field starts again with the old value.
      {FieldKind::IterationLimit, 8,
       std::vector{kDel} + typedText("1 2") + std::vector{kEnter} + typedText("3") + std::vector{kEnter}, 38,
       13, 1},
  };
  runCases(cases);
}

TEST_F(WordField, InsertAndOverwrite) {
  // In the last row End puts the cursor behind 1234, on the fifth cell. The 5 fills it, giving
  // 12345, and as the cursor cannot go further the 6 replaces the 5: 12346.
  const std::vector<FieldCase> cases = {
      {FieldKind::IterationLimit, 12345, typedText("1") + std::vector{kEnter}, 11234,
       13},  // the 5 is pushed out
      {FieldKind::IterationLimit, 123, typedText("45") + std::vector{kEnter}, 45123, 13},
      {FieldKind::IterationLimit, 12345, std::vector{kIns} + typedText("4") + std::vector{kEnter}, 42345, 13},
      {FieldKind::IterationLimit, 123, std::vector{kEnd} + typedText("99") + std::vector{kEnter}, 12399, 13},
      {FieldKind::IterationLimit, 12345, std::vector{kEnd} + typedText("9") + std::vector{kEnter}, 12349,
       13},  // no blank: last cell
      {FieldKind::IterationLimit, 1234, std::vector{kEnd} + typedText("56") + std::vector{kEnter}, 12346,
       13},  // the last cell stays
  };
  runCases(cases);
}

TEST_F(WordField, InsKeyTogglesForEveryFieldWithATone) {
  system_.keys().push(kIns);
  system_.keys().push(kEsc);
  uint16_t value = 1;
  uint8_t key = 0;
  editWordField(system_.ui, FX, FY, 5, value, key, FieldKind::IterationLimit);
  EXPECT_FALSE(system_.ui.insertMode);
  // Each entry is a time and a frequency: 1500 Hz from 0 ms, silence at 10 ms. The times are
  // absolute, so nothing before this may advance the clock.
  const std::vector<ToneEvent> tone{{0, 1500}, {10, 0}};
  EXPECT_EQ(system_.tones(), tone);
  // Still overwriting in the next field.
  EXPECT_EQ(edit(FieldKind::IterationLimit, 123, typedText("9") + std::vector{kEnter}).value, 923);
}

TEST_F(WordField, MovingTheCursor) {
  // Left and Backspace on the first cell do nothing. In the margin 12 the third Right has no
  // effect either: the cursor stops on the second cell, so Backspace removes the 1 and leaves 2. A
  // strength has one cell, so after Right the 4 still replaces the 3.
  const std::vector<FieldCase> cases = {
      {FieldKind::IterationLimit, 123, {kEnd, kBackspace, kEnter}, 12, 13},
      {FieldKind::IterationLimit, 123, {kCtrlRight, kBackspace, kEnter}, 12, 13},
      {FieldKind::IterationLimit, 123, {kEnd, kHome, kDel, kEnter}, 23, 13},
      {FieldKind::IterationLimit, 123, {kEnd, kCtrlLeft, kDel, kEnter}, 23, 13},
      {FieldKind::IterationLimit, 123, {kRight, kRight, kDel, kEnter}, 12, 13},
      {FieldKind::IterationLimit, 123, {kRight, kRight, kLeft, kDel, kEnter}, 13, 13},
      {FieldKind::IterationLimit, 123, {kLeft, kDel, kEnter}, 23, 13},
      {FieldKind::IterationLimit, 123, {kBackspace, kEnter}, 123, 13},
      {FieldKind::IterationLimit, 123, {kRight, kBackspace, kEnter}, 23, 13},
      {FieldKind::Margin, 12, {kRight, kRight, kRight, kBackspace, kEnter}, 2, 13},  // stops at the last cell
      {FieldKind::Strength, 3, {kRight, typed('4'), kEnter}, 4, 13},
  };
  runCases(cases);
}

TEST_F(WordField, LeavingKeys) {
  // The typed 9 shows which keys take the text. Enter, Tab and Down do, and Down reports Tab's
  // code, 9. Shift-Tab, Up, Esc and the help keys drop it. The same letter can differ by kind: o
  // acts as Enter in a depth field, but in a margin field it leaves with 'O' and the old value.
  // Letters that mean nothing to the field, such as q, are skipped and editing goes on.
  const std::vector<FieldCase> cases = {
      {FieldKind::Depth, 123, {typed('9'), kShiftTab}, 123, KeyPrevField},
      {FieldKind::Depth, 123, {typed('9'), kUp}, 123, KeyPrevField},
      {FieldKind::Depth, 123, {typed('9'), kDown}, 9123, 9},
      {FieldKind::Depth, 123, {typed('9'), kTab}, 9123, 9},
      {FieldKind::Depth, 123, {typed('9'), kEsc}, 123, 27},
      {FieldKind::Depth, 123, {typed('9'), typed('a')}, 123, 27},
      {FieldKind::Depth, 123, {typed('9'), typed('o')}, 9123, 13},
      {FieldKind::Margin, 5, {typed('1'), typed('o')}, 5, 'O'},
      {FieldKind::Depth, 123, {typed('9'), typed('h')}, 123, 'h'},
      {FieldKind::Depth, 123, {typed('?')}, 123, 'h'},
      {FieldKind::Depth, 123, {kF1}, 123, 'h'},
      {FieldKind::Depth, 123, {typed('q'), typed('9'), kEnter}, 9123, 13},
      {FieldKind::Depth, 123, {typed('c')}, 123, 'C'},
      {FieldKind::IterationLimit, 123, {typed('d')}, 123, 'D'},
      {FieldKind::IterationLimit, 123, {typed('x')}, 123, 'X'},
      {FieldKind::Strength, 3, {typed('y')}, 3, 'Y'},
      {FieldKind::Frame, 3, {typed('r'), typed('n'), typed('g'), kEsc}, 3, 27},  // R, N and G are no hot keys
      {FieldKind::IterationLimit,
       123,
       {{0xFA, 0}, {0xFF, 0}, kEsc},
       123,
       27},  // characters that look like leaving codes
  };
  runCases(cases);
}

TEST_F(WordField, AltKeysByKind) {
  // Rows that end in Esc and expect 27 show that the kind ignores the Alt key, as only the Esc
  // ends the edit. The case of the leaving code matters: 0x78 gives 'F' but 0x79 gives 'f'. Two
  // scan codes, 0x15 and 0x2C, both give 'Y'.
  const std::vector<FieldCase> cases = {
      {FieldKind::Depth, 1, {alt(0x2D)}, 1, 'X'},
      {FieldKind::IterationLimit, 1, {alt(0x2D)}, 1, 'X'},
      {FieldKind::Depth, 1, {alt(0x78)}, 1, 'F'},
      {FieldKind::IterationLimit, 1, {alt(0x79)}, 1, 'f'},
      {FieldKind::IterationLimit, 1, {alt(0x15)}, 1, 'Y'},
      {FieldKind::Depth, 1, {alt(0x2C)}, 1, 'Y'},
      {FieldKind::Strength, 1, {alt(0x78), kEsc}, 1, 27},
      {FieldKind::Margin, 1, {alt(0x15), kEsc}, 1, 27},
      {FieldKind::Depth, 1, {alt(0x17)}, 1, 'I'},
      {FieldKind::Margin, 1, {alt(0x17)}, 1, 'I'},
      {FieldKind::IterationLimit, 1, {alt(0x17), kEsc}, 1, 27},
      {FieldKind::IterationLimit, 1, {alt(0x30)}, 1, 'B'},
      {FieldKind::Margin, 1, {alt(0x30)}, 1, 'B'},
      {FieldKind::Depth, 1, {alt(0x30), kEsc}, 1, 27},
      {FieldKind::Strength, 1, {alt(0x1F)}, 1, 'S'},
      {FieldKind::Frame, 1, {alt(0x1F)}, 1, 'S'},
      {FieldKind::Strength, 1, {alt(0x16)}, 1, 'U'},
      {FieldKind::Frame, 1, {alt(0x16)}, 1, 'U'},
      {FieldKind::IterationLimit, 1, {alt(0x1F), kEsc}, 1, 27},
      {FieldKind::Strength, 1, {alt(0x13)}, 1, 'r'},
      {FieldKind::Frame, 1, {alt(0x13), kEsc}, 1, 27},
      {FieldKind::Margin, 1, {alt(0x20)}, 1, 'D'},
      {FieldKind::Strength, 1, {alt(0x20), kEsc}, 1, 27},
      {FieldKind::Margin, 1, {alt(0x12)}, 1, 'E'},
      {FieldKind::Margin, 1, {alt(0x14)}, 1, 'T'},
      {FieldKind::Margin, 1, {alt(0x18)}, 1, 'O'},
      {FieldKind::Margin, 1, {alt(0x19)}, 1, 'P'},
      {FieldKind::Margin, 1, {alt(0x25)}, 1, 'K'},
      {FieldKind::Margin, 1, {alt(0x26)}, 1, 'L'},
      {FieldKind::Margin, 1, {alt(0x2E)}, 1, 'C'},
      {FieldKind::Margin, 1, {alt(0x32)}, 1, 'M'},
      {FieldKind::IterationLimit, 1, {alt(0x12), kEsc}, 1, 27},
      {FieldKind::Depth, 1, {alt(0x22), kEsc}, 1, 27},
  };
  runCases(cases);
  // Scan code 0x2D leaves depth and iteration limit fields with 'X' and must not ask for the end
  // of the program, as it does in the other kinds.
  EXPECT_FALSE(system_.ui.exitRequested);
}

TEST_F(WordField, AltDInTheFrameFieldNeedsSchemeFive) {
  scheme_ = 4;
  // edit passes scheme_ >= 5, so 4 and 5 are the two sides of the limit. Below it the key is
  // ignored and Esc has to end the edit; from it on the key leaves by itself.
  EXPECT_EQ(edit(FieldKind::Frame, 2, {alt(0x20), kEsc}).key, 27);
  scheme_ = 5;
  EXPECT_EQ(edit(FieldKind::Frame, 2, {alt(0x20)}).key, 'd');
}

TEST_F(WordField, AltXAndAltF4AskForTheEnd) {
  struct Exit {
    FieldKind kind = FieldKind::IterationLimit;
    uint8_t scan;
  };
  for (Exit e : {Exit{FieldKind::Strength, 0x2D}, Exit{FieldKind::Frame, 0x2D}, Exit{FieldKind::Margin, 0x2D},
                 Exit{FieldKind::IterationLimit, 0x6B}, Exit{FieldKind::Margin, 0x6B}}) {
    system_.ui.exitRequested = false;
    // The typed 1 would change the value if the text were taken, so a result of 3 shows that it
    // was dropped. The Esc must still be unread afterwards, which proves that the Alt key ended
    // the edit.
    const auto out = edit(e.kind, 3, {typed('1'), alt(e.scan), kEsc});
    EXPECT_EQ(out.key, 0) << letterOf(e.kind);
    EXPECT_EQ(out.value, 3) << letterOf(e.kind);
    EXPECT_TRUE(system_.ui.exitRequested) << letterOf(e.kind);
    EXPECT_TRUE(system_.keys().keyWaiting()) << "ended before Esc";
    system_.keys().clear();
  }
  system_.ui.exitRequested = false;
}

TEST_F(WordField, WithoutAMouse) {
  system_.setMousePresent(false);
  // The pointer is set up again after the mouse is gone, so that the toolkit's pointer state
  // matches a machine without one.
  initPointer(system_.ui);
  EXPECT_EQ(edit(FieldKind::IterationLimit, 123, {kEnd, typed('4'), kEnter}).value, 1234);
}

TEST_F(WordField, ClickBesideTheFieldTakesTheText) {
  // The 9 is waiting before the scripted press, so the text is already 9123 when the click
  // arrives. The click is past FX + 68, the last column that counts as inside.
  system_.keys().push(typed('9'));
  system_.thenPress(FX + 100, FY);
  const Outcome out = edit(FieldKind::IterationLimit, 123, {});
  EXPECT_EQ(out.key, KeyClickOutside);
  EXPECT_EQ(out.value, 9123);
}

TEST_F(WordField, WhereAClickCountsAsInside) {
  struct Click {
    int x, y;
    bool inside;
  };
  // The pairs lie on both sides of each limit: columns FX - 173 to FX + 68 and rows FY - 3 to FY +
  // 25 are inside, both ends included.
  const Click clicks[] = {
      {FX - 173, FY, true}, {FX - 174, FY, false}, {FX + 68, FY + 25, true}, {FX + 69, FY, false},
      {FX, FY - 3, true},   {FX, FY - 4, false},   {FX, FY + 26, false},     {FX - 173, FY - 3, true},
  };
  for (const Click& c : clicks) {
    system_.thenPress(c.x, c.y);
    // A click inside keeps the field open, so the script has to release the button and press Esc.
    // A click outside ends the edit at once, and further steps would be left over.
    if (c.inside) {
      system_.thenRelease();
      system_.thenKey(27, 1);
    }
    const Outcome out = edit(FieldKind::IterationLimit, 123, {});
    EXPECT_EQ(out.key, c.inside ? 27 : KeyClickOutside) << c.x - FX << "," << c.y - FY;
    EXPECT_EQ(system_.stepsLeft(), 0u);
    // The script never releases the button after an outside click, so it is lifted here before the
    // next case presses it.
    system_.setMouseButton(0, false);
  }
  EXPECT_FALSE(system_.ranDry());
}

TEST_F(WordField, ClickPlacesTheCursor) {
  // At FX + 29 the column is 30 div 10 = 3, so Del removes the 3 of 123; at FX + 18 it is 19 div
  // 10 = 1, one pixel further 2. At FX + 68 it would be 6 but is held at 5, so Backspace removes
  // the 4 of 12345.
  struct Placing {
    int x;
    uint16_t value;
    std::vector<KeyStroke> keys;
    uint16_t result;
  };
  // Column (x - FX + 1) div 10, 1 left of the text, at most maxLen.
  const Placing cases[] = {
      {FX + 29, 123, {kDel, kEnter}, 12},         {FX + 18, 123, {kDel, kEnter}, 23},
      {FX + 19, 123, {kDel, kEnter}, 13},         {FX + 8, 123, {kDel, kEnter}, 23},
      {FX - 100, 123, {kDel, kEnter}, 23},        {FX + 68, 12345, {kBackspace, kEnter}, 1235},
      {FX + 48, 123, {typed('7'), kEnter}, 1237},
  };
  for (const Placing& c : cases) {
    system_.thenPress(c.x, FY + 5);
    system_.thenRelease();
    for (KeyStroke k : c.keys) system_.thenKey(k.character, k.scanCode);
    const Outcome out = edit(FieldKind::IterationLimit, c.value, {});
    EXPECT_EQ(out.value, c.result) << c.x - FX;
    EXPECT_EQ(system_.stepsLeft(), 0u);
  }
}

TEST_F(WordField, ButtonStillDownAtEntryPlacesTheCursor) {
  system_.moveMouse(FX + 29, FY + 5);
  system_.setMouseButton(0, true);
  // Polling before the edit makes the press old news to the toolkit. The field must therefore act
  // on a button that is already down; column 3 is chosen and Del leaves 12.
  pollPointer(system_.ui);  // the click that chose the field
  const Outcome out = edit(FieldKind::IterationLimit, 123, {kDel, kEnter});
  EXPECT_EQ(out.value, 12);
}

TEST_F(WordField, RightButtonLeavesWithoutTakingTheText) {
  system_.keys().push(typed('9'));
  // Button 1 is the right one. The position is inside the field, so it is the button and not the
  // place that ends the edit, and the typed 9 is dropped.
  system_.thenPress(FX + 20, FY + 5, 1);
  const Outcome out = edit(FieldKind::IterationLimit, 123, {});
  EXPECT_EQ(out.key, 0);
  EXPECT_EQ(out.value, 123);
}

TEST_F(WordField, CursorUnderTheColumnAndErasedOnLeaving) {
  system_.delayMs(600);  // the cursor's dark half-second
  std::string during;
  // The step runs while the field is waiting, which is the only time the cursor can be seen. It
  // copies the pixels first and then pushes the Esc that lets edit return.
  system_.then([&](testing::ScriptedSystem& s) {
    during = colourGrid(s.screen(), FX + 6, FY + 17, 26, 4);
    s.keys().push(kEsc);
  });
  edit(FieldKind::IterationLimit, 123, {kRight});
  // Column 2 spans x + 18 .. x + 27 on rows y + 18, y + 19; column 1 was erased.
  EXPECT_EQ(during,
            "33333333333333333333333333\n"
            "33333333333300000000003333\n"
            "33333333333300000000003333\n"
            "33333333333333333333333333\n");
  EXPECT_EQ(colourGrid(system_.ui.screen(), FX + 6, FY + 17, 26, 4),
            "33333333333333333333333333\n"
            "33333333333333333333333333\n"
            "33333333333333333333333333\n"
            "33333333333333333333333333\n");
}

// The field as drawn from scratch: each character in its own cell, a row
// lower than y + 9 so that our taller digits keep clear of the well's edge.
std::string cellsShowing(Toolkit& ui, std::string_view text) {
  // This paints over the real field, so a test must copy fieldPixels before calling it, or it
  // would compare the drawing with itself.
  ScreenCanvas& canvas = ui.screen();
  canvas.setFillStyle(FillPattern::Solid, 3);
  canvas.fillBar(FX + 2, FY + 2, FX + 60, FY + 20);
  setBodyText(ui);
  canvas.setColor(0);
  for (size_t i = 0; i < text.size(); ++i)
    drawBoldText(ui, FX + 10 * static_cast<int>(i + 1) - 1, FY + 10, text.substr(i, 1));
  return colourGrid(canvas, FX + 2, FY + 2, 60, 19);
}

TEST_F(WordField, TakenValueIsRedrawnCellByCell) {
  // Three Dels empty the field before 12 is typed, so a cell that was not cleared would still show
  // the old 3.
  edit(FieldKind::IterationLimit, 123, std::vector{kDel, kDel, kDel} + typedText("12") + std::vector{kEnter});
  const std::string shown = fieldPixels();
  EXPECT_EQ(shown, cellsShowing(system_.ui, "12"));
  // Shows that the comparison can tell the two texts apart, so the match above means something.
  EXPECT_NE(shown, cellsShowing(system_.ui, "123"));
}

TEST_F(WordField, RefusedTextShowsTheOldValueAgain) {
  const Outcome out =
      edit(FieldKind::IterationLimit, 8, std::vector{kDel} + typedText("1 2") + std::vector{kEnter, kEsc});
  EXPECT_EQ(out.value, 8);
  const std::string shown = fieldPixels();
  EXPECT_EQ(shown, cellsShowing(system_.ui, "8"));
}

TEST_F(WordField, CancelledTextStaysOnTheScreen) {
  // The value goes back to 123 on Esc, but the field is not redrawn and still shows the typed
  // text.
  edit(FieldKind::IterationLimit, 123, {typed('9'), kEsc});
  const std::string shown = fieldPixels();
  EXPECT_EQ(shown, cellsShowing(system_.ui, "9123"));
}

}  // namespace
}  // namespace spw
