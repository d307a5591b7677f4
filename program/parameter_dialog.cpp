// The parameter dialog. Its fields hand back the dialog's hot keys, so one
// command key drives the dialog from field to field.
#include "program/parameter_dialog.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "platform/keys.h"
#include "program/current_picture.h"
#include "program/help_viewer.h"
#include "program/real_field.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/rect.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

using toolkit::fillArea;

namespace {

// Grey is also the colour of the wells, so drawing a disc or an underline in it erases what was
// there.
constexpr uint8_t kBlack = 0, kGrey = 3, kWhite = 15;
constexpr uint8_t kHelpTopicDialog = 17;

// The values being edited. They are apart from program.pictureParams, so giving up the dialog
// changes nothing there. runParameterDialog fills them by position, so the order of the members
// matters: both x values, then both y values.
struct Working {
  Real x1{}, x2{}, y1{}, y2{};
  uint16_t iterLimit = 0, depth = 0;
  uint8_t formula = 1;
};

// Keys the dialog acts on without waiting for a new event.
bool actsDirectly(uint8_t key) {
  // These are codes, not letters typed: 'F' and 'f' choose formula 1 and 2, 'h' is help. 'x' and
  // 'y' are missing here; fieldKey makes them from 'X' and 'Y' when the first field of the pair is
  // current.
  switch (key) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case 'B':
    case 'F':
    case 'I':
    case 'X':
    case 'Y':
    case 'f':
    case 'h':
    case KeyPrevField:
      return true;
    default:
      return false;
  }
}

// Fields count from 1 to 7, where 7 is the pair of formulas; slot 0 just fills the place before
// the first field. There is no range check, so callers must stay within 0 to 7.
uint8_t keyOfField(int field) {
  constexpr uint8_t keys[] = {0, 'X', 'x', 'Y', 'y', 'I', 'B', 'r'};
  return keys[field];
}

// The pieces of a formula line, placed from the font's own widths so that
// the underlines stay below their letters.
struct FormulaLine {
  int labelX = 0, digitX = 0, z1X = 0, z2X = 0, exponentX = 0, minusX = 0, cX = 0;
};

// One showing of the dialog, driven by runDialogLoop through the overridden methods. Clicks and
// keys become one-byte command codes, dispatch runs the field for a code, and the field gives back
// the code that ended it. Edits go straight into w_, which outlives the object and so keeps them
// while help is shown.
class ParameterDialog : DialogSteps {
 public:
  ParameterDialog(ProgramState& program, Working& w, bool& accepted)
      : w_(w), accepted_(accepted), program_(program) {
    ScreenCanvas& canvas = program_.ui.screen();
    // With maxX 639 and maxY 479 the box runs from 122, 39 to 516, 364. The other positions are
    // offsets from it, so the dialog moves as a whole.
    box_.left = canvas.maxX() / 2 - 197;
    box_.top = canvas.maxY() / 3 - 120;
    box_.right = box_.left + 394;
    box_.bottom = box_.top + 325;
  }

  // Draws the dialog, runs it and closes it; kKeyEnter, kKeyEscape or 'h'.
  DialogEnd run() {
    draw();
    uint8_t key = loop();
    finish(key);
    return dialogEndOf(key);
  }

 private:
  void draw() {
    ScreenCanvas& canvas = program_.ui.screen();
    openDialogBox(program_.ui, box_, "Parametereingabe");
    for (int field = 1; field <= 6; ++field) drawLabel(field, kBlack);
    drawWell(1, box_.left + 48, box_.top + 51, box_.left + 187, box_.top + 73);
    drawWell(2, box_.left + 230, box_.top + 51, box_.left + 369, box_.top + 73);
    drawWell(3, box_.left + 48, box_.top + 86, box_.left + 187, box_.top + 108);
    drawWell(4, box_.left + 230, box_.top + 86, box_.left + 369, box_.top + 108);
    drawWell(5, box_.left + 193, box_.top + 126, box_.left + 258, box_.top + 148);
    drawWell(6, box_.left + 193, box_.top + 161, box_.left + 258, box_.top + 183);
    drawSunkenWell(program_.ui, {box_.left + 25, box_.top + 201, box_.right - 25, box_.top + 261}, kGrey);
    for (int formula = 1; formula <= 2; ++formula) {
      drawRadioRing(program_.ui, box_.left + 40, ringY(formula));
      drawFormula(formula);
    }
    // marked_ remembers which disc is on the screen. It starts from w_, as formula 2 may have been
    // chosen before help closed the dialog.
    marked_ = w_.formula;
    drawDisc(marked_, kBlack);
    drawButtonRow(program_.ui, buttons());
    setBodyText(program_.ui);
    canvas.setColor(kBlack);
    showPointer(program_.ui);
    waitRelease(program_.ui);
  }

  int ringY(int formula) const { return formula == 1 ? box_.top + 218 : box_.top + 243; }

  // Draws the frame of a field and its present value. The text starts are tied to the corners used
  // by dispatch, so moving a well means changing draw, this switch, dispatch and clickCommand
  // together.
  void drawWell(int field, int x1, int y1, int x2, int y2) {
    drawSunkenWell(program_.ui, {x1, y1, x2, y2}, kGrey);
    program_.ui.screen().setColor(kBlack);
    setBodyText(program_.ui);
    switch (field) {
      case 1:
        drawSpacedText(program_.ui, box_.left + 53, box_.top + 51 + kRealTextDy, realFieldText(w_.x1));
        break;
      case 2:
        drawSpacedText(program_.ui, box_.left + 235, box_.top + 51 + kRealTextDy, realFieldText(w_.x2));
        break;
      case 3:
        drawSpacedText(program_.ui, box_.left + 53, box_.top + 86 + kRealTextDy, realFieldText(w_.y1));
        break;
      case 4:
        drawSpacedText(program_.ui, box_.left + 235, box_.top + 86 + kRealTextDy, realFieldText(w_.y2));
        break;
      case 5:
        drawWordFieldText(program_.ui, box_.left + 193, box_.top + 126, std::to_string(w_.iterLimit));
        break;
      default:
        drawWordFieldText(program_.ui, box_.left + 193, box_.top + 161, std::to_string(w_.depth));
        break;
    }
  }

  // A label narrowed until it ends before the well to its right.
  void drawFittedText(int x, int y, std::string_view text, int right) {
    ScreenCanvas& canvas = program_.ui.screen();
    setBodyText(program_.ui);
    // Steps the width down by eighths of 6/4: 42/32, 36/32, then 30/32. A text still too wide at
    // the last step is drawn all the same.
    for (int eighths = 7; eighths >= 5 && x + canvas.textWidth(text) + 1 > right; --eighths)
      canvas.setUserCharSize(6 * eighths, 32, 6, 4);
    drawBoldText(program_.ui, x, y, text);
    // Callers measure and draw with the normal letters, so the narrowed size must not stay set.
    setBodyText(program_.ui);
  }

  // The label of a field with its hot-key underline: the underline in the
  // label's colour, or erased when `hotErased`.
  void drawLabel(int field, uint8_t colour, bool hotErased = false) {
    ScreenCanvas& canvas = program_.ui.screen();
    setBodyText(program_.ui);
    canvas.setColor(colour);
    // Two fields share one label in each of these rows. Entering the first turns "X:" white but
    // leaves the dots black; entering the second turns both white, and black puts both back.
    const bool rowX = field <= 2, rowY = field == 3 || field == 4;
    if (rowX || rowY) {
      const int y = rowX ? box_.top + 60 : box_.top + 95;
      drawBoldText(program_.ui, box_.left + 26, y, rowX ? "X:" : "Y:");
      drawBoldText(program_.ui, box_.left + 26, y + 2, "_");
      // The dots belong to the second field of the row.
      if (field == 2 || field == 4 || colour == kBlack) drawBoldText(program_.ui, box_.left + 201, y, "...");
      return;
    }
    const int y = field == 5 ? box_.top + 135 : box_.top + 170;
    drawFittedText(field == 5 ? box_.left + 27 : box_.left + 26, y,
                   field == 5 ? "Iterationsgrenze:" : "Berechnungstiefe:", box_.left + 190);
    // The underline vanishes while its field is edited. The X and Y rows have returned above and
    // keep theirs in the label's colour.
    canvas.setColor(hotErased ? kGrey : colour);
    drawBoldText(program_.ui, box_.left + 26, y + 2, "_");
  }

  // Each piece starts at its fixed place or at the end of the piece before, whichever is further
  // right. If "Formel 1: " were 100 pixels wide, z1X would be left + 160 instead of left + 156.
  // The font is set first because the widths depend on it.
  FormulaLine formulaLine() const {
    ScreenCanvas& canvas = program_.ui.screen();
    setBodyText(program_.ui);
    FormulaLine line{};
    line.labelX = box_.left + 60;
    line.digitX = line.labelX + canvas.textWidth("Formel ");
    // Where the old layout put them, unless our wider letters need more room.
    line.z1X = std::max(box_.left + 156, line.labelX + canvas.textWidth("Formel 1: "));
    line.z2X = std::max(box_.left + 222, line.z1X + canvas.textWidth("z(n+1)="));
    line.exponentX = std::max(box_.left + 258, line.z2X + canvas.textWidth("z(n)"));
    // Ten pixels are kept for the small exponent digit, which is not measured.
    line.minusX = line.exponentX + 10;
    line.cX = std::max(box_.left + 279, line.minusX + canvas.textWidth("-"));
    return line;
  }

  // Label and underline have separate colours, so the chosen line can turn white while its
  // underline is erased in grey.
  void drawFormulaLabel(int formula, uint8_t colour, uint8_t underline) {
    const FormulaLine line = formulaLine();
    const int y = formula == 1 ? box_.top + 216 : box_.top + 241;
    program_.ui.screen().setColor(colour);
    drawBoldText(program_.ui, line.labelX, y, formula == 1 ? "Formel 1:" : "Formel 2:");
    program_.ui.screen().setColor(underline);
    drawBoldText(program_.ui, line.digitX, y + 2, "_");
    program_.ui.screen().setColor(kBlack);
  }

  void drawFormula(int formula) {
    ScreenCanvas& canvas = program_.ui.screen();
    drawFormulaLabel(formula, kBlack, kBlack);
    const FormulaLine line = formulaLine();
    const int y = formula == 1 ? box_.top + 216 : box_.top + 241;
    canvas.setColor(kBlack);
    drawBoldText(program_.ui, line.z1X, y, "z(n+1)=");
    drawBoldText(program_.ui, line.z2X, y, "z(n)");
    drawBoldText(program_.ui, line.minusX, y, "-");
    drawBoldText(program_.ui, line.cX, y, "c");
    for (int x : {line.z1X, line.z2X, line.cX}) drawBoldText(program_.ui, x, y + 1, "_");
    // The exponent needs a smaller font, so it comes last, three pixels higher, and the normal
    // text is set again after it.
    canvas.setTextStyle(TextFont::Small, 4);
    drawBoldText(program_.ui, line.exponentX, y - 3, formula == 1 ? "2" : "3");
    setBodyText(program_.ui);
  }

  void drawDisc(int formula, uint8_t colour) {
    ScreenCanvas& canvas = program_.ui.screen();
    canvas.setColor(colour);
    canvas.setFillStyle(FillPattern::Solid, colour);
    canvas.fillPie(box_.left + 40, ringY(formula), 0, 360, 3);
    canvas.setColor(kBlack);
  }

  uint8_t loop() {
    // No field is current at first: Tab then goes to field 1 and Shift-Tab to field 7.
    current_ = 0;
    previous_ = 0;
    return runDialogLoop(program_.ui, *this);
  }

  bool actsDirectly(uint8_t key) const override { return spw::actsDirectly(key); }

  std::span<const KeyAlias> aliases() const override {
    // Static, because the span that is returned only points at the table and must not outlive it.
    static constexpr KeyAlias kAliases[] = {{'A', kKeyEscape}, {'O', kKeyEnter}};
    return kAliases;
  }

  // Alt-X and Alt-Y in the first field of their pair go on to the second.
  uint8_t fieldKey(uint8_t key) const override {
    if (key == 'X' && current_ == 1) return 'x';
    if (key == 'Y' && current_ == 3) return 'y';
    return key;
  }

  // 'x' is the second X field; Alt-F4 ends the program here.
  bool xEndsProgram() const override { return false; }
  bool rightButtonEndsStep() const override { return false; }

  // Turns a key into a command code. Extended keys are translated first, since Shift-Tab becomes
  // KeyPrevField there and is then handled below like a plain key.
  uint8_t keyboardCommand(uint8_t key) override {
    if (key == 0) key = extendedCommand(program_.ui.system.readKey());
    if (key == 'H' || key == '?') key = 'h';
    if (key == kKeyTab) {
      // Wraps round from 7 to 1. The field's own code replaces Tab, so dispatch opens it like a
      // hot key; field 7 gives 'r', which goes to the formulas without changing the choice.
      current_ = current_ >= 7 ? 1 : current_ + 1;
      key = keyOfField(current_);
    }
    if (key == KeyPrevField) {
      current_ = current_ <= 1 ? 7 : current_ - 1;
      key = keyOfField(current_);
    }
    return key;
  }

  uint8_t extendedCommand(uint8_t scan) {
    switch (scan) {
      case kScanShiftTab:
        return KeyPrevField;
      case kScanAltY:
      case kScanAltZ:
        // Scan codes name places on the keyboard, and German keyboards have Y and Z exchanged, so
        // both places are taken as Y.
        return current_ == 3 ? 'y' : 'Y';
      case kScanAltI:
        return 'I';
      case kScanAltX:
        return current_ == 1 ? 'x' : 'X';
      case kScanAltB:
        return 'B';
      case kScanF1:
        return 'h';
      case kScanUp:
      case kScanDown:
        // Two formulas: both arrows toggle.
        if (current_ != 7) return 0;
        // The formula is changed here and marked_ is not, so formulaStep sees the difference on
        // 'r' and moves the disc.
        w_.formula = w_.formula == 1 ? 2 : 1;
        return 'r';
      case kScanAltF4:
        program_.ui.exitRequested = true;
        return 0;
      case kScanAlt1:
        return 'F';
      case kScanAlt2:
        return 'f';
      default:
        return 0;
    }
  }

  // The spots cover label and well together, so a click on the label enters the field too. The two
  // formula rows meet at 228 and 229 without a gap.
  uint8_t clickCommand() const override {
    const Rect& b = box_;
    const HotSpot spots[] = {
        {{b.left + 20, b.top + 48, b.left + 190, b.top + 76}, 'X'},
        {{b.left + 202, b.top + 48, b.left + 372, b.top + 76}, 'x'},
        {{b.left + 20, b.top + 83, b.left + 190, b.top + 111}, 'Y'},
        {{b.left + 202, b.top + 83, b.left + 372, b.top + 111}, 'y'},
        {{b.left + 20, b.top + 123, b.left + 261, b.top + 151}, 'I'},
        {{b.left + 20, b.top + 158, b.left + 261, b.top + 186}, 'B'},
        {{b.left + 25, b.top + 202, b.right - 25, b.top + 228}, 'F'},
        {{b.left + 25, b.top + 229, b.right - 25, b.top + 260}, 'f'},
    };
    return hotSpotKey(box_, spots, buttonSpots(buttons()), program_.ui.mousePointer.x,
                      program_.ui.mousePointer.y);
  }

  // A field step gives back the key that ended the editing, which may name the next field. Codes
  // that belong to no field, such as Enter, Esc and 'h', pass through unchanged.
  uint8_t dispatch(uint8_t key) override {
    switch (key) {
      case 'X':
        return realStep(1, w_.x1, box_.left + 48, box_.top + 51);
      case 'x':
        return realStep(2, w_.x2, box_.left + 230, box_.top + 51);
      case 'Y':
        return realStep(3, w_.y1, box_.left + 48, box_.top + 86);
      case 'y':
        return realStep(4, w_.y2, box_.left + 230, box_.top + 86);
      case 'I':
        return wordStep(5, w_.iterLimit, box_.top + 126, FieldKind::IterationLimit);
      case 'B':
        return wordStep(6, w_.depth, box_.top + 161, FieldKind::Depth);
      case 'F':
      case 'f':
      case 'r':
        return formulaStep(key);
      default:
        return key;
    }
  }

  void enterField(int field) {
    toolkit::PointerHidden hidden(program_.ui);
    // Coming from the formulas, their white label must turn black again. previous_ is therefore
    // tested before it is overwritten; other fields clean up in leaveField.
    if (previous_ == 7) drawFormulaLabel(w_.formula, kBlack, kBlack);
    previous_ = field;
    current_ = field;
    drawLabel(field, kWhite, true);
  }

  void leaveField(int field) {
    toolkit::PointerHidden hidden(program_.ui);
    drawLabel(field, kBlack);
  }

  // Marks the label, edits the value in place and unmarks it. The field's value is written through
  // the reference into w_, and the ending key comes back through key.
  uint8_t realStep(int field, Real& value, int x, int y) {
    enterField(field);
    showPointer(program_.ui);
    uint8_t key = 0;
    editRealField(program_.ui, x, y, value, key);
    leaveField(field);
    return key;
  }

  uint8_t wordStep(int field, uint16_t& value, int y, FieldKind kind) {
    enterField(field);
    showPointer(program_.ui);
    uint8_t key = 0;
    // Five digits are enough for the largest 16-bit value, 65535.
    editWordField(program_.ui, box_.left + 193, y, 5, value, key, kind);
    leaveField(field);
    return key;
  }

  // 'F' and 'f' set the formula, while 'r' takes it as it stands, perhaps just toggled by an arrow
  // key.
  uint8_t formulaStep(uint8_t key) {
    current_ = 7;
    if (key == 'F') w_.formula = 1;
    if (key == 'f') w_.formula = 2;
    hidePointer(program_.ui);
    drawFormulaLabel(w_.formula, kWhite, kGrey);
    if (w_.formula != marked_) {
      drawFormulaLabel(marked_, kBlack, kBlack);
      drawDisc(marked_, kGrey);
      drawDisc(w_.formula, kBlack);
      marked_ = w_.formula;
    }
    showPointer(program_.ui);
    // Tells the next enterField to turn the formula label black again, as there is no leaveField
    // for this line.
    previous_ = 7;
    // There is no text to edit here, so no ending key is handed on.
    return 0;
  }

  // Drawing, clicks and closing take the places of the buttons from here, so they agree.
  ButtonRow buttons() const {
    return ButtonRow{box_.left + 75,   box_.bottom - 30, box_.left + 197,
                     box_.bottom - 30, box_.right - 75,  box_.bottom - 30};
  }

  void finish(uint8_t key) {
    // The callback is handed to closeDialog, which gets the ending key too; accepted_ stays false
    // unless it is run.
    closeDialog(program_.ui, box_, buttons(), key, [this] { accepted_ = true; });
  }

  Working& w_;
  bool& accepted_;  // OK ended the dialog
  Rect box_;
  int current_ = 0, previous_ = 0;
  int marked_ = 1;
  ProgramState& program_;
};

}  // namespace

std::optional<PictureParams> runParameterDialog(ProgramState& program) {
  Working w{program.pictureParams.x1,     program.pictureParams.x2,        program.pictureParams.y1,
            program.pictureParams.y2,     program.pictureParams.iterLimit, program.pictureParams.depth,
            program.pictureParams.formula};
  // Kept outside the lambda, since a new dialog object is made for each showing and the answer
  // must outlast it.
  bool accepted = false;
  // The dialog comes back after the help with the values being edited.
  runDialogWithHelp(program, kHelpTopicDialog, [&] { return ParameterDialog(program, w, accepted).run(); });
  // Puts the general topic back whether the dialog was accepted or not.
  program.helpTopic = 1;
  if (!accepted) return std::nullopt;
  // Starts from a copy, so what the dialog does not edit is carried over and program.pictureParams
  // stays as it was. computeMenu passes the result on to setPicture.
  PictureParams picture = program.pictureParams;
  storePicture(picture, w.x1, w.x2, w.y1, w.y2, w.iterLimit, w.depth, w.formula);
  return picture;
}

}  // namespace spw
