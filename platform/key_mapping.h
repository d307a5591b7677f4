// Turns host keyboard events into the (character, scan code) pairs a PC BIOS
// would have queued. No host library here: a key comes as its USB HID usage id
// (the physical key; SDL scancodes are exactly these) plus the character the
// keyboard layout prints on it, so the tables can be tested on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/key_queue.h"
#include "platform/keys.h"

namespace spw {

// USB HID usage ids of the keys handled by name.
namespace hid {
constexpr int kA = 4;
constexpr int kZ = 29;
constexpr int k1 = 30;
constexpr int k0 = 39;
constexpr int kEnter = 40;
constexpr int kEscape = 41;
constexpr int kBackspace = 42;
constexpr int kTab = 43;
constexpr int kSpace = 44;
constexpr int kCapsLock = 57;
constexpr int kF1 = 58;
constexpr int kF10 = 67;
constexpr int kF11 = 68;
constexpr int kF12 = 69;
constexpr int kScrollLock = 71;
constexpr int kInsert = 73;
constexpr int kHome = 74;
constexpr int kPageUp = 75;
constexpr int kDelete = 76;
constexpr int kEnd = 77;
constexpr int kPageDown = 78;
constexpr int kRight = 79;
constexpr int kLeft = 80;
constexpr int kDown = 81;
constexpr int kUp = 82;
constexpr int kNumLock = 83;
constexpr int kKeypadEnter = 88;
constexpr int kKeypad1 = 89;
constexpr int kKeypad0 = 98;
constexpr int kKeypadPeriod = 99;
constexpr int kLeftCtrl = 224;
constexpr int kLeftAlt = 226;
constexpr int kRightGui = 231;
}  // namespace hid

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;    // the left Alt key
  bool altGr = false;  // the right Alt key: it types characters, not Alt combinations
  bool numLock = false;
};

struct HostKey {
  int usage = 0;        // physical key
  char32_t symbol = 0;  // the layout's character for the key, lower case; 0 if none
  KeyModifiers mods;
};

// The BIOS scan code of the key at this physical position, 0 if it has none.
uint8_t pcScanCode(int usage);

class KeyTranslator {
 public:
  // The window's close button arrives as this key, so it ends the program
  // the way Alt-X does.
  static constexpr KeyStroke kCloseRequest{0, kScanAltX};

  // A key went down or repeats. Keys that type a character give nothing here:
  // the character comes through text() with this key's scan code.
  std::optional<KeyStroke> keyDown(const HostKey& key);
  // Typed text (UTF-8). Text typed while Alt or Ctrl was held is dropped,
  // because keyDown already answered for that key.
  std::vector<KeyStroke> text(std::string_view utf8);

 private:
  bool dropText_ = false;
  uint8_t textScan_ = 0;
};

}  // namespace spw
