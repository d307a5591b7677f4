// The dialog "Druckereinrichtung": printer model, port and left margin for
// the rest of the run. Two radio lists and a number field, driven by one
// command key; a hot key of the other list moves there directly.
#include "program/printer_setup_dialog.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "config/app_config.h"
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

using toolkit::fillArea;

namespace {

constexpr uint8_t kBlack = 0, kGrey = 3, kWhite = 15;
constexpr uint8_t kHelpTopicPrinting = 10;

// The Alt letters the dialog knows, as their capitals.
uint8_t altLetter(uint8_t scan) {
  constexpr struct {
    uint8_t scan = 0;
    char letter = 0;
  } letters[] = {{kScanAltE, 'E'}, {kScanAltR, 'R'}, {kScanAltT, 'T'}, {kScanAltI, 'I'},
                 {kScanAltO, 'O'}, {kScanAltP, 'P'}, {kScanAltD, 'D'}, {kScanAltK, 'K'},
                 {kScanAltL, 'L'}, {kScanAltC, 'C'}, {kScanAltB, 'B'}, {kScanAltM, 'M'}};
  for (const auto& l : letters)
    if (l.scan == scan) return static_cast<uint8_t>(l.letter);
  // 0 is no hot letter and no command, so an unknown Alt key has no effect.
  return 0;
}

// The capitals are the hot letters of both lists plus R for the margin. A new or changed hot
// letter has to be entered here, in dispatch() and in the leaving string of the other list.
bool actsDirectly(uint8_t key) {
  return key == kKeyTab || key == kKeyEnter || key == kKeyEscape || key == 'h' || key == 'x' ||
         key == KeyPrevField || key == KeyClickOutside ||
         (key != 0 &&
          std::string_view("BCDEIKLMOPRT").find(static_cast<char>(key)) != std::string_view::npos);
}

struct Item {
  std::string_view text;
  char hot = 0;
  std::string_view beforeHot;  // the text before the hot letter
};

// One radio list: its items, where they lie and the keys that leave it.
struct RadioList {
  // Group 1 is the printer list and 2 the port list; the margin field counts as 3 without a
  // RadioList. The Dx values are measured from the box's left edge, firstDy from its top.
  int group = 0;
  std::string_view label;
  int labelDx = 0;
  int ringDx = 0, textDx = 0, firstDy = 0;  // item i at firstDy + 20 i
  const Item* items = nullptr;
  int count = 0;
  std::string_view leaving;  // letters besides the common leaving keys
};

// The position, counted from 1, is the item number. printerItemOf and the types table in
// runPrinterSetupDialog rely on this order.
constexpr Item kPrinterItems[] = {
    {"Kein Drucker", 'K', ""},
    {"Epson kompatibel, 9 Nadeln", 'E', ""},
    {"Epson kompatibel, 24 Nadeln", 'P', "E"},
    {"IBM-Proprinter, 9 Nadeln", 'I', ""},
    {"IBM-Proprinter, 24 Nadeln", 'B', "I"},
};
// The item number is stored as printerPort unchanged, so the order here must follow the port
// numbers.
constexpr Item kPortItems[] = {
    {"LPT1", 'L', ""},  {"LPT2", 'T', "LP"}, {"COM1", 'C', ""},
    {"COM2", 'O', "C"}, {"COM3", 'M', "CO"}, {"Datei", 'D', ""},
};

// The values being edited. They live outside the dialog object, so choices survive when another
// dialog is built on them, and the program's settings stay untouched until OK.
struct Working {
  int printer = 1;  // 1..5 as the list shows them
  int port = 1;
  uint16_t margin = 7;
};

class PrinterSetupDialog : DialogSteps {
 public:
  // Only works out the layout; nothing is drawn before run(). With maxX 639 and maxY 479 the box
  // spans 69 to 569 across and 69 to 376 down.
  PrinterSetupDialog(ProgramState& program, Working& w) : w_(w), program_(program) {
    const ScreenCanvas& canvas = program_.ui.screen();
    box_.left = canvas.maxX() / 2 - 250;
    box_.top = canvas.maxY() / 3 - 90;
    box_.right = box_.left + 500;
    box_.bottom = box_.top + 307;
    // The last string holds the hot letters that leave this list, among them those of the port
    // list and R; its own letters are absent because they move within the list.
    printerList_ = {1, "Farbdruckertyp", 32, 35, 52, 68, kPrinterItems, 5, "CDLMNORT"};
    portList_ = {2, "Anschlu\xe1", 392, 395, 412, 58, kPortItems, 6, "BEIKPR"};
  }

  // The key that ends the loop serves twice: it closes the box and decides the result.
  DialogEnd run() {
    draw();
    const uint8_t key = loop();
    finish(key);
    return dialogEndOf(key);
  }

 private:
  void draw() {
    ScreenCanvas& canvas = program_.ui.screen();
    program_.helpTopic = 1;
    openDialogBox(program_.ui, box_, "Druckereinrichtung");
    canvas.setColor(kBlack);
    drawSunkenWell(program_.ui, {box_.left + 20, box_.top + 65, box_.left + 360, box_.bottom - 110}, kGrey);
    drawItems(printerList_);
    drawGroupLabel(portList_, kBlack);
    drawSunkenWell(program_.ui, {box_.left + 380, box_.top + 65, box_.right - 20, box_.bottom - 110}, kGrey);
    drawItems(portList_);
    // The port's disc is drawn now and noted in markedPort_, so that mark() can erase it later.
    // The printer list gets its label and disc from listStep, so markedPrinter_ is still 0 here.
    drawDisc(portList_, w_.port, kBlack);
    markedPort_ = w_.port;
    drawSunkenWell(program_.ui, {box_.left + 145, box_.bottom - 89, box_.left + 182, box_.bottom - 67},
                   kGrey);
    drawMarginLabel(kBlack, kBlack);
    drawWordFieldText(program_.ui, box_.left + 145, box_.bottom - 89, std::to_string(w_.margin));
    canvas.setColor(kBlack);
    drawBoldText(program_.ui, box_.left + 192, box_.bottom - 80, "(0...20 Zeichen)");
    drawButtonRow(program_.ui, buttons());
    setBodyText(program_.ui);
    canvas.setColor(kBlack);
    showPointer(program_.ui);
    waitRelease(program_.ui);
  }

  int itemY(const RadioList& list, int item) const { return box_.top + list.firstDy + 20 * item; }
  int ringY(const RadioList& list, int item) const { return itemY(list, item) + 3; }

  void drawGroupLabel(const RadioList& list, uint8_t colour) {
    setBodyText(program_.ui);
    program_.ui.screen().setColor(colour);
    drawBoldText(program_.ui, box_.left + list.labelDx, box_.top + 50, list.label);
  }

  // An item's text, and its hot letter's underline below the letter.
  void drawItem(const RadioList& list, int item, uint8_t colour, uint8_t underline) {
    ScreenCanvas& canvas = program_.ui.screen();
    setBodyText(program_.ui);
    const Item& it = list.items[item - 1];
    const int x = box_.left + list.textDx, y = itemY(list, item);
    canvas.setColor(colour);
    drawBoldText(program_.ui, x, y, it.text);
    canvas.setColor(underline);
    // Our letters are taller than the rows were made for: the line goes
    // right below them, clear of the next item.
    drawBoldText(program_.ui, x + canvas.textWidth(it.beforeHot), y - 3, "_");
  }

  void drawItems(const RadioList& list) {
    for (int i = 1; i <= list.count; ++i) {
      drawRadioRing(program_.ui, box_.left + list.ringDx, ringY(list, i));
      drawItem(list, i, kBlack, kBlack);
    }
  }

  // Also serves as the eraser: painting in kGrey, the colour of the well, removes a disc. The
  // drawing colour is black afterwards.
  void drawDisc(const RadioList& list, int item, uint8_t colour) {
    ScreenCanvas& canvas = program_.ui.screen();
    canvas.setColor(colour);
    canvas.setFillStyle(FillPattern::Solid, colour);
    canvas.fillPie(box_.left + list.ringDx, ringY(list, item), 0, 360, 3);
    canvas.setColor(kBlack);
  }

  void drawMarginLabel(uint8_t colour, uint8_t underline) {
    setBodyText(program_.ui);
    program_.ui.screen().setColor(colour);
    drawBoldText(program_.ui, box_.left + 22, box_.bottom - 80, "Linker Rand:");
    program_.ui.screen().setColor(underline);
    drawBoldText(program_.ui, box_.left + 22 + program_.ui.screen().textWidth("Linker "), box_.bottom - 78,
                 "_");
  }

  uint8_t loop() {
    // 0 means no field has been entered yet, so a first Tab leads to group 1 and a first Shift-Tab
    // to group 3.
    group_ = 0;
    return runDialogLoop(program_.ui, *this);
  }

  bool actsDirectly(uint8_t key) const override { return spw::actsDirectly(key); }

  std::span<const KeyAlias> aliases() const override {
    static constexpr KeyAlias kAliases[] = {{'A', kKeyEscape}};
    return kAliases;
  }

  // 'f' and 'a' enter a list without changing its choice, as neither is the hot letter of an item;
  // 'R' enters the margin field.
  uint8_t groupKey() const { return group_ == 1 ? 'f' : group_ == 2 ? 'a' : 'R'; }

  uint8_t keyboardCommand(uint8_t key) override {
    if (key == 0) {
      const uint8_t scan = program_.ui.system.readKey();
      key = scan == kScanShiftTab                     ? KeyPrevField
            : scan == kScanAltX || scan == kScanAltF4 ? 'x'
            : scan == kScanF1                         ? 'h'
                                                      : altLetter(scan);
    }
    if (key == 'H' || key == '?') key = 'h';
    if (key == kKeyTab) {
      // Cycles 1, 2, 3 and back: from 3, 3 % 3 + 1 gives 1. Backwards, 1 and the starting 0 both
      // lead to 3.
      group_ = group_ % 3 + 1;
      key = groupKey();
    } else if (key == KeyPrevField) {
      group_ = group_ <= 1 ? 3 : group_ - 1;
      key = groupKey();
    }
    return key;
  }

  // Where a radio list takes clicks, with its label.
  Rect listArea(int group) const {
    // Begins 20 pixels above the sunken well, so that a click on the group label counts too.
    if (group == 1) return {box_.left + 20, box_.top + 45, box_.left + 360, box_.bottom - 110};
    return {box_.left + 380, box_.top + 45, box_.right - 20, box_.bottom - 110};
  }

  // A click on a list yields only the command that enters it; which item was meant is worked out
  // from the pointer in itemAtPointer.
  uint8_t clickCommand() const override {
    const Rect& b = box_;
    const HotSpot spots[] = {
        {listArea(1), 'f'},
        {listArea(2), 'a'},
        {{b.left + 20, b.bottom - 89, b.left + 210, b.bottom - 67}, 'R'},
    };
    std::array<HotSpot, 3> buttonsHit = buttonSpots(buttons());
    // Abbruch reaches a pixel less on each side than the other two.
    buttonsHit[1].area.left += 1;
    buttonsHit[1].area.right -= 1;
    return hotSpotKey(box_, spots, buttonsHit, program_.ui.mousePointer.x, program_.ui.mousePointer.y);
  }

  // A hot letter is passed on to listStep, which chooses its item on entry. Each step returns the
  // key that left the field, and that becomes the result here.
  uint8_t dispatch(uint8_t key) override {
    switch (key) {
      case 'B':
      case 'E':
      case 'I':
      case 'K':
      case 'P':
      case 'f':
        return listStep(printerList_, w_.printer, markedPrinter_, key);
      case 'C':
      case 'D':
      case 'L':
      case 'M':
      case 'O':
      case 'T':
      case 'a':
        return listStep(portList_, w_.port, markedPort_, key);
      case 'R':
        return marginStep();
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

  // Counts from 1, leaving 0 free for "no item has this letter".
  static int itemOfHotKey(const RadioList& list, uint8_t key) {
    for (int i = 1; i <= list.count; ++i)
      if (static_cast<uint8_t>(list.items[i - 1].hot) == key) return i;
    return 0;
  }

  bool inListArea(const RadioList& list) const {
    return inside(listArea(list.group), program_.ui.mousePointer.x, program_.ui.mousePointer.y);
  }

  // The item whose row the pointer is on, 0 above and below them. The
  // printer rows lie 10 pixels lower, the first one taller.
  int itemAtPointer(const RadioList& list) const {
    const int dy = program_.ui.mousePointer.y - box_.top;
    const int shift = list.group == 1 ? 10 : 0;
    for (int i = 1; i <= list.count; ++i) {
      // The rows join without gaps. In the printer list item 1 takes offsets 73 to 102 and item 2
      // takes 103 to 122; in the port list they take 73 to 92 and 93 to 112.
      const int top = i == 1 ? 72 : 52 + shift + 20 * i;
      if (dy > top && dy <= 72 + shift + 20 * i) return i;
    }
    return 0;
  }

  // Marks the item as chosen: the old one back in black with its underline,
  // the new one in white with its disc and without its underline.
  void mark(const RadioList& list, int chosen, int& marked) {
    // Nothing is erased when no disc has been drawn yet (0) or when the list is entered again with
    // the same choice; the item is then only highlighted.
    if (marked != chosen && marked != 0) {
      drawItem(list, marked, kBlack, kBlack);
      drawDisc(list, marked, kGrey);
    }
    drawItem(list, chosen, kWhite, kGrey);
    drawDisc(list, chosen, kBlack);
    marked = chosen;
  }

  bool leavesList(const RadioList& list, uint8_t key) const {
    return key == kKeyTab || key == kKeyEnter || key == kKeyEscape || key == 'h' || key == 'x' ||
           key == KeyPrevField || key == KeyClickOutside ||
           (key != 0 && list.leaving.find(static_cast<char>(key)) != std::string_view::npos);
  }

  // Arrow keys change only the number passed in and return 0; redrawing is left to listStep. Up
  // from item 1 wraps to the last and Down from the last to item 1, while Left and Right leave the
  // list like Shift-Tab and Tab.
  uint8_t listScan(const RadioList& list, uint8_t scan, int& chosen) {
    switch (scan) {
      case kScanShiftTab:
      case kScanLeft:
        return KeyPrevField;
      case kScanRight:
        return kKeyTab;
      case kScanUp:
        chosen = chosen <= 1 ? list.count : chosen - 1;
        return 0;
      case kScanDown:
        chosen = chosen >= list.count ? 1 : chosen + 1;
        return 0;
      case kScanHome:
      case kScanPgUp:
        chosen = 1;
        return 0;
      case kScanEnd:
      case kScanPgDn:
        chosen = list.count;
        return 0;
      case kScanAltX:
      case kScanAltF4:
        return 'x';
      case kScanF1:
        return 'h';
      case kScanAltN:
        return list.group == 1 ? 'N' : 0;
      default:
        return altLetter(scan);
    }
  }

  // Holds the focus on one list until a leaving key or a click elsewhere, and returns that key.
  // The label and the chosen item are white meanwhile. The pointer is hidden around each drawing
  // step.
  uint8_t listStep(const RadioList& list, int& chosen, int& marked, uint8_t key) {
    group_ = list.group;
    // Must come before mark(), so that entering by a hot letter highlights the new item straight
    // away.
    if (const int item = itemOfHotKey(list, key); item != 0) chosen = item;
    hidePointer(program_.ui);
    drawGroupLabel(list, kWhite);
    mark(list, chosen, marked);
    showPointer(program_.ui);
    for (;;) {
      key = waitClickOrKey(program_.ui);
      if (program_.ui.mousePointer.buttons & 2) break;
      // Collects the wish from mouse, arrows or hot letter; chosen follows only below, where old
      // and new item are redrawn together.
      int wanted = chosen;
      if (program_.ui.mousePointer.buttons & 1) {
        if (!inListArea(list)) {
          // The click belongs to another part of the dialog, so the list is left instead of
          // handling it here.
          key = KeyClickOutside;
          break;
        }
        const int item = itemAtPointer(list);
        // A click on the label or beside the rows changes nothing, but its release is awaited, or
        // the held button would be handled again on each pass.
        if (item == 0) {
          waitRelease(program_.ui);
          continue;
        }
        wanted = item;
        key = 0;
        // A click on the item already chosen skips the redraw below and the wait for release in
        // it, so the wait is done here.
        if (wanted == chosen) waitRelease(program_.ui);
      } else if (key == 0) {
        key = listScan(list, program_.ui.system.readKey(), wanted);
      }
      if (key == '?' || (key == 'H' && list.group == 2)) key = 'h';
      if (key == 'A') key = kKeyEscape;
      if (const int item = itemOfHotKey(list, key); item != 0) wanted = item;
      if (wanted != chosen) {
        chosen = wanted;
        hidePointer(program_.ui);
        mark(list, chosen, marked);
        showPointer(program_.ui);
        waitRelease(program_.ui);
      }
      if (leavesList(list, key)) break;
    }
    hidePointer(program_.ui);
    drawGroupLabel(list, kBlack);
    // On leaving, the item turns black and gets its underline back; its disc stays and keeps
    // showing the choice.
    drawItem(list, chosen, kBlack, kBlack);
    showPointer(program_.ui);
    return key;
  }

  uint8_t marginStep() {
    group_ = 3;
    hidePointer(program_.ui);
    drawMarginLabel(kWhite, kGrey);
    showPointer(program_.ui);
    // A press at the x range of the digits is not waited out, so editWordField can still see it;
    // elsewhere the button must come up first.
    if (program_.ui.mousePointer.x < box_.left + 143 || program_.ui.mousePointer.x > box_.left + 170)
      waitRelease(program_.ui);
    // Filled by editWordField with the key that ended the editing, and returned so that the dialog
    // can act on it.
    uint8_t key = 0;
    editWordField(program_.ui, box_.left + 145, box_.bottom - 89, 2, w_.margin, key, FieldKind::Margin);
    hidePointer(program_.ui);
    drawMarginLabel(kBlack, kBlack);
    showPointer(program_.ui);
    return key;
  }

  // Three x and y pairs, 170 pixels apart in the 500 pixel wide box. Drawing, click areas and
  // closing all take them from here, so a moved button stays consistent.
  ButtonRow buttons() const {
    return ButtonRow{box_.left + 80,   box_.bottom - 30, box_.left + 250,
                     box_.bottom - 30, box_.right - 80,  box_.bottom - 30};
  }

  void finish(uint8_t key) {
    closeDialog(program_.ui, box_, buttons(), key, [] {});
  }

  Working& w_;
  Rect box_;
  RadioList printerList_{}, portList_{};
  int group_ = 0;
  int markedPrinter_ = 0, markedPort_ = 0;  // the items whose disc is drawn
  ProgramState& program_;
};

// The inverse of the types table below: Ibm with 24 pins gives 5, Epson with 9 gives 2. Any other
// type shows as "Kein Drucker".
int printerItemOf(const PrinterSettings& s) {
  if (s.type() == PrinterType::Epson) return s.printer24Pin ? 3 : 2;
  if (s.type() == PrinterType::Ibm) return s.printer24Pin ? 5 : 4;
  return 1;
}

}  // namespace

std::optional<PrinterSettings> runPrinterSetupDialog(ProgramState& program) {
  // Created outside the lambda, which builds a new dialog on each call, so a later call starts
  // from the choices already made.
  Working w{printerItemOf(program.printerSettings), program.printerSettings.printerPort,
            program.printerSettings.printMargin};
  if (runDialogWithHelp(program, kHelpTopicPrinting, [&] { return PrinterSetupDialog(program, w).run(); }) !=
      DialogEnd::Ok)
    return std::nullopt;
  // Edits a copy; program.printerSettings is not changed here, and the caller has to adopt the
  // result.
  PrinterSettings s = program.printerSettings;
  constexpr PrinterType types[] = {PrinterType::None, PrinterType::Epson, PrinterType::Epson,
                                   PrinterType::Ibm, PrinterType::Ibm};
  // Item 4 reads types[3], Ibm, and the next step sets 9 pins for it; items 3 and 5 are the 24-pin
  // ones.
  s.setType(types[w.printer - 1]);
  // "Kein Drucker" keeps the pins the model had.
  if (w.printer > 1) s.printer24Pin = w.printer == 3 || w.printer == 5;
  s.printMargin = static_cast<uint8_t>(w.margin);
  s.printerPort = static_cast<uint8_t>(w.port);
  return s;
}

}  // namespace spw
