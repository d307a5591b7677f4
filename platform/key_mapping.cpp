#include "platform/key_mapping.h"

#include <array>

#include "platform/codepage437.h"
#include "platform/keys.h"

namespace spw {

namespace {

// Scan codes by USB usage id, for usages 0..100 (everything up to the extra
// key left of Z on European keyboards).
constexpr std::array<uint8_t, 101> kScanByUsage = {
    0,    0,    0,    0,                                                     // no key, errors
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26,  // A..L
    0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D,  // M..X
    0x15, 0x2C,                                                              // Y Z
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,              // 1..9 0
    0x1C, 0x01, 0x0E, 0x0F, 0x39,                                            // Enter Esc BS Tab Space
    0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35,  // - = [ ] \ # ; ' ` , . /
    0x3A,                                                                    // Caps Lock
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,  // F1..F12
    0,    0x46, 0,                                                           // Print, Scroll Lock, Pause
    0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D, 0x4B, 0x50, 0x48,        // Ins Home PgUp Del End PgDn arrows
    0x45, 0x35, 0x37, 0x4A, 0x4E, 0x1C,                                // Num Lock, keypad / * - + Enter
    0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,  // keypad 1..9 0 .
    0x56,                                                              // < > | on German keyboards
};

bool isModifierOrLock(int usage) {
  return (usage >= hid::kLeftCtrl && usage <= hid::kRightGui) || usage == hid::kCapsLock ||
         usage == hid::kScrollLock || usage == hid::kNumLock;
}

bool isKeypadNavigation(int usage) {
  return usage >= hid::kKeypad1 && usage <= hid::kKeypadPeriod;
}
bool isGrayNavigation(int usage) {
  return usage >= hid::kInsert && usage <= hid::kUp;
}

// The key's character for Alt and Ctrl codes: the layout's where it is
// ASCII, otherwise the US letter or digit at the key's position (non-Latin
// layouts, accented digit rows).
char32_t latinSymbol(const HostKey& key) {
  char32_t s = key.symbol;
  if (s >= 'A' && s <= 'Z') s += 'a' - 'A';
  if (s != 0 && s < 0x80) return s;
  if (key.usage >= hid::kA && key.usage <= hid::kZ) return 'a' + (key.usage - hid::kA);
  if (key.usage >= hid::k1 && key.usage < hid::k0) return '1' + (key.usage - hid::k1);
  if (key.usage == hid::k0) return '0';
  return s;
}

uint8_t letterScan(char32_t letter) {
  return kScanByUsage[hid::kA + (letter - 'a')];
}

std::optional<KeyStroke> extended(int scan) {
  return KeyStroke{0, static_cast<uint8_t>(scan)};
}

std::optional<KeyStroke> navigationKey(uint8_t scan, bool ctrl, bool alt) {
  if (alt) return std::nullopt;
  if (!ctrl) return extended(scan);
  switch (scan) {
    case kScanHome:
      return extended(kScanCtrlHome);
    case kScanEnd:
      return extended(kScanCtrlEnd);
    case kScanPgUp:
      return extended(kScanCtrlPgUp);
    case kScanPgDn:
      return extended(kScanCtrlPgDn);
    case kScanLeft:
      return extended(kScanCtrlLeft);
    case kScanRight:
      return extended(kScanCtrlRight);
    default:
      return std::nullopt;  // the old keyboard had no Ctrl code for these
  }
}

}  // namespace

uint8_t pcScanCode(int usage) {
  if (usage < 0 || usage >= static_cast<int>(kScanByUsage.size())) return 0;
  return kScanByUsage[usage];
}

std::optional<KeyStroke> KeyTranslator::keyDown(const HostKey& key) {
  if (key.usage <= 0 || isModifierOrLock(key.usage)) return std::nullopt;
  // AltGr (also sent as Ctrl+AltGr on some systems) types characters.
  const bool alt = key.mods.alt && !key.mods.altGr;
  const bool ctrl = key.mods.ctrl && !key.mods.altGr;
  const bool shift = key.mods.shift;
  dropText_ = alt || ctrl;
  textScan_ = pcScanCode(key.usage);
  const int usage = key.usage;

  if (usage >= hid::kF1 && usage <= hid::kF10) {
    int i = usage - hid::kF1;
    return extended((alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : kScanF1) + i);
  }
  if (usage == hid::kF11 || usage == hid::kF12) {
    int i = usage - hid::kF11;
    return extended((alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + i);
  }
  if (isGrayNavigation(usage)) return navigationKey(textScan_, ctrl, alt);
  if (isKeypadNavigation(usage)) {
    // Shift turns Num Lock around, as on the old keyboard; digits arrive as text.
    if (key.mods.numLock != shift) return std::nullopt;
    if (textScan_ == 0x4C) return std::nullopt;  // keypad 5 moves nothing
    return navigationKey(textScan_, ctrl, alt);
  }
  switch (usage) {
    case hid::kEnter:
    case hid::kKeypadEnter:
      if (alt) return std::nullopt;
      return KeyStroke{static_cast<uint8_t>(ctrl ? 10 : kKeyEnter), kScanEnter};
    case hid::kEscape:
      if (alt) return std::nullopt;
      return KeyStroke{kKeyEscape, kScanEscape};
    case hid::kBackspace:
      if (alt) return std::nullopt;
      return KeyStroke{static_cast<uint8_t>(ctrl ? 127 : kKeyBackspace), kScanBackspace};
    case hid::kTab:
      if (alt || ctrl) return std::nullopt;
      return shift ? extended(kScanShiftTab) : KeyStroke{kKeyTab, kScanShiftTab};
    case hid::kSpace:
      // Plain Space types its character as text; with Alt or Ctrl that text is dropped.
      if (alt || ctrl) return KeyStroke{' ', kScanSpace};
      return std::nullopt;
    default:
      break;
  }
  if (alt) {
    char32_t s = latinSymbol(key);
    if (s >= 'a' && s <= 'z') return extended(letterScan(s));
    if (s >= '1' && s <= '9') return extended(kScanAlt1 + (s - '1'));
    if (s == '0') return extended(0x81);
    if (s == '-') return extended(0x82);
    if (s == '=') return extended(0x83);
    return std::nullopt;
  }
  if (ctrl) {
    char32_t s = latinSymbol(key);
    if (s >= 'a' && s <= 'z') return KeyStroke{static_cast<uint8_t>(s - 'a' + 1), letterScan(s)};
  }
  return std::nullopt;
}

std::vector<KeyStroke> KeyTranslator::text(std::string_view utf8) {
  std::vector<KeyStroke> strokes;
  if (dropText_) return strokes;
  size_t i = 0;
  while (i < utf8.size()) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = lead < 0x80             ? 0
                : (lead & 0xE0) == 0xC0 ? 1
                : (lead & 0xF0) == 0xE0 ? 2
                : (lead & 0xF8) == 0xF0 ? 3
                                        : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= utf8.size()) {
      ++i;  // stray or truncated byte
      continue;
    }
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    i += 1 + extra;
    if (uint8_t b = cp437FromUnicode(c)) {
      strokes.push_back({b, textScan_});
      textScan_ = 0;  // only the first character comes from the key itself
    }
  }
  return strokes;
}

}  // namespace spw
