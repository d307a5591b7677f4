// Every kind of text field looks after each keystroke exactly as if its
// whole text had been drawn at once: our letters are wider than the cells,
// so a cell cannot be cleared on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program/current_picture.h"
#include "program/file_dialog_state.h"
#include "program/real_field.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_system.h"
#include "ui/toolkit.h"

namespace spw {
namespace {

using testing::paintAll;
using testing::screenPixels;

constexpr uint8_t kGrey = 3;
constexpr int FX = 60, FY = 200;  // the field's top left corner

struct Field {
  const char* name;
  std::string initial;  // what the field shows when the edit starts
  size_t columns;
  int firstCursorX;                    // where the cursor of column 1 begins; it is 10 pixels wide
  std::function<void(Toolkit&)> edit;  // runs the editor on the field until Enter
  std::function<void(Toolkit&, const std::string&)> drawOnce;  // the field with this text, drawn at once
};

void drawLineText(Toolkit& ui, const std::string& text) {
  ui.screen().setColor(0);
  setBodyText(ui);
  filedialog::drawGridText(ui, FX + 13, FY + 9, text);
  setBodyText(ui);
}

void drawRealText(Toolkit& ui, const std::string& text) {
  ui.screen().setColor(0);
  setBodyText(ui);
  drawSpacedText(ui, FX + 5, FY + kRealTextDy, text);
}

class FieldRedraw : public ::testing::Test {
 protected:
  // Types the text into the field one key at a time and keeps the screen
  // after each key; each must equal a grey screen with the text so far drawn
  // at once. The cursor rows may differ where the cursor stands.
  void typeAndCompare(const Field& field, const std::string& typed, bool insert) {
    SCOPED_TRACE(std::string(field.name) + " typing " + typed + (insert ? " (insert)" : " (overwrite)"));
    testing::ScriptedSystem system;
    system.ui.insertMode = insert;
    system.moveMouse(630, 470);
    paintAll(system.ui.screen(), kGrey);
    field.drawOnce(system.ui, field.initial);
    std::vector<std::vector<uint8_t>> after;
    for (char c : typed) {
      system.thenKey(static_cast<uint8_t>(c));
      system.then([&after](testing::ScriptedSystem& s) { after.push_back(screenPixels(s.ui.screen())); });
    }
    system.thenKey(13, 0x1C);
    field.edit(system.ui);
    ASSERT_EQ(after.size(), typed.size());
    for (size_t n = 1; n <= typed.size(); ++n) {
      std::string shown = typed.substr(0, n) +
                          (insert ? field.initial : field.initial.substr(std::min(n, field.initial.size())));
      shown.resize(std::min(shown.size(), field.columns));
      paintAll(system.ui.screen(), kGrey);
      field.drawOnce(system.ui, shown);
      const std::vector<uint8_t> once = screenPixels(system.ui.screen());
      int differing = 0, firstX = -1, firstY = -1;
      for (size_t i = 0; i < once.size(); ++i) {
        const int x = static_cast<int>(i % 640), y = static_cast<int>(i / 640);
        const int cursorX = field.firstCursorX + 10 * static_cast<int>(std::min(n + 1, field.columns) - 1);
        const bool underCursor = (y == FY + 18 || y == FY + 19) && x >= cursorX && x <= cursorX + 9;
        if (after[n - 1][i] == once[i] || underCursor) continue;
        if (differing++ == 0) firstX = x, firstY = y;
      }
      EXPECT_EQ(differing, 0) << "after '" << typed.substr(0, n) << "', first at (" << firstX << ", "
                              << firstY << ")";
    }
  }
};

const Field kLineField{
    "name field",
    "",
    42,
    FX + 8,
    [](Toolkit& ui) {
      std::string text;
      filedialog::editLineField(ui, FX, FY, FX + 440, {FX, FY - 3, FX + 446, FY + 25}, text, 42);
    },
    drawLineText};
const Field kRealField{"real field",
                       realFieldText(Real{}),
                       13,
                       FX + 4,
                       [](Toolkit& ui) {
                         Real value{};
                         uint8_t key = 0;
                         editRealField(ui, FX, FY, value, key);
                       },
                       drawRealText};
const Field kWordField{"word field",
                       "0",
                       5,
                       FX + 8,
                       [](Toolkit& ui) {
                         uint16_t value = 0;
                         uint8_t key = 0;
                         editWordField(ui, FX, FY, 5, value, key, FieldKind::Depth);
                       },
                       [](Toolkit& ui, const std::string& text) { drawWordFieldText(ui, FX, FY, text); }};

TEST_F(FieldRedraw, TheNameFieldShowsEveryTypedLetterWhole) {
  for (bool insert : {true, false})
    for (const char* text : {"C:\\TMP\\UX\\FERTIG.PCX", "NAME", "15_PARAM.PNG", "MWMW~1.SPW"})
      typeAndCompare(kLineField, text, insert);
}

TEST_F(FieldRedraw, NumberFieldsShowEveryTypedDigitWhole) {
  for (bool insert : {true, false}) {
    typeAndCompare(kWordField, "65000", insert);
    typeAndCompare(kWordField, "48", insert);
    typeAndCompare(kRealField, "-0.7512345", insert);
    typeAndCompare(kRealField, "1.25", insert);
  }
}

// In the program: a depth of 65000 shown by the dialog, deleted and
// replaced by 7, looks as the dialog shows a depth of 7.
class DepthFieldInProgram : public testing::ProgramRun {};

TEST_F(DepthFieldInProgram, ADeletedWideValueLeavesNothingBehind) {
  const std::string open = "key B\nkey P\n", depth = "key Alt-B\n",
                    clear = "key Del\nkey Del\nkey Del\nkey Del\nkey Del\n",
                    compute = "key Enter\nkey Enter\nkey Esc\n";
  drive("mouse 799 599\n" + open + depth + clear + "type 65000\n" + compute + open + depth + clear +
        "type 7\nshot typed.png\nkey Esc\nkey Esc\nkey Alt-X\n");
  drive("mouse 799 599\n" + open + depth + clear + "type 7\n" + compute + open + depth +
        "shot shown.png\nkey Esc\nkey Esc\nkey Alt-X\n");
  const IndexedImage typed = shot("typed.png"), shown = shot("shown.png");
  ASSERT_EQ(typed.width, 800);
  // The well of the depth field at 800 x 600, less the cursor's rows.
  constexpr int x = 395, y = 240;
  int differing = 0;
  for (int py = y; py <= y + 22; ++py)
    for (int px = x; px <= x + 65; ++px) {
      if (py == y + 18 || py == y + 19) continue;
      const size_t i = static_cast<size_t>(py) * 800 + px;
      differing += typed.pixels[i] != shown.pixels[i];
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace spw
