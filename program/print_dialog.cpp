// The dialog "Drucken": the print options, and the request to print. Its
// fields hand back the dialog's hot keys, so one command key drives it from
// field to field.
#include "program/print_dialog.h"

#include <span>
#include <string>
#include <string_view>

#include "config/app_config.h"
#include "engine/schemes.h"
#include "platform/keys.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "program/help_viewer.h"
#include "ui/dialog_skeleton.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/rect.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

namespace {

// Edits four print options on a Working copy and gives back changed settings only when the dialog
// ends with Ok. runDialogLoop gets commands from keyboardCommand and clickCommand, and dispatch
// enters a field with them: checkStep for the two check boxes, numberStep for strength and frame.
// A field keeps control until a key or click leaves it, and returns that key as the next command.
// field_ remembers the field entered last, so that Tab and its reverse go on from there. Two
// fields can be closed: rotation on a screen 1024 wide, and strength when the colour scheme is not
// dynamic.
constexpr uint8_t kBlack = 0, kGreyText = 2, kGrey = 3, kWhite = 15;
constexpr uint8_t kHelpTopicPrinting = 10;

// The values under edit. The frame is a word here, though a byte in the settings, because
// editWordField edits both numbers.
struct Working {
  uint16_t strength = 3;
  bool black = true, rotated = false;
  uint16_t frame = 0;
};

bool actsDirectly(uint8_t key) {
  switch (key) {
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case 'S':
    case 'U':
    case 'd':
    case 'h':
    case 'r':
    case 'x':
    case KeyPrevField:
    case KeyClickOutside:
      return true;
    default:
      return false;
  }
}

// One of the two check boxes.
struct CheckRow {
  // The place in the Tab order used by stepField and keyOfField; the strength is 3 and the frame
  // 4.
  int field = 0;
  int dy = 0;  // the row below the dialog's top
  // The capital toggles the box, while the small letter from keyOfField or a click only enters its
  // row.
  uint8_t capital = 0;
  uint8_t altScan = 0;
  std::string_view label;
};
// The label is split after \x84 because the next letter, c, is a hexadecimal digit and would be
// read as part of the escape.
constexpr CheckRow kBlackRow{1, 85, 'S', kScanAltS,
                             "schwarze Fl\x84"
                             "chen mit ausdrucken"};
constexpr CheckRow kRotatedRow{2, 115, 'U', kScanAltU, "um 90\xf8 gedreht ausdrucken"};

class PrintDialog : DialogSteps {
 public:
  PrintDialog(ProgramState& program, Working& w) : w_(w), program_(program) {
    const ScreenCanvas& canvas = program_.ui.screen();
    box_.left = canvas.maxX() / 2 - 200;
    box_.top = canvas.maxY() / 3 - 100;
    box_.right = box_.left + 400;
    box_.bottom = box_.top + 265;
    // Both flags are read once, so screen width and scheme must stay the same while the dialog is
    // open.
    wide_ = canvas.width() == 1024;
    dynamic_ = isDynamicScheme(program_.pictureParams.scheme);
  }

  DialogEnd run() {
    draw();
    const uint8_t key = loop();
    finish(key);
    return dialogEndOf(key);
  }

 private:
  bool skipped(int field) const { return (field == 2 && wide_) || (field == 3 && !dynamic_); }

  void draw() {
    ScreenCanvas& canvas = program_.ui.screen();
    program_.helpTopic = 1;
    openDialogBox(program_.ui, box_, "Drucken");
    const int port = program_.printerSettings.printerPort;
    // Goes into the live settings, not the Working copy, and so holds even if the dialog is
    // cancelled. It replaces the file path that an earlier print to port 6 left here.
    program_.printerSettings.printDevice = portName(port);
    const std::string printer =
        std::string(program_.printerSettings.type() == PrinterType::Ibm ? "IBM-Proprinter kompatibel, "
                                                                        : "Epson kompatibler Drucker, ") +
        (program_.printerSettings.printer24Pin ? "24" : "9") + " Nadeln an " + portName(port);
    canvas.setTextStyle(TextFont::Small, 5);
    canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
    // Our letters are wider than the box was made for: narrower ones keep
    // the line inside it.
    for (int eighths = 7; eighths >= 5 && box_.left + 26 + canvas.textWidth(printer) > box_.right - 8;
         --eighths)
      canvas.setUserCharSize(5 * eighths, 32, 5, 4);
    canvas.setColor(kBlack);
    canvas.outTextXY(box_.left + 26, box_.top + 50, printer);
    setBodyText(program_.ui);
    canvas.setColor(kBlack);
    drawCheckBox(program_.ui, box_.left + 32, box_.top + kBlackRow.dy, true, w_.black);
    drawCheckBox(program_.ui, box_.left + 32, box_.top + kRotatedRow.dy, true, w_.rotated);
    drawCheckLabel(kRotatedRow, wide_ ? kGreyText : kBlack);
    drawSunkenWell(program_.ui, {box_.left + 153, box_.top + 146, box_.left + 180, box_.top + 168}, kGrey);
    drawStrengthLabel(kBlack);
    canvas.setColor(dynamic_ ? kBlack : kGreyText);
    // The field's digit a row lower than y + 9, as editWordField draws it.
    drawBoldText(program_.ui, box_.left + 162, box_.top + 156, dynamic_ ? std::to_string(w_.strength) : "4");
    if (dynamic_) drawBoldText(program_.ui, box_.left + 192, box_.top + 157, "(1...5)");
    drawFrameLabel(kBlack);
    drawSunkenWell(program_.ui, {box_.left + 153, box_.top + 176, box_.left + 180, box_.top + 198}, kGrey);
    canvas.setColor(kBlack);
    drawBoldText(program_.ui, box_.left + 162, box_.top + 186, std::to_string(w_.frame));
    drawBoldText(program_.ui, box_.left + 192, box_.top + 187, "(0...8 Punkte)");
    drawButtonRow(program_.ui, buttons());
    setBodyText(program_.ui);
    canvas.setColor(kBlack);
    showPointer(program_.ui);
    waitRelease(program_.ui);
  }

  void drawCheckLabel(const CheckRow& row, uint8_t colour) {
    setBodyText(program_.ui);
    program_.ui.screen().setColor(colour);
    drawBoldText(program_.ui, box_.left + 50, box_.top + row.dy, row.label);
    drawBoldText(program_.ui, box_.left + 50, box_.top + row.dy + 2, "_");
  }

  // The strength's label; its underline only where the field can be entered.
  void drawStrengthLabel(uint8_t colour, uint8_t underline = kBlack) {
    setBodyText(program_.ui);
    program_.ui.screen().setColor(dynamic_ ? colour : kGreyText);
    drawBoldText(program_.ui, box_.left + 26, box_.top + 155, "Druckst\x84rke:");
    // Without an underscore the closed field shows no hot key, in step with dispatch, which
    // ignores 'd' then.
    if (!dynamic_) return;
    program_.ui.screen().setColor(underline);
    drawBoldText(program_.ui, box_.left + 26, box_.top + 157, "_");
  }

  void drawFrameLabel(uint8_t colour, uint8_t underline = kBlack) {
    setBodyText(program_.ui);
    program_.ui.screen().setColor(colour);
    drawBoldText(program_.ui, box_.left + 26, box_.top + 185, "Rahmen:");
    program_.ui.screen().setColor(underline);
    drawBoldText(program_.ui, box_.left + 26, box_.top + 187, "_");
  }

  uint8_t keyOfField(int field) const {
    constexpr uint8_t keys[] = {0, 's', 'u', 'd', 'r'};
    return keys[field];
  }

  int stepField(int field, int direction) const {
    // Steps round the ring 1 to 4: forward from 4 gives 8 % 4 + 1 = 1, back from 1 gives 3 % 4 + 1
    // = 4. The loop ends because fields 1 and 4 are never skipped; with 2 and 3 both closed, Tab
    // goes from 1 to 4.
    do field = (field + direction + 3) % 4 + 1;
    while (skipped(field));
    return field;
  }

  uint8_t loop() {
    field_ = 0;
    return runDialogLoop(program_.ui, *this);
  }

  // The qualifier is needed: the bare name would find this method again and recurse without end.
  bool actsDirectly(uint8_t key) const override { return spw::actsDirectly(key); }

  std::span<const KeyAlias> aliases() const override {
    static constexpr KeyAlias kAliases[] = {{'A', kKeyEscape}, {'O', kKeyEnter}};
    return kAliases;
  }

  uint8_t keyboardCommand(uint8_t key) override {
    if (key == 0) key = extendedCommand(program_.ui.system.readKey());
    if (key == 'H' || key == '?') key = 'h';
    if (key == kKeyTab) {
      // With no field entered yet, Tab starts as if from 4 and lands on 1; the way back starts as
      // if from 1 and lands on 4.
      field_ = stepField(field_ == 0 ? 4 : field_, 1);
      key = keyOfField(field_);
    } else if (key == KeyPrevField) {
      field_ = stepField(field_ == 0 ? 1 : field_, -1);
      key = keyOfField(field_);
    }
    return key;
  }

  static uint8_t extendedCommand(uint8_t scan) {
    switch (scan) {
      case kScanShiftTab:
      case kScanUp:
        return KeyPrevField;
      case kScanDown:
        return kKeyTab;
      case kScanAltS:
        return 'S';
      case kScanAltU:
        return 'U';
      case kScanAltD:
        return 'd';
      case kScanAltR:
        return 'r';
      case kScanAltX:
      case kScanAltF4:
        return 'x';
      case kScanF1:
        return 'h';
      default:
        return 0;
    }
  }

  uint8_t clickCommand() const override {
    const Rect& b = box_;
    const HotSpot spots[] = {
        {{b.left + 6, b.top + 80, b.right - 6, b.top + 96}, 's'},
        {{b.left + 6, b.top + 110, b.right - 6, b.top + 126}, 'u', !wide_},
        {{b.left + 6, b.top + 143, b.right - 6, b.top + 171}, 'd', dynamic_},
        {{b.left + 6, b.top + 173, b.right - 6, b.top + 201}, 'r'},
    };
    return hotSpotKey(box_, spots, buttonSpots(buttons()), program_.ui.mousePointer.x,
                      program_.ui.mousePointer.y);
  }

  // The step a key asks for; a key the dialog does not take gives 0.
  uint8_t dispatch(uint8_t key) override {
    switch (key) {
      case 'S':
      case 's':
        // 'S' enters the row and toggles at once, 's' only enters it; the same holds for 'U' and
        // 'u'.
        return checkStep(kBlackRow, w_.black, key == 'S');
      case 'U':
      case 'u':
        return wide_ ? 0 : checkStep(kRotatedRow, w_.rotated, key == 'U');
      case 'd':
        return dynamic_ ? numberStep(3, key) : 0;
      case 'r':
        return numberStep(4, key);
      case kKeyTab:
      case kKeyEnter:
      case kKeyEscape:
      case 'h':
      case KeyPrevField:
      case KeyClickOutside:
        return key;
      default:
        return 0;
    }
  }

  bool onRow(const CheckRow& row) const {
    // Gives the same area as the row's spot in clickCommand, 80 to 96 for dy 85. Keep the two
    // alike, or a click could enter a row and at once count as outside it.
    const Rect area{box_.left + 6, box_.top + row.dy - 5, box_.right - 6, box_.top + row.dy + 11};
    return inside(area, program_.ui.mousePointer.x, program_.ui.mousePointer.y);
  }

  void toggle(const CheckRow& row, bool& value) {
    value = !value;
    hidePointer(program_.ui);
    program_.ui.screen().setColor(kBlack);
    drawCheckBox(program_.ui, box_.left + 32, box_.top + row.dy, true, value);
    showPointer(program_.ui);
    // Waits out a mouse press, so that holding the button counts as one toggle and does not flip
    // the box back.
    waitRelease(program_.ui);
  }

  // The other check box's capital, or 0 where that box cannot be entered.
  uint8_t otherCapital(const CheckRow& row) const {
    if (row.field == 1) return wide_ ? 0 : kRotatedRow.capital;
    return kBlackRow.capital;
  }

  // Runs one check box until a key or click leaves it, and returns what ended it. The label is
  // white meanwhile, and changes go directly into value.
  uint8_t checkStep(const CheckRow& row, bool& value, bool byCapital) {
    // Set here as well as in keyboardCommand, so that Tab also goes on from a row entered by click
    // or hot key.
    field_ = row.field;
    hidePointer(program_.ui);
    drawCheckLabel(row, kWhite);
    showPointer(program_.ui);
    if (byCapital) toggle(row, value);
    uint8_t key = 0;
    for (;;) {
      key = waitClickOrKey(program_.ui);
      if (program_.ui.mousePointer.buttons & 2) break;
      if (program_.ui.mousePointer.buttons & 1) {
        if (!onRow(row)) {
          // Unlike a click on the row, this one leaves without waiting for the release.
          key = KeyClickOutside;
          break;
        }
        // Only the strip around the box itself toggles; a press elsewhere on the row is waited out
        // and changes nothing.
        if (program_.ui.mousePointer.x > box_.left + 24 && program_.ui.mousePointer.x < box_.left + 41)
          toggle(row, value);
        else
          waitRelease(program_.ui);
        continue;
      }
      // A 0 without a mouse button announces an extended key, whose code is read next. The result
      // may be 0 again, after a toggle or an unknown key, and then the loop simply goes on.
      if (key == 0) key = checkStepScan(row, program_.ui.system.readKey(), value);
      if (key == ' ' || key == row.capital) {
        toggle(row, value);
        continue;
      }
      if (key == 'H' || key == '?') key = 'h';
      if (key == kKeyTab || key == kKeyEnter || key == kKeyEscape || key == 'd' || key == 'h' || key == 'r' ||
          key == 'x' || key == KeyPrevField || key == KeyClickOutside ||
          (key != 0 && key == otherCapital(row)))
        break;
    }
    hidePointer(program_.ui);
    drawCheckLabel(row, kBlack);
    showPointer(program_.ui);
    return key;
  }

  // An extended key inside a check-box step; its own Alt key toggles.
  uint8_t checkStepScan(const CheckRow& row, uint8_t scan, bool& value) {
    if (scan == row.altScan) {
      toggle(row, value);
      return 0;
    }
    switch (scan) {
      case kScanShiftTab:
      case kScanUp:
        return KeyPrevField;
      case kScanDown:
        return kKeyTab;
      case kScanAltR:
        return 'r';
      case kScanAltD:
        return dynamic_ ? 'd' : 0;
      case kScanAltX:
      case kScanAltF4:
        return 'x';
      case kScanF1:
        return 'h';
      case kScanAltS:
      case kScanAltU:
        // The row's own Alt key was taken above, so this is the other row's: Alt-S in the rotation
        // row returns 'S', which enters the first row and toggles it at once.
        return otherCapital(row);
      default:
        return 0;
    }
  }

  // Both number fields share this frame: highlight the label, let editWordField change the word in
  // w_ and report the leaving key, then restore the label.
  uint8_t numberStep(int field, uint8_t /*key*/) {
    field_ = field;
    const bool strength = field == 3;
    hidePointer(program_.ui);
    if (strength)
      drawStrengthLabel(kWhite, kGrey);
    else
      drawFrameLabel(kWhite, kGrey);
    showPointer(program_.ui);
    // Only a pointer left or right of the number's well has its press waited out; over those
    // columns the press is still pending when editWordField starts.
    if (program_.ui.mousePointer.x < box_.left + 153 || program_.ui.mousePointer.x > box_.left + 180)
      waitRelease(program_.ui);
    uint8_t key = 0;
    if (strength)
      editWordField(program_.ui, box_.left + 153, box_.top + 146, 1, w_.strength, key, FieldKind::Strength);
    else
      editWordField(program_.ui, box_.left + 153, box_.top + 176, 1, w_.frame, key, FieldKind::Frame,
                    program_.pictureParams.scheme >= 5);
    hidePointer(program_.ui);
    if (strength)
      drawStrengthLabel(kBlack);
    else
      drawFrameLabel(kBlack);
    showPointer(program_.ui);
    return key;
  }

  // One source for drawing, clicks and closing, so the three cannot disagree about where the
  // buttons are.
  ButtonRow buttons() const {
    return ButtonRow{box_.left + 70,   box_.bottom - 30, box_.left + 200,
                     box_.bottom - 30, box_.right - 70,  box_.bottom - 30};
  }

  void finish(uint8_t key) {
    closeDialog(program_.ui, box_, buttons(), key, [] {});
  }

  Working& w_;
  Rect box_;
  bool wide_ = false, dynamic_ = false;
  int field_ = 0;
  ProgramState& program_;
};

}  // namespace

std::optional<PrinterSettings> runPrintDialog(ProgramState& program) {
  // Lives outside the lambda, which builds a new dialog on each call, so entries survive when the
  // dialog is opened again after help.
  Working w{program.printerSettings.printStrength, program.printerSettings.printBlackAreas,
            program.printerSettings.printRotated, program.printerSettings.printFrame};
  if (runDialogWithHelp(program, kHelpTopicPrinting, [&] { return PrintDialog(program, w).run(); }) !=
      DialogEnd::Ok)
    return std::nullopt;
  // Copied after the dialog, so it includes the printDevice that draw() has set; only the four
  // edited options are then replaced.
  PrinterSettings s = program.printerSettings;
  s.printStrength = w.strength;
  s.printBlackAreas = w.black;
  s.printRotated = w.rotated;
  s.printFrame = static_cast<uint8_t>(w.frame);
  return s;
}

}  // namespace spw
