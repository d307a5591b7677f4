// Menu boxes, titled notice panels with their questions, and the busy box.
#include <algorithm>
#include <array>
#include <string>

#include "config/app_config.h"
#include "platform/keys.h"
#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"
#include "ui/toolkit_state.h"

namespace spw {

using toolkit::fillArea;
using toolkit::lineIn;
using toolkit::SavedBlock;

namespace {

constexpr uint8_t kWhite = 15;

// The shadow goes first, one row lower and shadowShift columns to the right, so the title covers
// it where they overlap. Font and scale must be set before the call.
void drawTitle(Toolkit& ui, int cx, int y1, int shadowShift, std::string_view title) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextJustify(JustifyH::Centre, JustifyV::Centre);
  // A row lower than the old layout's y1 + 12: the dots of our taller
  // letters would touch the panel's light edge.
  canvas.setColor(ui.appConfig.noticeTitleShadow);
  drawBoldText(ui, cx + shadowShift, y1 + 14, title);
  canvas.setColor(ui.appConfig.noticeTitleColour);
  drawBoldText(ui, cx, y1 + 13, title);
}

void drawRule(Toolkit& ui, int x1, int x2, int y) {
  lineIn(ui, x1 + 3, y, x2 - 4, y, ui.appConfig.noticeColourDark);
  lineIn(ui, x1 + 3, y + 1, x2 - 4, y + 1, ui.appConfig.noticeColourDark);
  lineIn(ui, x1 + 3, y + 2, x2 - 4, y + 2, ui.appConfig.noticeColourLight);
  lineIn(ui, x1 + 3, y + 3, x2 - 4, y + 3, ui.appConfig.noticeColourLight);
}

void drawNoticePanel(Toolkit& ui, const Rect& box) {
  const auto [x1, y1, x2, y2] = box;
  drawPanel(ui, {x1, y1, x2, y2}, ui.appConfig.noticeColour, ui.appConfig.noticeColourLight,
            ui.appConfig.noticeColourDark);
}

// A line of a notice; narrower letters keep it inside the panel's bevel
// that ends at x2.
void drawWhiteLine(Toolkit& ui, int x, int y, std::string_view text, int x2) {
  narrowToFit(ui, text, x2 - 4 - x, 6, 4, 6, 4);
  ui.screen().setColor(kWhite);
  drawBoldText(ui, x, y, text);
  setBodyText(ui);
}

// One button of a notice; result 0 marks a place without a button.
struct NoticeButton {
  std::string_view label;
  int cx = 0;
  uint8_t result = 0;
};

// What a notice gives for Enter, Esc, J, O, A and N; 0 ignores the key.
struct NoticeKeys {
  uint8_t enter = 0, esc = 0, j = 0, o = 0, a = 0, n = 0;
};

// What the wait needs to know about an open notice. The top edge is missing because clicks are
// measured from the bottom one.
struct Notice {
  int x1 = 0, x2 = 0, y2 = 0;
  std::array<NoticeButton, 3> buttons;  // left, middle, right
  NoticeKeys keys{};
  bool large = false;  // askYesNoCancelLarge: other button places, bounds excluded
};

// Whether a click at (x, y) lies on the button at index i.
bool hitsButton(const Notice& n, int i, int x, int y) {
  // The ranges lie around the button centres the callers set. With x1 = 100, x2 = 540 and y2 = 300
  // the normal left button, centred at 180, takes x 125 to 235 and y 252 to 288; in the large
  // notice, whose bounds are excluded, it takes x 114 to 216 around 165 and y 257 to 283.
  const int cx = (n.x1 + n.x2) / 2;
  if (n.large) {
    const int lo[3] = {n.x1 + 13, cx - 52, n.x2 - 117};
    const int hi[3] = {n.x1 + 117, cx + 52, n.x2 - 13};
    return y > n.y2 - 44 && y < n.y2 - 16 && x > lo[i] && x < hi[i];
  }
  const int lo[3] = {n.x1 + 25, cx - 55, n.x2 - 135};
  const int hi[3] = {n.x1 + 135, cx + 55, n.x2 - 25};
  return y >= n.y2 - 48 && y <= n.y2 - 12 && x >= lo[i] && x <= hi[i];
}

// Only capitals match, so letters must arrive upper-cased.
uint8_t keyResult(const NoticeKeys& keys, uint8_t key) {
  switch (key) {
    case kKeyEnter:
      return keys.enter;
    case kKeyEscape:
      return keys.esc;
    case 'J':
      return keys.j;
    case 'O':
      return keys.o;
    case 'A':
      return keys.a;
    case 'N':
      return keys.n;
    default:
      return 0;
  }
}

// One round's result from a click or a key; 0 while nothing is decided.
uint8_t noticeRound(Toolkit& ui, const Notice& notice, const toolkit::InputEvent& got) {
  const bool extended = got.keyRead && got.key == 0;
  // The second code of an extended key is taken even if a click decides this round; left waiting,
  // it would be read as a key of its own.
  const uint8_t scan = extended ? ui.system.keys().read() : 0;
  const uint16_t buttons = ui.mousePointer.buttons;
  if (buttons & 1) {
    for (int i = 0; i < 3; ++i)
      if (notice.buttons[i].result != 0 && hitsButton(notice, i, ui.mousePointer.x, ui.mousePointer.y))
        return notice.buttons[i].result;
  }
  // Reached also when the left button missed; the right one gives kKeyEscape wherever the pointer
  // stands.
  if (buttons & 2) return kKeyEscape;
  if (!got.keyRead) return 0;
  if (!extended) return keyResult(notice.keys, got.key);
  if (scan != kScanAltX && scan != kScanAltF4) return 0;
  // Alt-X and Alt-F4 close the notice like Esc and leave the wish to quit in exitRequested.
  ui.exitRequested = true;
  return kKeyEscape;
}

uint8_t waitForNoticeResult(Toolkit& ui, const Notice& notice) {
  for (;;) {
    const toolkit::InputEvent got = toolkit::waitKeyOrButton(ui);
    if (const uint8_t result = noticeRound(ui, notice, got); result != 0) return result;
    // A click beside the buttons stays down for a while; don't spin on it.
    if (!got.keyRead) ui.system.waitForInput();
  }
}

// The reference points into notice, which has to outlive it. The error box ends up at the fallback
// after a right click, since none of its buttons carries kKeyEscape.
const NoticeButton& chosenButton(const Notice& notice, uint8_t result) {
  for (const NoticeButton& b : notice.buttons)
    if (b.result == result) return b;
  // The error box closes on everything with its only button.
  return notice.buttons[1];
}

void pressChosenButton(Toolkit& ui, const Notice& notice, int yb, uint8_t result) {
  hidePointer(ui);
  const NoticeButton& chosen = chosenButton(notice, result);
  drawTextButton(ui, chosen.cx, yb, true, chosen.label);
  showPointer(ui);
  // showPointer has just refreshed the buttons. A left button still held is waited out here, so
  // the same click does not reach whatever runs after the notice.
  if (ui.mousePointer.buttons & 1) waitRelease(ui);
}

void drawNoticeButtons(Toolkit& ui, const Notice& notice, int yb) {
  for (const NoticeButton& b : notice.buttons)
    if (b.result != 0) drawTextButton(ui, b.cx, yb, false, b.label);
}

// Opens the titled panel with its two lines and buttons, waits for the
// answer and closes; the pointer is left hidden.
uint8_t runNotice(Toolkit& ui, int x1, int y1, int x2, int y2, std::string_view title, std::string_view line1,
                  std::string_view line2, const Notice& notice, int n, int k, bool waitForRelease) {
  if (ui.noticeObserver) ui.noticeObserver(title, line1, line2);
  openTitledPanel(ui, {x1, y1, x2, y2}, title);
  // n characters at 9 pixels each are centred, then moved k to the left: x1 = 100, x2 = 540, n =
  // 20 and k = 3 give 230 - 3 = 227. Both lines start there, and a start below column 4 becomes 5.
  int tx = (x1 + x2 - 9 * n) / 2 - k;
  if (tx < 4) tx = 5;
  drawWhiteLine(ui, tx, y1 + 50, line1, x2);
  drawWhiteLine(ui, tx, y1 + 71, line2, x2);
  const int yb = y2 - 30;
  drawNoticeButtons(ui, notice, yb);
  showPointer(ui);
  errorBeep(ui);
  // A button held since before the box opened would otherwise count as its answer.
  if (waitForRelease) waitRelease(ui);
  const uint8_t result = waitForNoticeResult(ui, notice);
  pressChosenButton(ui, notice, yb, result);
  // The arrow has to go before the background returns; hiding it later would put a piece of the
  // panel back onto the restored picture.
  hidePointer(ui);
  ui.messageSave.restore(ui.screen(), x1, y1);
  setBodyText(ui);
  return result;
}

// Values stand in the order Enter, Esc, J, O, A, N. Here J and O confirm while A and N cancel; the
// next row ignores O and takes Enter for 'J'; the last gives kKeyEnter for each of the six.
constexpr NoticeKeys kOkCancelKeys{kKeyEnter, kKeyEscape, kKeyEnter, kKeyEnter, kKeyEscape, kKeyEscape};
constexpr NoticeKeys kYesNoKeys{'J', kKeyEscape, 'J', 0, kKeyEscape, 'N'};
constexpr NoticeKeys kCloseKeys{kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter};

// Extra shift to the left for the first line: 30 characters give 3, 31 give 7.
int firstLineShift(std::string_view line1) {
  return line1.size() > 30 ? 7 : 3;
}

// Opening and closing both compute the box here, so it need not be stored, but the resolution must
// not change in between. With maxX 639 and maxY 479, Saving gives 149, 389 to 469, 459. A kind
// without a box returns false and leaves r alone.
bool busyRect(Toolkit& ui, BusyKind kind, Rect& r) {
  const int hx = ui.screen().maxX() / 2, maxY = ui.screen().maxY(), hy = maxY / 2;
  switch (kind) {
    case BusyKind::Saving:
      r = {hx - 170, maxY - 90, hx + 150, maxY - 20};
      return true;
    case BusyKind::PrintRight:
      r = {hx + 10, hy + 20, hx + 317, hy + 90};
      return true;
    case BusyKind::PrintLeft:
      r = {hx - 315, hy - 90, hx - 8, hy - 20};
      return true;
    default:
      return false;
  }
}

// The hourglass in coordinates of its own clip window.
void drawHourglass(Toolkit& ui) {
  ScreenCanvas& canvas = ui.screen();
  canvas.setFillStyle(FillPattern::Solid, kWhite);
  canvas.setColor(0);
  // The glass gets an outline 3 pixels thick; the width goes back to 1 before the rims are drawn
  // and stays so for later drawing.
  canvas.setLineStyle(LineStyle::Solid, 0xFFFF, 3);
  canvas.fillPoly({{1, 1},   {1, 4},   {2, 8},   {2, 12},  {7, 17},  {7, 20},  {2, 24},
                   {2, 30},  {1, 33},  {1, 36},  {20, 36}, {20, 33}, {19, 30}, {19, 24},
                   {14, 20}, {14, 17}, {19, 12}, {19, 8},  {20, 4},  {20, 1},  {1, 1}});
  canvas.setLineStyle(LineStyle::Solid, 0xFFFF, 1);
  for (Point p : {Point{4, 24}, Point{17, 24}, Point{5, 20}, Point{16, 20}}) canvas.putPixel(p.x, p.y, 0);
  canvas.drawLine(3, 5, 18, 5);
  canvas.drawLine(3, 32, 18, 32);
  constexpr uint8_t kSand = 3;
  canvas.setFillStyle(FillPattern::Solid, kSand);
  canvas.setColor(kSand);
  canvas.fillPoly({{10, 25}, {3, 32}, {18, 32}, {11, 25}});
  canvas.fillPoly({{10, 17}, {6, 12}, {10, 14}, {16, 12}, {10, 17}});
  for (Point p : {Point{10, 19}, Point{11, 21}, Point{10, 23}}) canvas.putPixel(p.x, p.y, kSand);
}

}  // namespace

void openMenuBox(Toolkit& ui, const Rect& box) {
  const auto [x1, y1, x2, y2] = box;
  // Hides a shown arrow and fills thirdsSave, so restoreAreaInThirds with the same box closes the
  // menu. askYesNoCancelLarge uses the same store and would overwrite it while the menu is open.
  saveAreaInThirds(ui, {x1, y1, x2, y2});
  // Once the panel covers the rest, this black area stays visible as two columns on the left, one
  // on the right and one row at the bottom.
  fillArea(ui, {x1, y1 + 2, x2, y2}, 0);
  fillArea(ui, {x1 + 2, y1, x2 - 1, y2 - 1}, 3);
  // No top edge: the box hangs from the menu bar.
  lineIn(ui, x1 + 2, y1, x1 + 2, y2 - 1, 5);
  lineIn(ui, x1 + 3, y1, x1 + 3, y2 - 2, 5);
  lineIn(ui, x1 + 2, y2 - 1, x2 - 1, y2 - 1, 1);
  lineIn(ui, x1 + 3, y2 - 2, x2 - 1, y2 - 2, 1);
  // The right edge stops at y2 - 3 because the two bottom lines already fill the rows below.
  lineIn(ui, x2 - 1, y1, x2 - 1, y2 - 3, 1);
  lineIn(ui, x2 - 2, y1, x2 - 2, y2 - 3, 1);
  ui.screen().setColor(0);
  setBodyText(ui);
}

void openTitledPanel(Toolkit& ui, const Rect& box, std::string_view title) {
  const auto [x1, y1, x2, y2] = box;
  // messageSave keeps one area at a time: opening another titled panel or a busy box before this
  // one closes would drop its background. The arrow must be hidden by now, or it is saved as part
  // of the picture.
  ui.messageSave.save(ui.screen(), {x1, y1, x2, y2});
  drawNoticePanel(ui, {x1, y1, x2, y2});
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(4, 2, 3, 2);
  drawTitle(ui, (x1 + x2) / 2, y1, 1, title);
  drawRule(ui, x1, x2, y1 + 25);
  canvas.setColor(kWhite);
  setBodyText(ui);
}

void closeTitledPanel(Toolkit& ui, const Rect& box) {
  const int x1 = box.left, y1 = box.top;
  ui.messageSave.restore(ui.screen(), x1, y1);
}

uint8_t askOkCancel(Toolkit& ui, const Rect& box, std::string_view title, std::string_view line1,
                    std::string_view line2) {
  const auto [x1, y1, x2, y2] = box;
  const int cx = (x1 + x2) / 2;
  const Notice notice{x1,
                      x2,
                      y2,
                      {{{"Ok", x1 + 80, kKeyEnter}, {"", cx, 0}, {"Abbruch", x2 - 80, kKeyEscape}}},
                      kOkCancelKeys};
  return runNotice(ui, x1, y1, x2, y2, title, line1, line2, notice, static_cast<int>(line1.size()),
                   firstLineShift(line1), false);
}

uint8_t askYesNoCancel(Toolkit& ui, const Rect& box, std::string_view title, std::string_view line1,
                       std::string_view line2) {
  const auto [x1, y1, x2, y2] = box;
  const int cx = (x1 + x2) / 2;
  const Notice notice{
      x1, x2, y2, {{{"Ja", x1 + 80, 'J'}, {"Nein", cx, 'N'}, {"Abbruch", x2 - 80, kKeyEscape}}}, kYesNoKeys};
  return runNotice(ui, x1, y1, x2, y2, title, line1, line2, notice, static_cast<int>(line1.size()),
                   firstLineShift(line1), false);
}

void showErrorBox(Toolkit& ui, const Rect& box, std::string_view line1, std::string_view line2) {
  const auto [x1, y1, x2, y2] = box;
  const int cx = (x1 + x2) / 2;
  const Notice notice{x1, x2, y2, {{{"", x1, 0}, {"Ok", cx, kKeyEnter}, {"", x2, 0}}}, kCloseKeys};
  // The longer line decides where both start.
  const int n = static_cast<int>(std::max(line1.size(), line2.size()));
  runNotice(ui, x1, y1, x2, y2, "Fehler", line1, line2, notice, n, 6, true);
}

uint8_t askYesNoCancelLarge(Toolkit& ui, const Rect& box, std::string_view title, std::string_view line1,
                            std::string_view line2, std::string_view line3) {
  const auto [x1, y1, x2, y2] = box;
  const int cx = (x1 + x2) / 2;
  const Notice notice{
      x1,         x2,  y2, {{{"Ja", x1 + 65, 'J'}, {"Nein", cx, 'N'}, {"Abbruch", x2 - 65, kKeyEscape}}},
      kYesNoKeys, true};
  // Kept apart from messageSave, so this question can stand over an open titled panel.
  saveAreaInThirds(ui, {x1, y1, x2, y2});
  drawNoticePanel(ui, {x1, y1, x2, y2});
  ScreenCanvas& canvas = ui.screen();
  canvas.setTextStyle(TextFont::Small, 1);
  canvas.setUserCharSize(5, 2, 4, 2);
  drawTitle(ui, cx, y1, 2, title);
  drawRule(ui, x1, x2, y1 + 30);
  setBodyText(ui);
  drawWhiteLine(ui, x1 + 16, y1 + 50, line1, x2);
  drawWhiteLine(ui, x1 + 16, y1 + 70, line2, x2);
  drawWhiteLine(ui, x1 + 16, y1 + 100, line3, x2);
  const int yb = y2 - 30;
  drawNoticeButtons(ui, notice, yb);
  showPointer(ui);
  waitRelease(ui);
  const uint8_t result = waitForNoticeResult(ui, notice);
  pressChosenButton(ui, notice, yb, result);
  // Puts the pointer back as it is now: shown.
  restoreAreaInThirds(ui, {x1, y1, x2, y2});
  setBodyText(ui);
  return result;
}

void openBusyBox(Toolkit& ui, BusyKind kind, std::string_view text) {
  Rect r;
  if (!busyRect(ui, kind, r)) return;
  ui.busyBoxKind = kind;
  ui.messageSave.save(ui.screen(), r);
  drawNoticePanel(ui, r);
  ScreenCanvas& canvas = ui.screen();
  // The hourglass is drawn from 1, 1 in this window; the full screen has to be set again before
  // the text, whose coordinates count from the screen's corner.
  canvas.setViewport(r.left + 15, r.top + 16, r.right - 4, r.bottom - 4, true);
  drawHourglass(ui);
  canvas.setViewport(0, 0, canvas.maxX(), canvas.maxY(), true);
  setBodyText(ui);
  canvas.setColor(kWhite);
  // Our letters are wider than the box was made for: the first line ends
  // before its "!", the second inside the panel.
  narrowToFit(ui, "Bitte einen Moment Geduld", 295 - 52 - 3, 6, 4, 6, 4);
  drawBoldText(ui, r.left + 52, r.top + 21, "Bitte einen Moment Geduld");
  setBodyText(ui);
  drawBoldText(ui, r.left + 295, r.top + 21, "!");
  const std::string second =
      kind == BusyKind::Saving ? "Speichere '" + std::string(text) + "'." : "Drucke Bild aus.";
  // The room runs from the start of the text to 4 pixels before the edge: 320 - 56 = 264 for
  // Saving, 307 - 56 = 251 for the print boxes.
  narrowToFit(ui, second, r.right - 4 - (r.left + 52), 6, 4, 6, 4);
  drawBoldText(ui, r.left + 52, r.top + 43, second);
  setBodyText(ui);
  ui.busyBoxOpen = true;
}

// kind must be the one the box was opened with; a different one would put the saved pixels back in
// the wrong place or not at all.
void closeBusyBox(Toolkit& ui, BusyKind kind) {
  Rect r;
  if (!busyRect(ui, kind, r)) return;
  ui.messageSave.restore(ui.screen(), r.left, r.top);
  ui.busyBoxOpen = false;
}

}  // namespace spw
