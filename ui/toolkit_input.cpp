// Speaker signals, the double click, the blinking cursor wait, number-text
// rules and filling the keyboard buffer.
#include <array>
#include <cctype>
#include <cstdlib>

#include "ui/graphics_screen.h"
#include "ui/mouse_pointer.h"
#include "ui/toolkit.h"
#include "ui/toolkit_parts.h"

namespace spw {

namespace {

constexpr int kDoubleClickHundredths = 18;
constexpr int kDoubleClickSlack = 7;  // pixels up or down
constexpr uint8_t kCursorOff = 3;     // the field colour

// Letters and the three code page 437 umlauts.
uint8_t upperKey(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x84:
      return 0x8E;
    case 0x94:
      return 0x99;
    case 0x81:
      return 0x9A;
    default:
      return c;
  }
}

// Hundredths since start; the clock field only counts within a second.
int hundredthsSince(Toolkit& ui, int start) {
  const int now = ui.system.hundredths();
  return now < start ? now - start + 100 : now - start;
}

// Polls until the wanted button state; false when the pointer leaves the
// band around y0 or the time runs out first.
bool waitWithinDoubleClick(Toolkit& ui, int y0, bool wantLeftDown) {
  const int start = ui.system.hundredths();
  for (;;) {
    pollPointer(ui);
    if (std::abs(static_cast<int>(ui.mousePointer.y) - y0) > kDoubleClickSlack) return false;
    if (hundredthsSince(ui, start) > kDoubleClickHundredths) return false;
    // A key in between is no double click, however fast it came.
    if (ui.system.keyPressed()) return false;
    const bool done = wantLeftDown ? (ui.mousePointer.buttons & 1) != 0 : ui.mousePointer.buttons == 0;
    if (done) return true;
    ui.system.waitForInput();
  }
}

}  // namespace

namespace toolkit {

InputEvent waitKeyOrButton(Toolkit& ui, const CursorPlace* cursor) {
  System& system = ui.system;
  int drawnColour = -1;
  // The pixels of the cursor's two lines, as the field shows them.
  std::array<uint8_t, 20> below{};
  if (cursor && cursor->keepsBelow) {
    PointerHidden hidden(ui);
    for (int i = 0; i < 20; ++i)
      below[i] = ui.screen().getPixel(cursor->x - 1 + i % 10, cursor->y + 7 + i / 10);
  }
  for (;;) {
    int idleMs = System::kInputWaitMs;
    if (cursor) {
      // Blinks once a second: black in insert mode, red when overwriting.
      // Drawn only when it changes, so an idle field leaves the screen
      // alone and the wait may sleep until the next change.
      const int now = system.hundredths();
      const uint8_t colour = now <= 50 ? kCursorOff : ui.insertMode ? 0 : 11;
      if (colour != drawnColour) {
        PointerHidden hidden(ui);
        if (colour == kCursorOff && cursor->keepsBelow) {
          for (int i = 0; i < 20; ++i)
            ui.screen().putPixel(cursor->x - 1 + i % 10, cursor->y + 7 + i / 10, below[i]);
        } else {
          lineIn(ui, cursor->x - 1, cursor->y + 7, cursor->x + 8, cursor->y + 7, colour);
          lineIn(ui, cursor->x - 1, cursor->y + 8, cursor->x + 8, cursor->y + 8, colour);
        }
        drawnColour = colour;
      }
      idleMs = 10 * ((now <= 50 ? 51 : 100) - now);
    }
    pollPointer(ui);
    if (system.keyPressed() || ui.mousePointer.buttons != 0) break;
    system.waitForInputUpTo(idleMs);
  }
  if (!system.keyPressed()) return {};
  return {true, upperKey(system.keys().read())};
}

}  // namespace toolkit

void errorBeep(Toolkit& ui) {
  System& system = ui.system;
  system.sound(800);
  system.delayMs(20);
  system.noSound();
}

bool isDoubleClick(Toolkit& ui) {
  const int y0 = ui.mousePointer.y;
  return waitWithinDoubleClick(ui, y0, false) && waitWithinDoubleClick(ui, y0, true);
}

uint8_t waitKeyWithCursor(Toolkit& ui, int x, int y) {
  const toolkit::CursorPlace place{x, y};
  return toolkit::waitKeyOrButton(ui, &place).key;
}

void trimNumberText(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && (text.back() == '0' || text.back() == ' ') &&
         !(text.size() >= 2 && text[text.size() - 2] == '.'))
    text.pop_back();
  if (!text.empty() && text.back() == ' ') text.back() = '0';
}

bool isBadWordText(std::string_view text) {
  if (text.empty()) return true;
  for (size_t i = 1; i < text.size(); ++i)
    if (text[i] == ' ' && std::isdigit(static_cast<unsigned char>(text[i - 1]))) return true;
  return false;
}

void stuffKeys(Toolkit& ui, std::string_view pairs) {
  ui.system.keys().stuff(pairs);
}

void toggleInsertMode(Toolkit& ui) {
  ui.insertMode = !ui.insertMode;
  ui.system.sound(1500);
  ui.system.delayMs(10);
  ui.system.noSound();
}

}  // namespace spw
