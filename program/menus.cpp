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
  enum Kind { Ignore, Choose, Move, Help, Exit, Close } kind = Ignore;
  int item = 0;     // Choose
  char letter = 0;  // Move: the bar letter to go to (' ' for the information box)
};

using KeyRule = std::function<MenuAction(uint8_t key, bool extended)>;

struct MenuResult {
  int chosen = -1;  // the item, or -1 when the menu closed without one
  bool esc = false;
};

// The shared loop of the pull-down menus.
MenuResult runPullDown(const MenuBox& box, const MenuItem* items, int count, const KeyRule& rule,
                       void (*drawExtras)() = nullptr, bool keepBoxOnChoice = false) {
  helpTopic = static_cast<uint8_t>(box.helpTopic);
  hidePointer();
  openMenuBox(box.area);
  drawMenuItems(items, count, box.arrowX, box.arrowX > 0 ? box.arrowX - 4 : box.area.right - 4);
  if (drawExtras) drawExtras();
  showPointer();
  waitRelease();
  bool help = false, esc = false;
  for (;;) {
    uint8_t key = waitClickOrKey();
    if (mousePointer.buttons != 0) {
      const int x = mousePointer.x, y = mousePointer.y;
      if (mousePointer.buttons == 1 && x > box.area.left && x < box.area.right) {
        int hit = -1;
        for (int i = 0; i < count; ++i)
          if (y >= items[i].clickTop && y <= items[i].clickBottom) hit = i;
        if (hit >= 0 && !items[hit].available) {
          waitRelease();
          continue;
        }
        if (hit >= 0) {
          if (!keepBoxOnChoice) restoreAreaInThirds(box.area);
          return {hit, false};
        }
      }
      break;  // any other click closes the menu
    }
    const bool extended = key == 0;
    if (extended) key = machine().readKey();
    MenuAction action = rule(key, extended);
    // The hot letters choose their items.
    for (int i = 0; i < count && action.kind == MenuAction::Ignore && !extended; ++i)
      if (std::toupper(static_cast<unsigned char>(items[i].hot[0])) == key)
        action = {MenuAction::Choose, i, 0};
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
        if (!items[action.item].available) continue;
        if (!keepBoxOnChoice) restoreAreaInThirds(box.area);
        return {action.item, false};
      case MenuAction::Move:
        moveToMenu(action.letter);
        continue;
      case MenuAction::Help:
        help = true;
        break;
      case MenuAction::Exit:
        pendingCommand = CmdExit;
        break;
      case MenuAction::Close:
        break;
      case MenuAction::Ignore:
        continue;
    }
    break;
  }
  closeMenuWithoutCommand(box, help);
  return {-1, esc};
}

// A menu's keys that lead to another menu: the key and the bar letter.
struct KeyMove {
  uint8_t key = 0;
  char letter = 0;
};
MenuAction moveFor(uint8_t key, std::initializer_list<KeyMove> moves) {
  for (const KeyMove& move : moves)
    if (move.key == key) return {MenuAction::Move, 0, move.letter};
  return {};
}

}  // namespace

// The bar's titles: each hot letter sits where the menus expect it (their
// click ranges follow these places) and the rest of its word follows it
// directly, so every title reads as one word with our font's widths.
void drawMenuBar() {
  ScreenCanvas& canvas = screen();
  openMenuBarPanel();
  setBodyText();
  struct Title {
    int hotX = 0;
    const char* hot = nullptr;
    const char* rest = nullptr;
    bool boldUnderscore = false;
  };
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
  canvas.setUserCharSize(6, 4, 5, 4);
  canvas.setTextJustify(JustifyH::Left, JustifyV::Centre);
  canvas.setColor(10);
  drawBoldText(15, kTitleY, "\xf0");
  for (const Title& t : titles) {
    canvas.setColor(10);
    drawBoldText(t.hotX, kTitleY, t.hot);
    if (t.boldUnderscore)
      drawBoldText(t.hotX, kTitleY, "_");
    else
      canvas.outTextXY(t.hotX, kTitleY, "_");
    canvas.setColor(0);
    drawBoldText(t.hotX + canvas.textWidth(t.hot), kTitleY, t.rest);
  }
  const int restRight = canvas.maxX() - 11;
  const int hotRight = restRight - canvas.textWidth("ilfe");
  canvas.setTextJustify(JustifyH::Right, JustifyV::Centre);
  canvas.setColor(0);
  drawBoldText(restRight, kTitleY, "ilfe");
  canvas.setColor(10);
  drawBoldText(hotRight, kTitleY, "H");
  drawBoldText(hotRight, kTitleY, "_");
  setBodyText();
  showPointer();
}

namespace {

bool endsDispatcher() {
  switch (pendingCommand) {
    case CmdResolution:
    case CmdPrint:
    case CmdCompute:
    case CmdLoaded:
    case CmdExit:
    case CmdZoom:
      return true;
    default:
      return false;
  }
}

}  // namespace

void menuDispatcher() {
  drawMenuBar();
  waitRelease();
  bool esc = false;
  do {
    uint8_t key = waitClickOrKey();
    if (mousePointer.buttons == 0) {
      char target = 0;
      if (key == 0) {
        uint8_t scan = machine().readKey();
        if (scan == kScanAltD) target = 'D';
        if (scan == kScanAltB) target = 'B';
        if (scan == kScanAltF) target = 'F';
        if (scan == kScanAltA) target = 'A';
        if (scan == kScanAltH || scan == kScanF1) target = 'H';
        if (scan == kScanAltX || scan == kScanAltF4) pendingCommand = CmdExit;
      } else if (key == 'D' || key == 'B' || key == 'F' || key == 'A' || key == 'H') {
        target = static_cast<char>(key);
      } else if (key == ' ' || key == '=' || key == '?') {
        target = ' ';
      } else if (key == kKeyEscape) {
        esc = true;
      }
      if (target == 'D') fileMenu();
      if (target == 'B') computeMenu();
      if (target == 'F') colourOptionsMenu();
      if (target == 'A') resolutionMenu();
      if (target == ' ') showInfoBox();
      if (target == 'H') runHelpViewer();
    } else if (mousePointer.buttons == 1 && mousePointer.y >= 27) {
      // A click below the bar does nothing; it is only waited out, so the
      // held button is not seen again and again.
      waitRelease();
    } else if (mousePointer.buttons == 1 && mousePointer.y < 27) {
      const int x = mousePointer.x;
      if (x < 35)
        showInfoBox();
      else if (x <= 99)
        fileMenu();
      else if (x <= 221)
        computeMenu();
      else if (x <= 354)
        colourOptionsMenu();
      else if (x >= 355 && x <= 464)
        resolutionMenu();
      else if (x > screen().maxX() - 65)
        runHelpViewer();
      else
        waitRelease();  // between the titles: as below the bar
    }
  } while ((mousePointer.buttons & 2) == 0 && !endsDispatcher() && !esc);
  if (pendingCommand != CmdLoaded && pendingCommand != CmdResolution) closeMenuBarPanel();
  if (pendingCommand == CmdLoaded) pendingCommand = CmdNone;
}

void fileMenu() {
  const bool printable = picturePresent && printerSettings.type() != PrinterType::None;
  const MenuItem items[] = {
      {34, 45, "", "L", "aden", true, 27, 46, true},
      {54, 45, "", "S", "peichern (SPW)", true, 47, 66, picturePresent},
      {74, 45, "Speichern (", "P", "CX)", true, 67, 86, picturePresent},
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
  int chosen = runPullDown(box, items, 6, rule).chosen;
  if (chosen == 0) loadPictureCommand();
  if (chosen == 1 || chosen == 2) {
    saveAsPcx = chosen == 2;
    savePictureCommand();
  }
  if (chosen == 3) runPrintDialog();
  if (chosen == 4) runPrinterSetupDialog();
  if (chosen == 5) pendingCommand = CmdExit;
}

void computeMenu() {
  pendingCommand = CmdNone;
  const MenuItem items[] = {
      {34, 110, "", "A", "pfelm\x84nnchen", false, 27, 46, true},
      {54, 110, "", "S", "pirale + Sonne", false, 47, 66, true},
      {74, 110, "S", "o", "nne", false, 67, 86, true},
      {94, 110, "Apfel ", "F", "ormel 2", false, 87, 116, true},
      {124, 110, "", "B", "erechnung fortsetzen", false, 117, 136, pictureParams.nextLine != 0},
      {144, 110, "", "P", "arametereingabe", true, 137, 156, true},
      {164, 110, "", "Z", "oom in Fenster", true, 157, 182, picturePresent},
  };
  const MenuBox box{{100, 24, 320, 185}, 16, 'B', 100, 221, 302};
  auto rule = [](uint8_t key, bool extended) -> MenuAction {
    return extended ? moveFor(key, {{kScanAltA, 'A'},
                                    {kScanAltD, 'D'},
                                    {kScanLeft, 'D'},
                                    {kScanAltF, 'F'},
                                    {kScanRight, 'F'}})
                    : moveFor(key, {{'D', 'D'}, {' ', ' '}});
  };
  // The rule between the presets and the rest.
  auto drawRule = [] {
    screen().setColor(0);
    drawBoldText(110, 109, std::string(20, '\xc4'));
  };
  MenuResult result = runPullDown(box, items, 7, rule, drawRule);
  if (result.chosen >= 0 && result.chosen <= 3) setPreset(presets[static_cast<size_t>(result.chosen)]);
  if (result.chosen == 4) pendingCommand = CmdCompute;
  if (result.chosen == 5) runParameterDialog();
  if (result.chosen == 6) zoomInstructions();
  if (result.esc) pendingCommand = CmdCancel;
}

namespace {

constexpr int kWidths[3] = {640, 800, 1024};
constexpr int kResolutionBox[4] = {353, 24, 551, 110};

int modeNumberFor(int width) {
  return width == 640 ? appConfig.driverNr640 : width == 800 ? appConfig.driverNr800 : appConfig.driverNr1024;
}

void drawResolutionDisc(int index, uint8_t colour) {
  screen().setFillStyle(FillPattern::Solid, colour);
  screen().setColor(colour);
  screen().fillPie(369, 42 + 25 * index, 0, 360, 3);
}

void drawResolutionRings() {
  for (int i = 0; i < 3; ++i) drawRadioRing(369, 42 + 25 * i);
  for (int i = 0; i < 3; ++i)
    if (screen().width() == kWidths[i]) drawResolutionDisc(i, 0);
}

}  // namespace

void resolutionMenu() {
  setBodyText();
  const MenuItem items[] = {
      {39, 385, "", "6", "40 x 480 Punkte", false, 27, 51, modeNumberFor(640) != 0},
      {64, 385, "", "8", "00 x 600 Punkte", false, 52, 76, modeNumberFor(800) != 0},
      {89, 385, "", "1", "024 x 768 Punkte", false, 77, 107, modeNumberFor(1024) != 0},
  };
  const MenuBox box{
      {kResolutionBox[0], kResolutionBox[1], kResolutionBox[2], kResolutionBox[3]}, 3, 'A', 353, 464, 0};
  bool byKey = false;
  auto rule = [&byKey](uint8_t key, bool extended) -> MenuAction {
    if (extended && key == kScanRight) {
      // Right of the last menu lies the help title: the contents.
      helpTopic = 1;
      return {MenuAction::Help, 0, 0};
    }
    if (extended)
      return moveFor(key, {{kScanAltB, 'B'}, {kScanAltF, 'F'}, {kScanLeft, 'F'}, {kScanAltD, 'D'}});
    byKey = true;
    return moveFor(key, {{'B', 'B'}, {'F', 'F'}, {'D', 'D'}, {' ', ' '}});
  };
  MenuResult result = runPullDown(box, items, 3, rule, drawResolutionRings, true);
  if (result.chosen < 0) return;
  const int width = kWidths[result.chosen];
  hidePointer();
  for (int i = 0; i < 3; ++i)
    if (screen().width() == kWidths[i]) drawResolutionDisc(i, 3);
  drawResolutionDisc(result.chosen, 0);
  showPointer();
  if (byKey) machine().delayMs(300);
  waitRelease();
  bool change = width != screen().width();
  if (change && picturePresent) {
    hidePointer();
    change = askOkCancel({272, 124, 592, 264}, "Hinweis", "Das aktuelle Bild wird beim ",
                         "Aufl\x94sungswechsel gel\x94scht !") == kKeyEnter;
    showPointer();
  }
  if (!change) {
    closeMenuWithoutCommand(box, false);
    return;
  }
  restoreAreaInThirds(box.area);
  changeResolution(width);
}

void switchResolution(int width) {
  const int mode = modeNumberFor(width);
  printerSettings.printRotated = width != 640;
  closeMenuBarPanel();
  hidePointer();
  reinitGraphics(width, mode);
  buildPalette(screen(), UserColour{appConfig.userColourR, appConfig.userColourG, appConfig.userColourB},
               paletteTable);
  setScreenPointerRanges();
}

void changeResolution(int width) {
  switchResolution(width);
  drawStartScreen();
  showPointer();
  hidePointer();
  pictureParams.nextLine = 0;
  pendingCommand = CmdResolution;
}

void showInfoBox() {
  ScreenCanvas& canvas = screen();
  hidePointer();
  const int x0 = canvas.maxX() / 2 - 180, y0 = canvas.maxY() / 2 - 80;
  std::vector<uint8_t> saved(ScreenCanvas::imageSize(x0, y0, x0 + 360, y0 + 160));
  canvas.getImage(x0, y0, x0 + 360, y0 + 160, saved.data());
  drawPanel({x0, y0, x0 + 360, y0 + 160}, 3, 5, 1);
  canvas.setTextStyle(TextFont::Sans, 1);
  canvas.setUserCharSize(7, 6, 1, 1);
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  const int cx = x0 + 180;
  // Our title is wider than the box was made for: narrower letters end it,
  // shadow and all, a pixel before the version beside it.
  const int versionLeft = x0 + 305 - 16;  // "V1.5" in the 8x8 font, centred
  narrowToFit("SPIRALWERK", 2 * (versionLeft - 4 - cx), 7, 6, 1, 1);
  for (int layer = 0; layer < 2; ++layer) {
    const int d = layer == 0 ? 2 : 0;
    canvas.setColor(layer == 0 ? appConfig.titleShadow : appConfig.titleColour);
    canvas.outTextXY(cx + d, y0 + 23 + d, "SPIRALWERK");
    canvas.drawLine(x0 + 18 + d, y0 + 48 + d, x0 + 340 + d, y0 + 48 + d);
    canvas.drawLine(x0 + 18 + d, y0 + 49 + d, x0 + 340 + d, y0 + 49 + d);
  }
  canvas.setTextStyle(TextFont::Bitmap, 1);
  canvas.setColor(appConfig.titleShadow);
  canvas.outTextXY(x0 + 306, y0 + 39, "V1.5");
  canvas.setColor(appConfig.titleColour);
  canvas.outTextXY(x0 + 305, y0 + 38, "V1.5");
  const uint64_t available = freeMemoryBytes();
  const uint64_t freeBytes = available > 132000 ? available - 132000 : 0;
  const std::string memoryLine =
      std::to_string(freeBytes) + (realKindName<Real>()[0] == '4' ? " Bytes frei, kein Coprozessor"
                                                                  : " Bytes frei, Coprozessor vorhanden");
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(5, 4, 7, 6);
  // Today's memory needs more digits than the box was made for: narrower
  // letters keep the line inside it.
  for (int eighths = 9; eighths >= 5 && canvas.textWidth(memoryLine) > 340; --eighths)
    canvas.setUserCharSize(eighths, 8, 7, 6);
  canvas.setColor(0);
  canvas.outTextXY(x0 + 187, y0 + 90, memoryLine);
  drawTextButton(x0 + 100, y0 + 130, false, "Ok");
  drawTextButton(x0 + 260, y0 + 130, false, "?");
  showPointer();
  waitRelease();
  bool help = false;
  for (;;) {
    uint8_t key = waitClickOrKey();
    if (mousePointer.buttons != 0) {
      if (mousePointer.buttons == 1 && mousePointer.x >= x0 + 215 && mousePointer.x <= x0 + 305 &&
          mousePointer.y >= y0 + 112 && mousePointer.y <= y0 + 153)
        help = true;
      break;
    }
    if (key == 0) {
      uint8_t scan = machine().readKey();
      if (scan == kScanAltX || scan == kScanAltF4) {
        pendingCommand = CmdExit;
        break;
      }
      if (scan == kScanF1) {
        help = true;
        break;
      }
      continue;
    }
    if (key == 'A' || key == 'O' || key == kKeyEnter || key == kKeyEscape) break;
    if (key == 'H' || key == '?') {
      help = true;
      break;
    }
  }
  hidePointer();
  drawTextButton(help ? x0 + 260 : x0 + 100, y0 + 130, true, help ? "?" : "Ok");
  showPointer();
  if (mousePointer.buttons & 1) waitRelease();
  hidePointer();
  canvas.putImage(x0, y0, saved.data());
  setBodyText();
  showPointer();
  if (help) {
    helpTopic = 1;
    runHelpViewer();
    // The menu bar then opens the information box again.
    if (pendingCommand != CmdExit && (mousePointer.buttons & 2) == 0) {
      const char space[2] = {' ', static_cast<char>(kScanSpace)};
      stuffKeys(std::string_view(space, 2));
    }
  }
}

}  // namespace spw
