// The parameter dialog as a user meets it: opened from the computation
// menu, filled in by keys and clicks, and its picture against the tool's.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "png/png_image.h"
#include "tests/support/program_run.h"

namespace spw {
namespace {

using testing::runProcess;

// At 800 x 600 the dialog covers (202, 79)-(596, 404).
constexpr int kDialogX = 202, kDialogY = 79;

// The tests write a script of keys and clicks, let the program run it, and then read the state it
// dumped and its screen shots. Click positions are screen coordinates and hold only for the 800 x
// 600 screen with the dialog in its usual place.
class ParameterDialogRun : public testing::ProgramRun {
 protected:
  // Pixels that differ, leaving out the pointer parked at (799, 599).
  static int differing(const IndexedImage& a, const IndexedImage& b) {
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    // The expectation above does not end the function, so unequal sizes must leave here before the
    // loop reads past the shorter picture. The -1 also fails callers that expect 0.
    if (a.pixels.size() != b.pixels.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
      // The pointer's corner is columns 790 to 799 of rows 584 to 599. The arithmetic takes rows
      // of 800 pixels, so other widths cannot be compared this way.
      const bool underPointer = i % 800 >= 790 && i / 800 >= 584;
      n += !underPointer && a.pixels[i] != b.pixels[i];
    }
    return n;
  }
  // The dialog opened from the computation menu, the pointer parked.
  static std::string opened(const std::string& steps) { return "mouse 799 599\nkey B\nkey P\n" + steps; }
  // Each key gets its own line with a line end, so the results can be joined to other steps
  // directly.
  static std::string repeat(const std::string& key, int times) {
    std::string keys;
    for (int i = 0; i < times; ++i) keys += "key " + key + "\n";
    return keys;
  }
};

TEST_F(ParameterDialogRun, TypedValuesGiveTheToolsPicture) {
  for (const char* program : {SPWDRIVE87_PATH, SPWDRIVE_PATH}) {
    // The two programs compute with different reals, so the tool below must be told the same kind
    // or single pixels could differ.
    const bool real48 = program == std::string(SPWDRIVE_PATH);
    // The caret starts at the front of a field, so four Del empty a text such as "-0.9" and three
    // empty "500". After the refused text the focus stays in y1, where the next four Del clear the
    // restored value. The last Tab reaches the formula group, Down selects formula 2 and Enter
    // accepts the dialog.
    auto result =
        drive(opened(
                  // x1: a comma as decimal point.
                  repeat("Del", 4) + "type -0,75\nkey Tab\n" +
                  // x2: overwritten over " 2.3".
                  "key Ins\ntype  0.5\nkey Ins\nkey Tab\n" +
                  // y1: a second point is refused, the old value comes back.
                  "type 1.2.\nkey Tab\n" + repeat("Del", 4) + "type -0.4\nkey Tab\n" +
                  // y2: leading blanks are fine.
                  repeat("Del", 4) + "type   0.45\nkey Tab\n" + repeat("Del", 3) + "type 300\nkey Tab\n" +
                  repeat("Del", 3) + "type 150\nkey Tab\nkey Down\nkey Enter\n" + "shot p.png\ndump d.txt\n"),
              program);
    auto d = dump("d.txt");
    // The dump writes a blank in place of a plus sign, hence the leading blank in the positive
    // values.
    EXPECT_EQ(d["x1"], "-0.7500000000");
    EXPECT_EQ(d["x2"], " 0.5000000000");
    EXPECT_EQ(d["y1"], "-0.4000000000");
    EXPECT_EQ(d["y2"], " 0.4500000000");
    EXPECT_EQ(d["iterLimit"], "300");
    EXPECT_EQ(d["depth"], "150");
    EXPECT_EQ(d["formula"], "2");
    EXPECT_EQ(d["picturePresent"], "1");
    EXPECT_EQ(beeps(result.out), 1) << "only the text with two points";
    IndexedImage tool =
        toolPicture({"--rect", "-0.75", "0.5", "-0.4", "0.45", "--limit", "300", "--depth", "150",
                     "--formula", "2", "--size", "800", "--real", real48 ? "48" : "87"});
    EXPECT_EQ(differing(shot("p.png"), tool), 0) << (real48 ? "48" : "87");
  }
}

TEST_F(ParameterDialogRun, RefusedTextsBeepAndKeepTheOldValue) {
  struct Case {
    const char* typed;
    const char* x1;
    int beeps;
  };
  // Blanks are accepted in front of a number but not inside it, a lone minus counts as 0, and a
  // comma serves as the decimal point.
  const Case cases[] = {
      {"1.2.3", "-0.9000000000", 1},  {"1-2", "-0.9000000000", 1}, {"1 2", "-0.9000000000", 1},
      {"  -0.5", "-0.5000000000", 0}, {"-", " 0.0000000000", 0},   {"1,5", " 1.5000000000", 0},
  };
  for (const Case& c : cases) {
    // A refused text uses up the first Enter for the beep and the old value, and the second Enter
    // accepts the dialog. For an accepted text the first Enter is already enough.
    auto result =
        drive(opened(repeat("Del", 4) + "type " + c.typed + "\nkey Enter\nkey Enter\ndump d.txt\n"));
    EXPECT_EQ(dump("d.txt")["x1"], c.x1) << c.typed;
    EXPECT_EQ(beeps(result.out), c.beeps) << c.typed;
  }
}

// Each script ends in a field whose typed "7" shows where the focus went.
TEST_F(ParameterDialogRun, KeysMoveBetweenTheFields) {
  struct Case {
    const char* name;
    std::string steps;
    const char* field;
    const char* value;
  };
  // In the real fields Del takes away the sign or blank in front, so "-0.9" becomes "0.9" and the
  // typed 7 makes it 70.9. The whole numbers need no Del: 500 becomes 7500 and 200 becomes 7200.
  // After a click Home brings the caret to the front, wherever the click had put it.
  const Case cases[] = {
      {"X in x1 goes to x2", "key X\nkey Del\n", "x2", "72.3000000000"},
      {"X in x2 goes back to x1", "key X\nkey X\nkey Del\n", "x1", "70.9000000000"},
      {"Y from x1 goes to y1", "key Y\nkey Del\n", "y1", "71.2000000000"},
      {"Y in y1 goes to y2", "key Y\nkey Y\nkey Del\n", "y2", "71.2000000000"},
      {"Y in y2 goes back to y1", "key Y\nkey Y\nkey Y\nkey Del\n", "y1", "71.2000000000"},
      {"Tab twice reaches y1", "key Tab\nkey Tab\nkey Del\n", "y1", "71.2000000000"},
      {"Shift-Tab from x1 and Tab come back", "key ShiftTab\nkey Tab\nkey Del\n", "x1", "70.9000000000"},
      {"Shift-Tab from the group reaches depth", "key ShiftTab\nkey ShiftTab\n", "depth", "7200"},
      {"I in a field", "key I\n", "iterLimit", "7500"},
      {"Alt-I", "key Alt-I\n", "iterLimit", "7500"},
      {"Alt-B", "key Alt-B\n", "depth", "7200"},
      {"B from the depth field's neighbour", "key Alt-I\nkey B\n", "depth", "7200"},
      {"Alt-X in x1", "key Alt-X\nkey Del\n", "x2", "72.3000000000"},
      {"Alt-Z", "key Alt-Z\nkey Del\n", "y1", "71.2000000000"},
      {"Alt-Y in y1", "key Alt-Y\nkey Alt-Y\nkey Del\n", "y2", "71.2000000000"},
      {"X from the group", "key Alt-2\nkey X\nkey Del\n", "x1", "70.9000000000"},
      {"a click on y2", "click 500 175\nkey Home\nkey Del\n", "y2", "71.2000000000"},
      {"a click on the depth", "click 420 255\nkey Home\n", "depth", "7200"},
  };
  for (const Case& c : cases) {
    drive(opened(c.steps + "type 7\nkey Enter\ndump d.txt\n"));
    auto d = dump("d.txt");
    EXPECT_EQ(d[c.field], c.value) << c.name;
    EXPECT_EQ(d["pendingCommand"], "0") << c.name << ": the picture was computed";
  }
}

TEST_F(ParameterDialogRun, TheFormulaIsChosenByKeysAndClicks) {
  struct Case {
    const char* name;
    const char* steps;
    const char* formula;
  };
  // The dialog opens with formula 1 and the focus in x1, from where Shift-Tab goes round to the
  // group. Cases expecting 1 therefore select 2 first, move twice, or show that a key has no
  // effect: four Tabs lead to the iteration limit, where Up must not touch the formula.
  const Case cases[] = {
      {"Alt-2 from x1", "key Alt-2\nkey Enter\n", "2"},
      {"Alt-2 then Alt-1", "key Alt-2\nkey Alt-1\nkey Enter\n", "1"},
      {"F from a field", "key Alt-2\nkey Tab\nkey F\nkey Enter\n", "1"},
      {"Down toggles", "key ShiftTab\nkey Down\nkey Enter\n", "2"},
      {"Up toggles", "key ShiftTab\nkey Up\nkey Enter\n", "2"},
      {"Down twice", "key ShiftTab\nkey Down\nkey Down\nkey Enter\n", "1"},
      {"Up outside the group does nothing", "key Tab\nkey Tab\nkey Tab\nkey Tab\nkey Up\nkey Enter\n", "1"},
      {"a click on formula 2", "click 300 323\nkey Enter\n", "2"},
      {"a click on formula 1 after Alt-2", "key Alt-2\nclick 300 298\nkey Enter\n", "1"},
      {"a click on the title does nothing", "key Alt-2\nclick 400 90\nkey Enter\n", "2"},
      {"O is OK", "key Alt-2\nkey O\n", "2"},
  };
  for (const Case& c : cases) {
    drive(opened(std::string(c.steps) + "dump d.txt\n"));
    auto d = dump("d.txt");
    EXPECT_EQ(d["formula"], c.formula) << c.name;
    // An unchanged formula 1 would also be seen if the dialog had not been accepted; the picture
    // shows that it was.
    EXPECT_EQ(d["picturePresent"], "1") << c.name;
  }
}

TEST_F(ParameterDialogRun, CancellingChangesNothing) {
  // Before each way out x1 reads 50.9 and has been left by Tab, and formula 2 is selected.
  // Cancelling thus has to drop values the dialog had already taken, as well as a text still being
  // typed.
  const std::string change = "key Del\ntype 5\nkey Tab\nkey Alt-2\n";
  struct Case {
    const char* name;
    std::string steps;
  };
  const Case cases[] = {
      {"Abbruch", "click 399 374\n"},         {"A", "key A\n"},
      {"Esc in the group", "key Esc\n"},      {"Esc in a field", "key Tab\ntype 9\nkey Esc\n"},
      {"a click outside", "click 100 500\n"}, {"a right click inside", "click 400 200 right\n"},
  };
  for (const Case& c : cases) {
    // The first shot must come before the menu opens, so the script is written out here. The
    // pointer is parked at the same place again before the second shot, because the clicks move
    // it.
    drive("mouse 799 599\nshot before.png\nkey B\nkey P\n" + change + c.steps +
          "mouse 799 599\nshot after.png\ndump d.txt\n");
    auto d = dump("d.txt");
    EXPECT_EQ(d["x1"], "-0.9000000000") << c.name;
    EXPECT_EQ(d["formula"], "1") << c.name;
    EXPECT_EQ(d["picturePresent"], "0") << c.name;
    EXPECT_EQ(d["helpTopic"], "1") << c.name;
    EXPECT_EQ(differing(shot("before.png"), shot("after.png")), 0) << c.name << ": the screen is put back";
  }
}

TEST_F(ParameterDialogRun, EnterInAFieldTakesItsTextAndTheDialog) {
  // Del removes the blank of " 2.3" and the 5 goes in its place, giving 52.3. A single Enter has
  // to store this text and start the picture.
  drive(opened("key Tab\nkey Del\ntype 5\nkey Enter\ndump d.txt\n"));
  auto d = dump("d.txt");
  EXPECT_EQ(d["x2"], "52.3000000000");
  EXPECT_EQ(d["picturePresent"], "1");
  EXPECT_EQ(d["nextLine"], "0");
}

TEST_F(ParameterDialogRun, TheOkButtonStoresAndComputes) {
  // The click on OK comes while the depth field still has the focus, so the button must take the
  // unfinished field's text too.
  drive(opened("key Alt-B\n" + repeat("Del", 3) + "type 90\nclick 277 374\ndump d.txt\n"));
  auto d = dump("d.txt");
  EXPECT_EQ(d["depth"], "90");
  EXPECT_EQ(d["picturePresent"], "1");
}

TEST_F(ParameterDialogRun, AfterHelpTheDialogKeepsTheTypedValues) {
  // After Alt-2 the focus is in the group; the second way first goes on to a field and asks for
  // help from there.
  for (const char* help : {"key F1\n", "key Tab\nkey H\n", "click 521 374\n"}) {
    // The first dump is taken while the help is open. Esc then closes the help alone, and the
    // Enter after it must still find the dialog with 50.9 and formula 2.
    drive(opened("key Del\ntype 5\nkey Tab\nkey Alt-2\n" + std::string(help) +
                 "dump help.txt\nkey Esc\nmouse 799 599\nshot again.png\nkey Enter\ndump d.txt\n"));
    EXPECT_EQ(dump("help.txt")["helpPage"], "17") << help;
    EXPECT_EQ(dump("help.txt")["helpTopic"], "17") << help;
    auto d = dump("d.txt");
    EXPECT_EQ(d["x1"], "50.9000000000") << help;
    EXPECT_EQ(d["formula"], "2") << help;
    EXPECT_EQ(d["helpTopic"], "1") << help;
    // The dialog is back: its grey face over the middle.
    IndexedImage again = shot("again.png");
    // This is the point (502, 269), inside the dialog's rectangle; colour 3 is its face.
    EXPECT_EQ(again.pixels[static_cast<size_t>(kDialogY + 190) * 800 + kDialogX + 300], 3) << help;
  }
}

TEST_F(ParameterDialogRun, TheRightButtonInTheHelpCancelsTheDialog) {
  // Unlike Esc, the right button in the help closes the dialog as well, so the typed 5 is dropped
  // and x1 keeps its old value.
  drive(opened("key Del\ntype 5\nkey F1\npress right\nrelease\nmouse 799 599\nshot gone.png\ndump d.txt\n"));
  auto d = dump("d.txt");
  EXPECT_EQ(d["x1"], "-0.9000000000");
  EXPECT_EQ(d["helpPage"], "0");
  EXPECT_EQ(d["helpTopic"], "1");
  // Neither the dialog nor the help window is left on the screen.
  IndexedImage gone = shot("gone.png");
  // The same point that shows the dialog's face in the test above must not have that colour now.
  EXPECT_NE(gone.pixels[static_cast<size_t>(kDialogY + 190) * 800 + kDialogX + 300], 3);
  EXPECT_NE(gone.pixels[static_cast<size_t>(300) * 800 + 500], 3);
}

TEST_F(ParameterDialogRun, AltXInTheHelpEndsTheProgram) {
  auto result = drive(opened("key F1\nkey Alt-X\nshot never.png\n"));
  // The shot is the script's last step, so a missing file shows that the program ended before
  // reaching it, and the farewell text that it ended in the regular way.
  EXPECT_FALSE(dir_.exists("never.png"));
  EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos);
}

TEST_F(ParameterDialogRun, AltF4EndsTheProgram) {
  // Here the key meets the dialog itself, with no help window open over it.
  auto result = drive(opened("key Alt-F4\nshot never.png\n"));
  EXPECT_FALSE(dir_.exists("never.png"));
  EXPECT_NE(result.out.find("console Vielen Dank"), std::string::npos);
}

}  // namespace
}  // namespace spw
