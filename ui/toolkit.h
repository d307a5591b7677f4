// The widget toolkit: every menu, dialog and notice of the program is drawn
// from these pieces, straight into the screen, and reads keys and clicks
// through them. None of the drawing primitives hides or shows the pointer;
// the caller does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/rect.h"
#include "ui/toolkit_state.h"

namespace spw {

// Keys a field or dialog hands back besides the plain characters.
constexpr uint8_t KeyPrevField = 250;
constexpr uint8_t KeyClickOutside = 255;

// Text sizes every box leaves behind or uses.
void setBodyText(Toolkit& ui);   // small font at size 6, left / vertically centred
void setLabelText(Toolkit& ui);  // small font at size 1, user scaling 2/1 by 3/2

// Narrower letters where our font is too wide for the room it was made
// for: the current font's width, whose own scale is multX/divX by
// multY/divY, shrinks in eighths (to half at most) until the text drawn
// bold takes at most room pixels.
void narrowToFit(Toolkit& ui, std::string_view text, int room, int multX, int divX, int multY, int divY);

// Drawing primitives.
void drawBoldText(Toolkit& ui, int x, int y, std::string_view text);
void drawButtonFace(Toolkit& ui, const Rect& box, uint8_t fill, bool pressed, uint8_t light);
void drawSmallButtonFace(Toolkit& ui, const Rect& box, uint8_t fill, bool pressed, uint8_t light);
void drawButtonAt(Toolkit& ui, int cx, int cy, int w, int h, bool pressed);
enum class Arrow { Up, Down };
void drawArrowButton(Toolkit& ui, int cx, int cy, int w, int h, bool pressed, Arrow direction);
void drawTextButton(Toolkit& ui, int cx, int cy, bool pressed, std::string_view label);
void drawNavButton(Toolkit& ui, int cx, int cy, bool pressed, int kind, std::string_view label);
void drawSunkenWell(Toolkit& ui, const Rect& box, uint8_t fill);
void drawRadioRing(Toolkit& ui, int cx, int cy);
void drawCheckBox(Toolkit& ui, int cx, int cy, bool tickStyle, bool marked);
void drawScrollBar(Toolkit& ui, int x, int yTop, int yBottom);
void drawScrollThumb(Toolkit& ui, int x, int yTop, int yBottom, int yThumb);
void drawPanel(Toolkit& ui, const Rect& box, uint8_t fill, uint8_t light, uint8_t dark);
// The OK, Abbruch and Hilfe buttons of a dialog, by their centres, and how
// far around each centre a click reaches it (see buttonSpots).
struct ButtonRow {
  int okX = 0, okY = 0, cancelX = 0, cancelY = 0, helpX = 0, helpY = 0;
  int reachX = 55, reachY = 18;
  bool hasHelp = true;  // false: OK and Abbruch only
};
void drawButtonRow(Toolkit& ui, const ButtonRow& row);
// The button a dialog's key stands for: Enter OK, 'h' Hilfe, any other Abbruch.
void drawRowButton(Toolkit& ui, const ButtonRow& row, uint8_t key, bool pressed);
// The large title of a dialog, centred on (cx, y), over its shadow; leaves
// the title's font and a centred justification set.
void drawDialogTitle(Toolkit& ui, int cx, int y, std::string_view title);

// Boxes with saved background.
void openMenuBarPanel(Toolkit& ui);
void closeMenuBarPanel(Toolkit& ui);
void saveAreaInThirds(Toolkit& ui, const Rect& box);
void restoreAreaInThirds(Toolkit& ui, const Rect& box);
void openMenuBox(Toolkit& ui, const Rect& box);
void openTitledPanel(Toolkit& ui, const Rect& box, std::string_view title);
// Puts back what openTitledPanel saved: for a box that runs its own loop.
void closeTitledPanel(Toolkit& ui, const Rect& box);
uint8_t askOkCancel(Toolkit& ui, const Rect& box, std::string_view title, std::string_view line1,
                    std::string_view line2);  // kKeyEnter or kKeyEscape
uint8_t askYesNoCancel(Toolkit& ui, const Rect& box, std::string_view title, std::string_view line1,
                       std::string_view line2);  // 'J', 'N' or kKeyEscape
uint8_t askYesNoCancelLarge(Toolkit& ui, const Rect& box, std::string_view title, std::string_view line1,
                            std::string_view line2, std::string_view line3);
void showErrorBox(Toolkit& ui, const Rect& box, std::string_view line1, std::string_view line2);
void openBusyBox(Toolkit& ui, BusyKind kind, std::string_view text);
void closeBusyBox(Toolkit& ui, BusyKind kind);
void openGaugeBox(Toolkit& ui, const Rect& box, int startWidth);
void closeGaugeBox(Toolkit& ui, const Rect& box);

// Input helpers.
void errorBeep(Toolkit& ui);
bool isDoubleClick(Toolkit& ui);
uint8_t waitKeyWithCursor(Toolkit& ui, int x, int y);
void trimNumberText(std::string& text);
bool isBadWordText(std::string_view text);
// What a number field holds: it decides the digits taken, the bound and
// the Alt keys that reach the field's dialog.
enum class FieldKind {
  IterationLimit,  // the parameter dialog's "Iterationsgrenze"
  Depth,           // the parameter dialog's "Berechnungstiefe"
  Margin,          // the printer set-up's left margin, at most 20
  Strength,        // the print strength, 1 to 5
  Frame,           // the print frame, 0 to 8
};
// A frame field leaves on Alt-D with 'd' when altDLeaves says the dialog
// has a field for it.
void editWordField(Toolkit& ui, int x, int y, int maxLen, uint16_t& value, uint8_t& key, FieldKind fieldKind,
                   bool altDLeaves = false);
// The text of a word field as editWordField shows it, one character a cell,
// black; the field's top left corner is (x, y).
void drawWordFieldText(Toolkit& ui, int x, int y, std::string_view text);
void stuffKeys(Toolkit& ui, std::string_view pairs);
// Insert or overwrite, with the short click every text field gives.
void toggleInsertMode(Toolkit& ui);

}  // namespace spw
