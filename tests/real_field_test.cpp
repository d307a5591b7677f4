// editRealField and its helpers: typed keys against the value and leaving
// key they give, the syntax check and the shown text.
#include "program/real_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/real_text.h"
#include "program/current_picture.h"
#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

// Runs editRealField against input queued beforehand in a scripted system and checks what comes
// back. The table tests go through runCases, which compares the formatted value, the leaving key,
// the number of 800 Hz tones and whether the key queue was emptied. Insert mode lives in
// system_.ui and outlasts a call, so it is set again around the cases. The syntax check and the
// shown text are tested directly, without the fixture.
constexpr int FX = 200, FY = 100;

// Each pair is a character and a scan code. Keys without a character carry 0 first and are told
// apart by the second number, so Shift-Tab differs from Tab only in its 0 character.
constexpr KeyStroke kEnter{13, 0x1C}, kEsc{27, 0x01}, kTab{9, 0x0F}, kBackspace{8, 0x0E};
constexpr KeyStroke kShiftTab{0, 0x0F}, kUp{0, 0x48}, kF1{0, 0x3B}, kHome{0, 0x47}, kEnd{0, 0x4F};
constexpr KeyStroke kLeft{0, 0x4B}, kRight{0, 0x4D}, kIns{0, 0x52}, kDel{0, 0x53};
constexpr KeyStroke kAltY{0, 0x15}, kAltZ{0, 0x2C}, kAltI{0, 0x17}, kAltX{0, 0x2D}, kAltB{0, 0x30};
constexpr KeyStroke kAlt1{0, 0x78}, kAlt2{0, 0x79};

// Typed characters get scan code 0, so the editor has only the character to go by. Keys that need
// a scan code are passed in after and follow the text.
std::vector<KeyStroke> keys(std::string_view text, std::vector<KeyStroke> after = {}) {
  std::vector<KeyStroke> out;
  for (char c : text) out.push_back({static_cast<uint8_t>(c), 0});
  out.insert(out.end(), after.begin(), after.end());
  return out;
}
std::vector<KeyStroke> operator+(std::vector<KeyStroke> a, const std::vector<KeyStroke>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A case that leaves out beeps still checks them: the default 0 asserts that the text was taken
// without an error tone.
struct FieldCase {
  const char* start;
  std::vector<KeyStroke> keys;
  const char* result;  // as formatReal shows it
  uint8_t key;
  int beeps = 0;
};

class RealField : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.ui.insertMode = true;
    system_.moveMouse(600, 450);
  }
  // Counts over the whole tone log, which is not emptied between cases, so runCases compares the
  // difference before and after a call.
  int beeps() const {
    int n = 0;
    for (const ToneEvent& t : system_.tones()) n += t.frequencyHz == 800;
    return n;
  }
  void runCases(const std::vector<FieldCase>& cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const FieldCase& c = cases[i];
      system_.ui.insertMode = true;
      const int before = beeps();
      // The whole script is queued before the call and nothing adds to it later, so the keys of a
      // case must end with one that really leaves the field.
      for (KeyStroke k : c.keys) system_.keys().push(k);
      Real value = realConstant<Real>(c.start);
      // 99 is none of the character keys the cases expect, so a call that leaves key unwritten
      // fails the comparison.
      uint8_t key = 99;
      editRealField(system_.ui, FX, FY, value, key);
      EXPECT_EQ(formatReal(value), c.result) << "case " << i;
      EXPECT_EQ(key, c.key) << "case " << i;
      EXPECT_EQ(beeps() - before, c.beeps) << "case " << i;
      EXPECT_FALSE(system_.keys().keyWaiting()) << "case " << i << " left keys";
      // Drops keys left over by a failing case so that they do not run into the next one.
      system_.keys().clear();
    }
    system_.ui.insertMode = true;
  }
  testing::ScriptedSystem system_;
};

TEST(RealFieldText, SyntaxCheck) {
  EXPECT_TRUE(isBadRealText(""));
  EXPECT_TRUE(isBadRealText("1.2.3"));
  EXPECT_TRUE(isBadRealText("1-2"));
  EXPECT_TRUE(isBadRealText("1 2"));
  EXPECT_TRUE(isBadRealText("1+"));
  EXPECT_TRUE(isBadRealText("..5"));
  EXPECT_FALSE(isBadRealText("  -0.5"));
  EXPECT_FALSE(isBadRealText("+1.5"));
  // A lone sign passes here although realFromText refuses it; the field then gives 0, as the
  // typing test below shows.
  EXPECT_FALSE(isBadRealText("-"));
  EXPECT_FALSE(isBadRealText(".5"));
  EXPECT_FALSE(isBadRealText("- 5"));  // no digit before the gap: read as 0 later
}

TEST(RealFieldText, ShowsTheSignColumn) {
  EXPECT_EQ(realFieldText(realConstant<Real>("0.5")), " 0.5");
  EXPECT_EQ(realFieldText(realConstant<Real>("-0.9")), "-0.9");
  EXPECT_EQ(realFieldText(realConstant<Real>("12.25")), "12.25");
  EXPECT_EQ(realFieldText(realConstant<Real>("0")), " 0.0");
}

// The start value 0 is shown as " 0.0", four characters, so four Dels empty the field. With 2.3 a
// single Del removes the blank in the sign column, and the inserted 1 turns "2.3" into "12.3". The
// first case also shows that a comma is taken as the decimal point.
TEST_F(RealField, TypingTakesTheText) {
  runCases({
      {"0", std::vector{kDel, kDel, kDel, kDel} + keys("1,5", {kEnter}), " 1.5000000000", 13},
      {"0", std::vector{kDel, kDel, kDel, kDel} + keys("  -0.5", {kTab}), "-0.5000000000", 9},
      {"0", std::vector{kDel, kDel, kDel, kDel} + keys("-", {kEnter}), " 0.0000000000", 13},
      {"2.3", std::vector{kDel} + keys("1", {kEnter}), "12.3000000000", 13},
      {"0.5", std::vector{kDel} + keys("7", {kEnter}), "70.5000000000", 13},
  });
}

// A refused text does not leave the field, so each script needs a second leaving key after the
// beep. In the first case insert mode puts the typed text before the old one, giving "1.2.3-0.9";
// in the fourth the field is simply empty.
TEST_F(RealField, RefusedTextsBeepAndStartAgain) {
  runCases({
      {"-0.9", keys("1.2.3", {kEnter, kEsc}), "-0.9000000000", 27, 1},
      {"-0.9", std::vector{kDel, kDel, kDel, kDel} + keys("1-2", {kTab, kEsc}), "-0.9000000000", 27, 1},
      {"-0.9", std::vector{kDel, kDel, kDel, kDel} + keys("1 2", {kEnter, kEsc}), "-0.9000000000", 27, 1},
      {"-0.9", std::vector{kDel, kDel, kDel, kDel, kEnter, kEsc}, "-0.9000000000", 27, 1},
      // After the refusal the old text is back under the cursor in column 1.
      {"-0.9", keys("1.2.3", {kEnter, kDel, kEnter}), " 0.9000000000", 13, 1},
  });
}

// The 9 typed first changes the text, so getting 1.5 back proves that the edit was dropped.
// Several keys share one result: A leaves like Esc with 27, while ? and F1 both give 'h'.
TEST_F(RealField, OtherLeavingKeysKeepTheValue) {
  runCases({
      {"1.5", keys("9X"), " 1.5000000000", 'X'},
      {"1.5", keys("9Y"), " 1.5000000000", 'Y'},
      {"1.5", keys("9I"), " 1.5000000000", 'I'},
      {"1.5", keys("9B"), " 1.5000000000", 'B'},
      {"1.5", keys("9F"), " 1.5000000000", 'F'},
      {"1.5", keys("9", {kEsc}), " 1.5000000000", 27},
      {"1.5", keys("9A"), " 1.5000000000", 27},
      {"1.5", keys("9h"), " 1.5000000000", 'h'},
      {"1.5", keys("9?"), " 1.5000000000", 'h'},
      {"1.5", keys("9", {kShiftTab}), " 1.5000000000", KeyPrevField},
      {"1.5", keys("9", {kF1}), " 1.5000000000", 'h'},
      {"1.5", {kAltY}, " 1.5000000000", 'Y'},
      {"1.5", {kAltZ}, " 1.5000000000", 'Y'},
      {"1.5", {kAltI}, " 1.5000000000", 'I'},
      {"1.5", {kAltX}, " 1.5000000000", 'X'},
      {"1.5", {kAltB}, " 1.5000000000", 'B'},
      {"1.5", {kAlt1}, " 1.5000000000", 'F'},
      {"1.5", {kAlt2}, " 1.5000000000", 'f'},
      // O is OK and takes the text as Enter does.
      {"1.5", std::vector{kDel} + keys("2O"), "21.5000000000", 13},
      // Letters without a meaning and Up are ignored.
      {"1.5", keys("QZ", {kUp, kEnter}), " 1.5000000000", 13},
  });
}

// Traces on " 1.5": after Ins, " 2" overwrites " 1" and gives " 2.5". Three Rights and Backspace
// remove the point and leave " 15". Left and Backspace do nothing in the first column, so Del then
// removes the blank and "-" takes its place.
TEST_F(RealField, CursorKeysInsertAndOverwrite) {
  runCases({
      {"1.5", std::vector{kIns} + keys(" 2", {kEnter}), " 2.5000000000", 13},
      {"1.5", std::vector{kRight, kRight, kRight, kRight} + keys("7", {kEnter}), " 1.5700000000", 13},
      {"1.5", std::vector{kEnd} + keys("25", {kEnter}), " 1.5250000000", 13},
      {"1.5", std::vector{kEnd, kHome, kDel} + keys("3", {kEnter}), "31.5000000000", 13},
      {"1.5", std::vector{kRight, kRight, kRight, kBackspace, kEnter}, "15.0000000000", 13},
      {"1.5", std::vector{kLeft, kBackspace, kDel} + keys("-", {kEnter}), "-1.5000000000", 13},
      {"1.5", std::vector{kRight, kRight, kLeft, kDel, kEnter}, " 0.5000000000", 13},
  });
  // Ins clicks and stays switched for the next field.
  for (KeyStroke k : std::vector{kIns, kEsc}) system_.keys().push(k);
  Real value{};
  uint8_t key = 0;
  editRealField(system_.ui, FX, FY, value, key);
  EXPECT_FALSE(system_.ui.insertMode);
  bool clicked = false;
  for (const ToneEvent& t : system_.tones()) clicked |= t.frequencyHz == 1500;
  EXPECT_TRUE(clicked);
  system_.ui.insertMode = true;
}

TEST_F(RealField, AClickOutsideTakesTheTextAndAClickInsideMovesTheCursor) {
  system_.thenClick(FX + 5 + 10 * 3 + 4, FY + 10);  // the fourth cell: "5" of " 1.5"
  // These keys arrive after the click has put the cursor on the 5: Del removes it and 7 is
  // inserted, which makes " 1.7".
  system_.then([](testing::ScriptedSystem& s) {
    s.keys().push(kDel);
    s.keys().push({'7', 0});
  });
  system_.thenClick(FX + 300, FY + 10);
  Real value = realConstant<Real>("1.5");
  uint8_t key = 0;
  editRealField(system_.ui, FX, FY, value, key);
  EXPECT_EQ(key, KeyClickOutside);
  EXPECT_EQ(formatReal(value), " 1.7000000000");
}

}  // namespace
}  // namespace spw
