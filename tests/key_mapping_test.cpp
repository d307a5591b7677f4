#include "platform/key_mapping.h"

#include <gtest/gtest.h>

#include "platform/codepage437.h"

namespace spw {
namespace {

// Physical keys by USB usage id, as SDL reports them.
constexpr int kUsageQ = 20;
constexpr int kUsageX = 27;
constexpr int kUsageY = 28;  // where a German keyboard has its Z
constexpr int kUsageZ = 29;
constexpr int kUsageApostrophe = 52;  // Ä on a German keyboard
constexpr int kUsageKeypad8 = 96;
constexpr int kUsageKeypad5 = 93;

HostKey key(int usage, char32_t symbol = 0, KeyModifiers mods = {}) {
  return HostKey{usage, symbol, mods};
}
KeyModifiers alt() {
  return {.alt = true};
}
KeyModifiers ctrl() {
  return {.ctrl = true};
}
KeyModifiers shift() {
  return {.shift = true};
}

void expectStroke(std::optional<KeyStroke> got, uint8_t character, uint8_t scan) {
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->character, character);
  EXPECT_EQ(got->scanCode, scan);
}

TEST(KeyMapping, UmlautsAndSharpSToCodePage437) {
  EXPECT_EQ(cp437FromUnicode(U'ä'), 0x84);
  EXPECT_EQ(cp437FromUnicode(U'ö'), 0x94);
  EXPECT_EQ(cp437FromUnicode(U'ü'), 0x81);
  EXPECT_EQ(cp437FromUnicode(U'Ä'), 0x8E);
  EXPECT_EQ(cp437FromUnicode(U'Ö'), 0x99);
  EXPECT_EQ(cp437FromUnicode(U'Ü'), 0x9A);
  EXPECT_EQ(cp437FromUnicode(U'ß'), 0xE1);
  EXPECT_EQ(cp437FromUnicode(U'é'), 0x82);
  EXPECT_EQ(cp437FromUnicode(U'°'), 0xF8);
  EXPECT_EQ(cp437FromUnicode(U'§'), 0x15);
  EXPECT_EQ(cp437FromUnicode(U'A'), 'A');
  EXPECT_EQ(cp437FromUnicode(U'~'), '~');
  EXPECT_EQ(cp437FromUnicode(U'€'), 0);
  EXPECT_EQ(cp437FromUnicode(0x7F), 0);
  EXPECT_EQ(cp437FromUnicode(0x1B), 0);
}

TEST(KeyMapping, TypedTextBecomesCodePageBytesWithTheKeysScanCode) {
  KeyTranslator t;
  EXPECT_FALSE(t.keyDown(key(kUsageApostrophe, U'ä')));
  auto strokes = t.text("\xC3\xA4");  // ä in UTF-8
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].character, 0x84);
  EXPECT_EQ(strokes[0].scanCode, 0x28);

  EXPECT_FALSE(t.keyDown(key(kUsageQ, 'q', shift())));
  strokes = t.text("Q");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].character, 'Q');
  EXPECT_EQ(strokes[0].scanCode, 0x10);
}

TEST(KeyMapping, TextWithoutItsOwnKeyHasNoScanCodeAndUnmappableIsDropped) {
  KeyTranslator t;
  t.keyDown(key(kUsageX, 'x'));
  // Several characters at once (an input method), one with no code page byte.
  auto strokes = t.text("x\xE2\x82\xAC\xC3\x9F");  // x, euro sign, sharp s
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].character, 'x');
  EXPECT_EQ(strokes[0].scanCode, 0x2D);
  EXPECT_EQ(strokes[1].character, 0xE1);
  EXPECT_EQ(strokes[1].scanCode, 0);
}

TEST(KeyMapping, BrokenUtf8IsSkippedNotMisread) {
  KeyTranslator t;
  auto strokes = t.text(
      "\xC3"
      "a\x80"
      "b\xE2\x82");
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_EQ(strokes[0].character, 'a');
  EXPECT_EQ(strokes[1].character, 'b');
}

TEST(KeyMapping, AltLettersGiveTheirBiosScanCodes) {
  KeyTranslator t;
  expectStroke(t.keyDown(key(kUsageX, 'x', alt())), 0, 45);
  expectStroke(t.keyDown(key(kUsageQ, 'q', alt())), 0, 0x10);
  expectStroke(t.keyDown(key(hid::kA + ('h' - 'a'), 'h', alt())), 0, 0x23);
  expectStroke(t.keyDown(key(hid::kA + ('p' - 'a'), 'p', alt())), 0, 0x19);
  expectStroke(t.keyDown(key(hid::kA + ('l' - 'a'), 'l', alt())), 0, 0x26);
  expectStroke(t.keyDown(key(hid::kA + ('m' - 'a'), 'm', alt())), 0, 0x32);
  // The letter follows the layout: a German Z sits where a US keyboard has Y.
  expectStroke(t.keyDown(key(kUsageY, 'z', alt())), 0, 0x2C);
  expectStroke(t.keyDown(key(kUsageZ, 'y', alt())), 0, 0x15);
  // A layout without Latin letters falls back to the key's position.
  expectStroke(t.keyDown(key(kUsageX, U'ч', alt())), 0, 0x2D);
  expectStroke(t.keyDown(key(hid::k1 + 1, U'é', alt())), 0, 0x79);
  // An ASCII character on a letter's position is not that letter (French M key).
  EXPECT_FALSE(t.keyDown(key(hid::kA + ('m' - 'a'), ',', alt())));
}

TEST(KeyMapping, AltDigitsAndAltF4) {
  KeyTranslator t;
  expectStroke(t.keyDown(key(hid::k1, '1', alt())), 0, 0x78);
  expectStroke(t.keyDown(key(hid::k1 + 1, '2', alt())), 0, 0x79);
  expectStroke(t.keyDown(key(hid::k1 + 8, '9', alt())), 0, 0x80);
  expectStroke(t.keyDown(key(hid::k0, '0', alt())), 0, 0x81);
  expectStroke(t.keyDown(key(hid::kF1 + 3, 0, alt())), 0, 107);
}

TEST(KeyMapping, ExtendedKeys) {
  KeyTranslator t;
  expectStroke(t.keyDown(key(hid::kF1)), 0, 0x3B);
  expectStroke(t.keyDown(key(hid::kF10)), 0, 0x44);
  expectStroke(t.keyDown(key(hid::kF11)), 0, 0x85);
  expectStroke(t.keyDown(key(hid::kF12)), 0, 0x86);
  expectStroke(t.keyDown(key(hid::kF1, 0, shift())), 0, 0x54);
  expectStroke(t.keyDown(key(hid::kF1, 0, ctrl())), 0, 0x5E);
  expectStroke(t.keyDown(key(hid::kUp)), 0, 0x48);
  expectStroke(t.keyDown(key(hid::kDown)), 0, 0x50);
  expectStroke(t.keyDown(key(hid::kLeft)), 0, 0x4B);
  expectStroke(t.keyDown(key(hid::kRight)), 0, 0x4D);
  expectStroke(t.keyDown(key(hid::kHome)), 0, 0x47);
  expectStroke(t.keyDown(key(hid::kEnd)), 0, 0x4F);
  expectStroke(t.keyDown(key(hid::kPageUp)), 0, 0x49);
  expectStroke(t.keyDown(key(hid::kPageDown)), 0, 0x51);
  expectStroke(t.keyDown(key(hid::kInsert)), 0, 0x52);
  expectStroke(t.keyDown(key(hid::kDelete)), 0, 0x53);
  expectStroke(t.keyDown(key(hid::kLeft, 0, ctrl())), 0, 0x73);
  expectStroke(t.keyDown(key(hid::kRight, 0, ctrl())), 0, 0x74);
  expectStroke(t.keyDown(key(hid::kTab, 0, shift())), 0, 0x0F);
  // Shift does not change the gray arrows.
  expectStroke(t.keyDown(key(hid::kUp, 0, shift())), 0, 0x48);
}

TEST(KeyMapping, ControlKeysCarryTheirCharacters) {
  KeyTranslator t;
  expectStroke(t.keyDown(key(hid::kEnter)), 13, 0x1C);
  expectStroke(t.keyDown(key(hid::kKeypadEnter)), 13, 0x1C);
  expectStroke(t.keyDown(key(hid::kEscape)), 27, 0x01);
  expectStroke(t.keyDown(key(hid::kTab)), 9, 0x0F);
  expectStroke(t.keyDown(key(hid::kBackspace)), 8, 0x0E);
  // Plain Space types through text, with its scan code.
  EXPECT_FALSE(t.keyDown(key(hid::kSpace, ' ')));
  auto strokes = t.text(" ");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].character, 32);
  EXPECT_EQ(strokes[0].scanCode, 0x39);
}

TEST(KeyMapping, KeypadFollowsNumLockAndShiftInvertsIt) {
  KeyTranslator t;
  expectStroke(t.keyDown(key(kUsageKeypad8)), 0, 0x48);
  expectStroke(t.keyDown(key(hid::kKeypad0)), 0, 0x52);
  expectStroke(t.keyDown(key(hid::kKeypadPeriod)), 0, 0x53);
  EXPECT_FALSE(t.keyDown(key(kUsageKeypad5)));
  EXPECT_FALSE(t.keyDown(key(kUsageKeypad8, 0, {.numLock = true})));
  expectStroke(t.keyDown(key(kUsageKeypad8, 0, {.shift = true, .numLock = true})), 0, 0x48);
  // With Num Lock the digit comes as text, scan code of the keypad key.
  t.keyDown(key(kUsageKeypad8, 0, {.numLock = true}));
  auto strokes = t.text("8");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].character, '8');
  EXPECT_EQ(strokes[0].scanCode, 0x48);
}

TEST(KeyMapping, AltOrCtrlSuppressesTheFollowingText) {
  KeyTranslator t;
  expectStroke(t.keyDown(key(kUsageX, 'x', alt())), 0, 0x2D);
  EXPECT_TRUE(t.text("x").empty());
  expectStroke(t.keyDown(key(hid::k1, '1', alt())), 0, 0x78);
  EXPECT_TRUE(t.text("1").empty());
  // A Ctrl letter is the old control character.
  expectStroke(t.keyDown(key(hid::kA + 2, 'c', ctrl())), 3, 0x2E);
  EXPECT_TRUE(t.text("c").empty());
  // Alt with a key that has no Alt code gives nothing at all.
  EXPECT_FALSE(t.keyDown(key(kUsageApostrophe, U'ä', alt())));
  EXPECT_TRUE(t.text("\xC3\xA4").empty());
  // The next plain key types again.
  EXPECT_FALSE(t.keyDown(key(kUsageX, 'x')));
  EXPECT_EQ(t.text("x").size(), 1u);
}

TEST(KeyMapping, ModifierKeysAloneChangeNothing) {
  KeyTranslator t;
  EXPECT_FALSE(t.keyDown(key(kUsageX, 'x')));
  // Pressing Alt or Ctrl by itself neither queues a key nor drops pending text.
  EXPECT_FALSE(t.keyDown(key(hid::kLeftAlt, 0, alt())));
  EXPECT_FALSE(t.keyDown(key(hid::kLeftCtrl, 0, ctrl())));
  auto strokes = t.text("x");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].scanCode, 0x2D);
}

TEST(KeyMapping, AltGrTypesCharacters) {
  KeyTranslator t;
  // German AltGr-Q is @; some systems report it with Ctrl as well.
  EXPECT_FALSE(t.keyDown(key(kUsageQ, 'q', {.ctrl = true, .altGr = true})));
  auto strokes = t.text("@");
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0].character, '@');
}

}  // namespace
}  // namespace spw

namespace spw {
namespace {

TEST(Codepage437, ConvertsBothWaysAndMarksWhatIsMissing) {
  const std::string cp437 =
      "Gr\x94\xe1"
      "e \x84\x94\x81\x8e\x99\x9a \xb3 \xc4\xdb";
  const std::string utf8 = "Größe äöüÄÖÜ │ ─█";
  EXPECT_EQ(cp437ToUtf8(cp437), utf8);
  EXPECT_EQ(utf8ToCp437(utf8), cp437);
  EXPECT_EQ(utf8ToCp437("a€b"), "a?b");
  EXPECT_EQ(utf8ToCp437("x\xc3"), "x?") << "a cut-off sequence";
  EXPECT_EQ(utf8ToCp437("\xc3(z"), "?(z") << "a lead byte without continuation";
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(utf8ToCp437(cp437ToUtf8(one)), one) << b;
  }
}

}  // namespace
}  // namespace spw
