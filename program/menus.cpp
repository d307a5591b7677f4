/*
 * Draws the menu bar, reads keys and clicks on it, opens the menu asked for and hands the
 * resulting command to the caller. menuDispatcher loops until a menu gives a command listed in
 * endsDispatcher, Esc or the right button ends it, or program.ui.exitRequested is set. The file,
 * compute and resolution menus describe their items and key rules as tables and share runPullDown,
 * which gives back an item index. To reach a neighbouring menu, keys are stuffed: the open menu
 * closes on the first and the dispatcher opens the next menu on the second.
 */
#include "program/menus.h"

#include <array>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "engine/palette.h"
#include "platform/keys.h"
#include "platform/memory_info.h"
#include "print/printer_settings.h"
#include "program/current_picture.h"
#include "program/current_zoom.h"
#include "program/file_dialog.h"
#include "program/help_viewer.h"
#include "program/menu_mechanics.h"
#include "program/parameter_dialog.h"
#include "program/picture_commands.h"
#include "program/print_dialog.h"
#include "program/printer_setup_dialog.h"
#include "program/start_screen.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"

namespace spw {

namespace {

// What a key does in a pull-down menu.
struct MenuAction {
  // Ignore is the default, so a rule that does not know a key returns {} and runPullDown goes on
  // to the hot letters and the common keys.
  enum Kind { Ignore, Choose, Move, Help, Exit, Close } kind = Ignore;
  int item = 0;     // Choose
  char letter = 0;  // Move: the bar letter to go to (' ' for the information box)
};

using KeyRule = std::function<MenuAction(uint8_t key, bool extended)>;

// Tells Esc apart from the other ways to close without an item: a click elsewhere, help and exit
// leave esc false.
struct MenuResult {
  int chosen = -1;  // the item, or -1 when the menu closed without one
  bool esc = false;
};

// The shared loop of the pull-down menus.
MenuResult runPullDown(ProgramState& program, const MenuBox& box, const MenuItem* items, int count,
                       const KeyRule& rule, void (*drawExtras)(Toolkit& ui) = nullptr,
                       bool keepBoxOnChoice = false) {
  // Set before the loop, because a rule may replace it while the menu is open, as resolutionMenu
  // does for the Right key.
  program.helpTopic = static_cast<uint8_t>(box.helpTopic);
  hidePointer(program.ui);
  openMenuBox(program.ui, box.area);
  // The texts end four pixels before the arrow column, or before the box edge when the menu has no
  // arrows: fileMenu gives 232 - 4 = 228, resolutionMenu with arrowX 0 gives 551 - 4 = 547.
  drawMenuItems(program.ui, items, count, box.arrowX, box.arrowX > 0 ? box.arrowX - 4 : box.area.right - 4);
  if (drawExtras) drawExtras(program.ui);
  showPointer(program.ui);
  // The button that opened the menu may still be down; without this wait the same press would be
  // taken as a choice or as a click that closes the menu.
  waitRelease(program.ui);
  bool help = false, esc = false;
  for (;;) {
    uint8_t key = waitClickOrKey(program.ui);
    if (program.ui.mousePointer.buttons != 0) {
      const int x = program.ui.mousePointer.x, y = program.ui.mousePointer.y;
      if (program.ui.mousePointer.buttons == 1 && x > box.area.left && x < box.area.right) {
        int hit = -1;
        // Only y is compared here, since x was already checked against the box. The click ranges
        // of a menu must not overlap, or the later item would win.
        for (int i = 0; i < count; ++i)
          if (y >= items[i].clickTop && y <= items[i].clickBottom) hit = i;
        // A click on a grey item is waited out and the menu stays open.
        if (hit >= 0 && !items[hit].available) {
          waitRelease(program.ui);
          continue;
        }
        // A choice returns straight from the loop, so closeMenuWithoutCommand is not called for it
        // and the box has to be restored here, unless the caller wants to go on drawing in it.
        if (hit >= 0) {
          if (!keepBoxOnChoice) restoreAreaInThirds(program.ui, box.area);
          return {hit, false};
        }
      }
      // This also catches a left click inside the box that meets no item, and the right button.
      break;  // any other click closes the menu
    }
    // A zero byte announces an extended key; its scan code is the next byte and must be read now,
    // or it would be taken for a plain key in the next round.
    const bool extended = key == 0;
    if (extended) key = program.ui.system.readKey();
    // The menu's own rule comes first and so outranks the hot letters and the common keys. In
    // fileMenu a plain 'D' is not in the rule and therefore picks Drucken, while 'A' is in it and
    // moves to the resolution menu.
    MenuAction action = rule(key, extended);
    // The hot letters choose their items.
    for (int i = 0; i < count && action.kind == MenuAction::Ignore && !extended; ++i)
      if (std::toupper(static_cast<unsigned char>(items[i].hot[0])) == key)
        action = {MenuAction::Choose, i, 0};
    // Exit and help by extended key apply when the rule left the key alone, so a menu can give
    // such a key another meaning.
    if (action.kind == MenuAction::Ignore && extended) {
      if (key == kScanAltX || key == kScanAltF4) action.kind = MenuAction::Exit;
      if (key == kScanF1 || key == kScanAltH) action.kind = MenuAction::Help;
    }
    if (action.kind == MenuAction::Ignore && !extended) {
      if (key == kKeyEscape) {
        action.kind = MenuAction::Close;
        esc = true;
      }
      if (key == 'H' || key == '?') action.kind = MenuAction::Help;
    }
    switch (action.kind) {
      case MenuAction::Choose:
        // Inside the switch, continue goes back to the for loop: the hot letter of a grey item
        // does nothing and the menu stays open.
        if (!items[action.item].available) continue;
        if (!keepBoxOnChoice) restoreAreaInThirds(program.ui, box.area);
        return {action.item, false};
      case MenuAction::Move:
        // The menu does not close here. The next round reads the stuffed Esc and closes by the
        // normal path, with esc true; the bar letter stays in the queue for menuDispatcher.
        moveToMenu(program.ui, action.letter);
        continue;
      case MenuAction::Help:
        help = true;
        break;
      case MenuAction::Exit:
        program.ui.exitRequested = true;
        break;
      case MenuAction::Close:
        break;
      case MenuAction::Ignore:
        continue;
    }
    // Reached by the cases that break out of the switch: Help, Exit and Close.
    break;
  }
  closeMenuWithoutCommand(program, box, help);
  return {-1, esc};
}

// A menu's keys that lead to another menu: the key and the bar letter.
struct KeyMove {
  uint8_t key = 0;
  char letter = 0;
};
// Turns a key into a Move by the first matching pair. No match gives the default action, Ignore,
// so the search in runPullDown continues.
MenuAction moveFor(uint8_t key, std::initializer_list<KeyMove> moves) {
  for (const KeyMove& move : moves)
    if (move.key == key) return {MenuAction::Move, 0, move.letter};
  return {};
}

}  // namespace

// The bar's titles: each hot letter sits where the menus expect it (their
// click ranges follow these places) and the rest of its word follows it
// directly, so every title reads as one word with our font's widths.
void drawMenuBar(Toolkit& ui) {
  ScreenCanvas& canvas = ui.screen();
  openMenuBarPanel(ui);
  setBodyText(ui);
  struct Title {
    int hotX = 0;
    const char* hot = nullptr;
    const char* rest = nullptr;
    bool boldUnderscore = false;
  };
  // The first title follows the symbol at x = 15 at the distance of the symbol and two spaces, so
  // its place depends on the font, while the other three have fixed columns.
  const int dX = 15 + canvas.textWidth("\xf0  ");
  const Title titles[] = {{dX, "D", "atei", true},
                          {110, "B", "erechnung", true},
                          {234, "F", "arboptionen", false},
                          {366, "A", "ufl\x94sung", false}};
  // Our letters are taller than the bar was made for (titles at row 10,
  // underlines two rows lower): lower letters two rows lower, with the
  // underlines just above the bar's lower edge.
  constexpr int kTitleY = 12;
  canvas.setTextStyle(TextFont::Small, 1);
  // Letters 6/4 as wide and 5/4 as high as the font's own size.
  canvas.setUserCharSize(6, 4, 5, 4);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
  canvas.setColor(10);
  drawBoldText(ui, 15, kTitleY, "\xf0");
  for (const Title& t : titles) {
    canvas.setColor(10);
    drawBoldText(ui, t.hotX, kTitleY, t.hot);
    if (t.boldUnderscore)
      drawBoldText(ui, t.hotX, kTitleY, "_");
    else
      canvas.outTextXY(t.hotX, kTitleY, "_");
    canvas.setColor(0);
    // The rest starts where the hot letter ends by the font's own width, which keeps the word
    // joined whatever the letter.
    drawBoldText(ui, t.hotX + canvas.textWidth(t.hot), kTitleY, t.rest);
  }
  // The help title hangs on the right edge and is therefore laid out backwards: the rest of the
  // word ends 11 pixels before maxX, and the red H ends where that rest begins. The dispatcher's
  // click range for it is measured from maxX as well.
  const int restRight = canvas.maxX() - 11;
  const int hotRight = restRight - canvas.textWidth("ilfe");
  canvas.setTextJustify(JustifyH::Right, JustifyV::Centre);
  canvas.setColor(0);
  drawBoldText(ui, restRight, kTitleY, "ilfe");
  canvas.setColor(10);
  drawBoldText(ui, hotRight, kTitleY, "H");
  drawBoldText(ui, hotRight, kTitleY, "_");
  setBodyText(ui);
  showPointer(ui);
}

namespace {

// Says which commands take the user out of the bar. Commands that are not listed, such as None and
// Cancel, leave it open for another choice.
bool endsDispatcher(Command command) {
  switch (command) {
    case Command::Resolution:
    case Command::Print:
    case Command::Compute:
    case Command::Loaded:
    case Command::Exit:
    case Command::Zoom:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Each round takes one key or click, opens at most one menu and then tests the end conditions. The
// command of the last menu that gave one is the result; it starts as None, so leaving at once with
// Esc gives None.
Command menuDispatcher(ProgramState& program) {
  drawMenuBar(program.ui);
  waitRelease(program.ui);
  bool esc = false;
  Command asked = Command::None;
  // The driver's dumps show what a menu gave while the bar stays open.
  auto take = [&](Command command) { program.lastCommand = asked = command; };
  do {
    uint8_t key = waitClickOrKey(program.ui);
    // With no button down the event came from the keyboard and key is valid; otherwise the click
    // branches below look at the pointer position.
    if (program.ui.mousePointer.buttons == 0) {
      char target = 0;
      if (key == 0) {
        uint8_t scan = program.ui.system.readKey();
        if (scan == kScanAltD) target = 'D';
        if (scan == kScanAltB) target = 'B';
        if (scan == kScanAltF) target = 'F';
        if (scan == kScanAltA) target = 'A';
        if (scan == kScanAltH || scan == kScanF1) target = 'H';
        if (scan == kScanAltX || scan == kScanAltF4) program.ui.exitRequested = true;
      } else if (key == 'D' || key == 'B' || key == 'F' || key == 'A' || key == 'H') {
        target = static_cast<char>(key);
      } else if (key == ' ' || key == '=' || key == '?') {
        target = ' ';
      } else if (key == kKeyEscape) {
        // Only noted here; the loop condition ends the bar after this round. An Esc pressed inside
        // a menu is used up there and does not set this flag.
        esc = true;
      }
      if (target == 'D') take(fileMenu(program));
      if (target == 'B') take(computeMenu(program));
      // This menu gives no command, so asked keeps its earlier value, which cannot be one that
      // ends the loop.
      if (target == 'F') colourOptionsMenu(program);
      if (target == 'A') take(resolutionMenu(program));
      if (target == ' ') showInfoBox(program);
      if (target == 'H') runHelpViewer(program);
    } else if (program.ui.mousePointer.buttons == 1 && program.ui.mousePointer.y >= 27) {
      // A click below the bar does nothing; it is only waited out, so the
      // held button is not seen again and again.
      waitRelease(program.ui);
    } else if (program.ui.mousePointer.buttons == 1 && program.ui.mousePointer.y < 27) {
      // The limits follow the title ranges in the menus' boxes: x from 35 to 99 is the file menu,
      // 100 to 221 the compute menu. The order of the tests matters, as most of them check just
      // the upper limit.
      const int x = program.ui.mousePointer.x;
      if (x < 35)
        showInfoBox(program);
      else if (x <= 99)
        take(fileMenu(program));
      else if (x <= 221)
        take(computeMenu(program));
      else if (x <= 354)
        colourOptionsMenu(program);
      else if (x >= 355 && x <= 464)
        take(resolutionMenu(program));
      else if (x > program.ui.screen().maxX() - 65)
        runHelpViewer(program);
      else
        waitRelease(program.ui);  // between the titles: as below the bar
    }
  } while ((program.ui.mousePointer.buttons & 2) == 0 && !program.ui.exitRequested &&
           !endsDispatcher(asked) && !esc);
  // A new resolution comes through switchResolution, which has closed the bar already, so closing
  // it here again is left out. Loaded is left out too, but an exit request closes the bar whatever
  // the command was.
  if (program.ui.exitRequested || (asked != Command::Loaded && asked != Command::Resolution))
    closeMenuBarPanel(program.ui);
  // A loaded picture only keeps the bar closed.
  if (asked == Command::Loaded) take(Command::None);
  // A caller does not see Loaded: it has just been turned into None, in lastCommand as well.
  return asked;
}

// Shows the file menu and carries out the item. The case numbers are positions in items, so a new
// or moved entry means changing the switch and the count 6 as well.
Command fileMenu(ProgramState& program) {
  // Printing needs both a picture and a printer type; with either missing, Drucken is grey.
  const bool printable = program.picturePresent && program.printerSettings.type() != PrinterType::None;
  const MenuItem items[] = {
      {34, 45, "", "L", "aden", true, 27, 46, true},
      {54, 45, "", "S", "peichern (SPW)", true, 47, 66, program.picturePresent},
      {74, 45, "Speichern (", "P", "CX)", true, 67, 86, program.picturePresent},
      {94, 45, "", "D", "rucken", true, 87, 106, printable},
      {114, 45, "Drucker", "e", "inrichtung", true, 107, 126, true},
      {134, 45, "", "B", "eenden        Alt-X", false, 127, 152, true},
  };
  const MenuBox box{{35, 24, 248, 155}, 15, 'D', 35, 99, 232};
  auto rule = [](uint8_t key, bool extended) -> MenuAction {
    // "B" is Beenden here; Alt-B and Right lead to Berechnung.
    return extended ? moveFor(key, {{kScanAltA, 'A'},
                                    {kScanAltF, 'F'},
                                    {kScanAltB, 'B'},
                                    {kScanRight, 'B'},
                                    {kScanLeft, ' '}})
                    : moveFor(key, {{'A', 'A'}, {'F', 'F'}, {' ', ' '}});
  };
  const int chosen = runPullDown(program, box, items, 6, rule).chosen;
  switch (chosen) {
    case 0:
      return loadPictureCommand(program);
    case 1:
    case 2:
      // Both save items share one command, and this flag tells it the format, so it has to be set
      // first: item 2 means PCX, item 1 SPW.
      program.saveAsPcx = chosen == 2;
      return savePictureCommand(program);
    case 3:
      // An empty result means the dialog was given up: the old printer settings stay and Cancel
      // leaves the bar open.
      if (const std::optional<PrinterSettings> settings = runPrintDialog(program)) {
        program.printerSettings = *settings;
        return Command::Print;
      }
      return Command::Cancel;
    case 4:
      if (const std::optional<PrinterSettings> settings = runPrinterSetupDialog(program)) {
        program.printerSettings = *settings;
        // New printer settings need nothing from the main loop, so None is given and the bar stays
        // open.
        return Command::None;
      }
      return Command::Cancel;
    case 5:
      // The flag ends the loops that look at it, while the returned command tells the dispatcher
      // the same.
      program.ui.exitRequested = true;
      return Command::Exit;
    default:
      return Command::None;
  }
}

// Shows the compute menu. "Berechnung fortsetzen" can be chosen while nextLine is not zero, that
// is, while there is a line to go on from; changeResolution sets it to zero and so greys the item.
Command computeMenu(ProgramState& program) {
  const MenuItem items[] = {
      {34, 110, "", "A", "pfelm\x84nnchen", false, 27, 46, true},
      {54, 110, "", "S", "pirale + Sonne", false, 47, 66, true},
      {74, 110, "S", "o", "nne", false, 67, 86, true},
      {94, 110, "Apfel ", "F", "ormel 2", false, 87, 116, true},
      {124, 110, "", "B", "erechnung fortsetzen", false, 117, 136, program.pictureParams.nextLine != 0},
      {144, 110, "", "P", "arametereingabe", true, 137, 156, true},
      {164, 110, "", "Z", "oom in Fenster", true, 157, 182, program.picturePresent},
  };
  const MenuBox box{{100, 24, 320, 185}, 16, 'B', 100, 221, 302};
  // Plain 'A' and 'F' are missing on purpose of the hot letters: here they pick Apfelmännchen and
  // Formel 2, so the menus of those letters are reached with Alt or, for F, the Right key.
  auto rule = [](uint8_t key, bool extended) -> MenuAction {
    return extended ? moveFor(key, {{kScanAltA, 'A'},
                                    {kScanAltD, 'D'},
                                    {kScanLeft, 'D'},
                                    {kScanAltF, 'F'},
                                    {kScanRight, 'F'}})
                    : moveFor(key, {{'D', 'D'}, {' ', ' '}});
  };
  // The rule between the presets and the rest.
  auto drawRule = [](Toolkit& ui) {
    ui.screen().setColor(0);
    // Row 109 lies between the last preset at 94 and the next item at 124.
    drawBoldText(ui, 110, 109, std::string(20, '\xc4'));
  };
  MenuResult result = runPullDown(program, box, items, 7, rule, drawRule);
  // The first four items use their own index into presets, so both must keep the same order.
  if (result.chosen >= 0 && result.chosen <= 3)
    return setPreset(program, presets[static_cast<size_t>(result.chosen)]);
  if (result.chosen == 4) return Command::Compute;
  if (result.chosen == 5) {
    const std::optional<PictureParams> picture = runParameterDialog(program);
    return picture ? setPicture(program, *picture) : Command::Cancel;
  }
  if (result.chosen == 6) return zoomInstructions(program);
  // Moving to a neighbour also gives Cancel, because that closes the menu with a stuffed Esc.
  // Cancel does not end the dispatcher, so the stuffed letter is still read.
  return result.esc ? Command::Cancel : Command::None;
}

namespace {

// The index is shared by the menu items, the radio rings and this table; their orders must agree.
constexpr int kWidths[3] = {640, 800, 1024};
constexpr int kResolutionBox[4] = {353, 24, 551, 110};

// Widths other than 640 and 800 get the number for 1024. A number of zero makes resolutionMenu
// show that width in grey.
int modeNumberFor(Toolkit& ui, int width) {
  return width == 640   ? ui.appConfig.driverNr640
         : width == 800 ? ui.appConfig.driverNr800
                        : ui.appConfig.driverNr1024;
}

// The centres lie three pixels below the text rows: index 1 gives 42 + 25 = 67 for the text at 64.
// Colour 0 sets the mark and colour 3 wipes it out.
void drawResolutionDisc(Toolkit& ui, int index, uint8_t colour) {
  ui.screen().setFillStyle(FillPattern::Solid, colour);
  ui.screen().setColor(colour);
  ui.screen().fillPie(369, 42 + 25 * index, 0, 360, 3);
}

void drawResolutionRings(Toolkit& ui) {
  for (int i = 0; i < 3; ++i) drawRadioRing(ui, 369, 42 + 25 * i);
  for (int i = 0; i < 3; ++i)
    if (ui.screen().width() == kWidths[i]) drawResolutionDisc(ui, i, 0);
}

}  // namespace

// Lets the user pick a screen width, moves the mark, asks before a picture is lost and then
// switches. The box stays open after a choice, so the paths below must close it themselves.
Command resolutionMenu(ProgramState& program) {
  setBodyText(program.ui);
  const MenuItem items[] = {
      {39, 385, "", "6", "40 x 480 Punkte", false, 27, 51, modeNumberFor(program.ui, 640) != 0},
      {64, 385, "", "8", "00 x 600 Punkte", false, 52, 76, modeNumberFor(program.ui, 800) != 0},
      {89, 385, "", "1", "024 x 768 Punkte", false, 77, 107, modeNumberFor(program.ui, 1024) != 0},
  };
  const MenuBox box{
      {kResolutionBox[0], kResolutionBox[1], kResolutionBox[2], kResolutionBox[3]}, 3, 'A', 353, 464, 0};
  bool byKey = false;
  auto rule = [&byKey, &program](uint8_t key, bool extended) -> MenuAction {
    // Help is answered by runPullDown, but with topic 1 in place of the menu's own topic, which
    // was set before the loop.
    if (extended && key == kScanRight) {
      // Right of the last menu lies the help title: the contents.
      program.helpTopic = 1;
      return {MenuAction::Help, 0, 0};
    }
    if (extended)
      return moveFor(key, {{kScanAltB, 'B'}, {kScanAltF, 'F'}, {kScanLeft, 'F'}, {kScanAltD, 'D'}});
    // The rule sees the keys but MenuResult does not tell how an item was chosen, so the plain key
    // is noted here for the pause further down.
    byKey = true;
    return moveFor(key, {{'B', 'B'}, {'F', 'F'}, {'D', 'D'}, {' ', ' '}});
  };
  MenuResult result = runPullDown(program, box, items, 3, rule, drawResolutionRings, true);
  // Without a choice runPullDown has already closed the box.
  if (result.chosen < 0) return Command::None;
  const int width = kWidths[result.chosen];
  hidePointer(program.ui);
  // The old mark is wiped out before the new one is drawn, so choosing the present width leaves
  // its mark in place.
  for (int i = 0; i < 3; ++i)
    if (program.ui.screen().width() == kWidths[i]) drawResolutionDisc(program.ui, i, 3);
  drawResolutionDisc(program.ui, result.chosen, 0);
  showPointer(program.ui);
  // After a click the new mark can be seen while the button is held; a key choice gets 300 ms for
  // that.
  if (byKey) program.ui.system.delayMs(300);
  waitRelease(program.ui);
  bool change = width != program.ui.screen().width();
  // The question comes up when the width really changes and there is a picture to lose. An answer
  // other than Enter keeps the present resolution.
  if (change && program.picturePresent) {
    hidePointer(program.ui);
    change = askOkCancel(program.ui, {272, 124, 592, 264}, "Hinweis", "Das aktuelle Bild wird beim ",
                         "Aufl\x94sungswechsel gel\x94scht !") == kKeyEnter;
    showPointer(program.ui);
  }
  if (!change) {
    closeMenuWithoutCommand(program, box, false);
    return Command::None;
  }
  // The box is taken away while the old mode is still set, since the area behind it belongs to
  // that screen.
  restoreAreaInThirds(program.ui, box.area);
  changeResolution(program, width);
  return Command::Resolution;
}

// The order matters: the bar is closed and the pointer hidden on the old screen, then the mode is
// set, then palette and pointer range are made for the new one.
void switchResolution(ProgramState& program, int width) {
  const int mode = modeNumberFor(program.ui, width);
  // Widths other than 640 turn the rotated print on, and 640 turns it off, replacing an earlier
  // setting.
  program.printerSettings.printRotated = width != 640;
  closeMenuBarPanel(program.ui);
  hidePointer(program.ui);
  reinitGraphics(program.ui.system, width, mode);
  // program.ui.screen() is called again after the mode change, so no reference from before it is
  // used.
  buildPalette(
      program.ui.screen(),
      UserColour{program.appConfig.userColourR, program.appConfig.userColourG, program.appConfig.userColourB},
      program.paletteTable);
  setScreenPointerRanges(program.ui);
}

void changeResolution(ProgramState& program, int width) {
  switchResolution(program, width);
  drawStartScreen(program);
  showPointer(program.ui);
  hidePointer(program.ui);
  // A computation begun at the old width cannot be continued; zero greys that item in computeMenu.
  program.pictureParams.nextLine = 0;
}

// Saves the screen behind the box, draws title, version and memory, waits for Ok or help and puts
// the screen back. Help is started after the box has gone.
void showInfoBox(ProgramState& program) {
  ScreenCanvas& canvas = program.ui.screen();
  hidePointer(program.ui);
  // Centres a box of 360 by 160: with maxX 639 and maxY 479 its corner is at 139, 159.
  const int x0 = canvas.maxX() / 2 - 180, y0 = canvas.maxY() / 2 - 80;
  // The size, getImage and the later putImage must use the same rectangle, and the copy has to be
  // taken before the panel is drawn.
  std::vector<uint8_t> saved(ScreenCanvas::imageSize(x0, y0, x0 + 360, y0 + 160));
  canvas.getImage(x0, y0, x0 + 360, y0 + 160, saved.data());
  drawPanel(program.ui, {x0, y0, x0 + 360, y0 + 160}, 3, 5, 1);
  canvas.setTextStyle(TextFont::Sans, 1);
  canvas.setUserCharSize(7, 6, 1, 1);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  const int cx = x0 + 180;
  // Our title is wider than the box was made for: narrower letters end it,
  // shadow and all, a pixel before the version beside it.
  const int versionLeft = x0 + 305 - 16;  // "V1.5" in the 8x8 font, centred
  // The title is centred on cx, so the room on its right counts twice: 2 * (289 - 4 - 180) = 210
  // pixels.
  narrowToFit(program.ui, "SPIRALWERK", 2 * (versionLeft - 4 - cx), 7, 6, 1, 1);
  // The shadow goes first, two pixels right and down, so that the title and its double line cover
  // it in the second round.
  for (int layer = 0; layer < 2; ++layer) {
    const int d = layer == 0 ? 2 : 0;
    canvas.setColor(layer == 0 ? program.appConfig.titleShadow : program.appConfig.titleColour);
    canvas.outTextXY(cx + d, y0 + 23 + d, "SPIRALWERK");
    canvas.drawLine(x0 + 18 + d, y0 + 48 + d, x0 + 340 + d, y0 + 48 + d);
    canvas.drawLine(x0 + 18 + d, y0 + 49 + d, x0 + 340 + d, y0 + 49 + d);
  }
  canvas.setTextStyle(TextFont::Bitmap, 1);
  canvas.setColor(program.appConfig.titleShadow);
  canvas.outTextXY(x0 + 306, y0 + 39, "V1.5");
  canvas.setColor(program.appConfig.titleColour);
  canvas.outTextXY(x0 + 305, y0 + 38, "V1.5");
  const uint64_t available = freeMemoryBytes();
  // The numbers are unsigned, so the test keeps a small amount from wrapping round to a huge one:
  // 200000 gives 68000, and 132000 or less gives 0.
  const uint64_t freeBytes = available > 132000 ? available - 132000 : 0;
  const std::string memoryLine =
      std::to_string(freeBytes) + (realKindName<Real>()[0] == '4' ? " Bytes frei, kein Coprozessor"
                                                                  : " Bytes frei, Coprozessor vorhanden");
  canvas.setTextStyle(TextFont::Small, 1);
  // 5/4 equals 10/8, so the loop below starts one step narrower at 9/8. It stops at 5/8 even if
  // the line is still wider than 340.
  canvas.setUserCharSize(5, 4, 7, 6);
  // Today's memory needs more digits than the box was made for: narrower
  // letters keep the line inside it.
  for (int eighths = 9; eighths >= 5 && canvas.textWidth(memoryLine) > 340; --eighths)
    canvas.setUserCharSize(eighths, 8, 7, 6);
  canvas.setColor(0);
  canvas.outTextXY(x0 + 187, y0 + 90, memoryLine);
  drawTextButton(program.ui, x0 + 100, y0 + 130, false, "Ok");
  drawTextButton(program.ui, x0 + 260, y0 + 130, false, "?");
  showPointer(program.ui);
  waitRelease(program.ui);
  bool help = false;
  for (;;) {
    uint8_t key = waitClickOrKey(program.ui);
    if (program.ui.mousePointer.buttons != 0) {
      // The area around the "?" button, whose centre is at x0 + 260. A click elsewhere, even
      // outside the box, counts as Ok.
      if (program.ui.mousePointer.buttons == 1 && program.ui.mousePointer.x >= x0 + 215 &&
          program.ui.mousePointer.x <= x0 + 305 && program.ui.mousePointer.y >= y0 + 112 &&
          program.ui.mousePointer.y <= y0 + 153)
        help = true;
      break;
    }
    if (key == 0) {
      uint8_t scan = program.ui.system.readKey();
      if (scan == kScanAltX || scan == kScanAltF4) {
        program.ui.exitRequested = true;
        break;
      }
      if (scan == kScanF1) {
        help = true;
        break;
      }
      // Other extended keys are dropped, with their scan code already read.
      continue;
    }
    if (key == 'A' || key == 'O' || key == kKeyEnter || key == kKeyEscape) break;
    if (key == 'H' || key == '?') {
      help = true;
      break;
    }
  }
  hidePointer(program.ui);
  // Shows the chosen button pressed, also when a key chose it; after a click it stays so until the
  // button is released.
  drawTextButton(program.ui, help ? x0 + 260 : x0 + 100, y0 + 130, true, help ? "?" : "Ok");
  showPointer(program.ui);
  if (program.ui.mousePointer.buttons & 1) waitRelease(program.ui);
  hidePointer(program.ui);
  canvas.putImage(x0, y0, saved.data());
  setBodyText(program.ui);
  showPointer(program.ui);
  if (help) {
    program.helpTopic = 1;
    runHelpViewer(program);
    // The menu bar then opens the information box again.
    if (!program.ui.exitRequested && (program.ui.mousePointer.buttons & 2) == 0) {
      // The pair is a character and its scan code, not a terminated string, hence the explicit
      // length of 2. menuDispatcher reads the space and calls this function again.
      const char space[2] = {' ', static_cast<char>(kScanSpace)};
      stuffKeys(program.ui, std::string_view(space, 2));
    }
  }
}

}  // namespace spw
