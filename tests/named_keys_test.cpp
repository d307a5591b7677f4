// The named keys are the bytes a real key press queues: each name is checked
// against the keyboard translation, so a wrong code behind a name shows here.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/key_mapping.h"
#include "platform/keys.h"

namespace spw {
namespace {

// One expectation: a host key press and the bytes it must queue. The name also ends the test's
// name, so it has to be unique within its suite and made of letters, digits or underscores.
struct NamedKey {
  const char* name;
  HostKey press;
  // 0 marks an extended key, which is then known by its scan code alone.
  uint8_t character;
  uint8_t scan;  // 0: only the character is checked
};

// GoogleTest prints a failing parameter through this operator, which shows the key's name instead
// of the raw bytes of the struct. It must stay in the namespace of NamedKey to be found.
std::ostream& operator<<(std::ostream& out, const NamedKey& k) {
  return out << k.name;
}

// HID usages of the letters follow one another from A, so 'c' gives hid::kA + 2. Only lower case
// letters fit.
constexpr int usageOf(char letter) {
  return hid::kA + (letter - 'a');
}
// The 0 says that the press brings no character of its own, and the empty braces that no modifier
// is held.
HostKey plain(int usage) {
  return {usage, 0, {}};
}
// The letter is passed along as the character of the press, yet the cases expect character 0: with
// Alt held, only the scan code may tell the key.
HostKey withAlt(char letter) {
  return {usageOf(letter), static_cast<char32_t>(letter), {.alt = true}};
}

class NamedKeys : public testing::TestWithParam<NamedKey> {};

TEST_P(NamedKeys, AreWhatTheKeyboardQueues) {
  const NamedKey& k = GetParam();
  // A new translator for each case, so that nothing from an earlier press can affect the result.
  KeyTranslator translator;
  const std::optional<KeyStroke> got = translator.keyDown(k.press);
  // This has to be an ASSERT, since got is dereferenced right after it.
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->character, k.character);
  // Tab is the one case below written with scan 0.
  if (k.scan != 0) {
    EXPECT_EQ(got->scanCode, k.scan);
  }
}

// A space arrives as text, with the scan code of its key.
TEST(NamedKeysAsText, SpaceCarriesItsScanCode) {
  KeyTranslator translator;
  // The key press alone must queue nothing. If it did, the text that follows would enter the space
  // a second time.
  ASSERT_TRUE(translator.keyDown({hid::kSpace, U' ', {}}) == std::nullopt);
  const std::vector<KeyStroke> got = translator.text(" ");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].character, ' ');
  EXPECT_EQ(got[0].scanCode, kScanSpace);
}

// Keys without a constant of their own are counted from a neighbour, as HID usages run on:
// hid::kF1 + 3 is F4, hid::k1 + 1 is the 2. Tab appears twice: plain it gives a character, with
// Shift it gives character 0 and a scan code.
INSTANTIATE_TEST_SUITE_P(
    PlainAndExtended, NamedKeys,
    testing::Values(
        NamedKey{"Backspace", plain(hid::kBackspace), kKeyBackspace, kScanBackspace},
        NamedKey{"Tab", plain(hid::kTab), kKeyTab, 0},
        NamedKey{"Enter", plain(hid::kEnter), kKeyEnter, kScanEnter},
        NamedKey{"Escape", plain(hid::kEscape), kKeyEscape, kScanEscape},
        NamedKey{"ShiftTab", {hid::kTab, 0, {.shift = true}}, 0, kScanShiftTab},
        NamedKey{"F1", plain(hid::kF1), 0, kScanF1}, NamedKey{"Home", plain(hid::kHome), 0, kScanHome},
        NamedKey{"Up", plain(hid::kUp), 0, kScanUp}, NamedKey{"PgUp", plain(hid::kPageUp), 0, kScanPgUp},
        NamedKey{"Left", plain(hid::kLeft), 0, kScanLeft},
        NamedKey{"Right", plain(hid::kRight), 0, kScanRight}, NamedKey{"End", plain(hid::kEnd), 0, kScanEnd},
        NamedKey{"Down", plain(hid::kDown), 0, kScanDown},
        NamedKey{"PgDn", plain(hid::kPageDown), 0, kScanPgDn},
        NamedKey{"Ins", plain(hid::kInsert), 0, kScanIns}, NamedKey{"Del", plain(hid::kDelete), 0, kScanDel},
        NamedKey{"AltF4", {hid::kF1 + 3, 0, {.alt = true}}, 0, kScanAltF4},
        NamedKey{"CtrlLeft", {hid::kLeft, 0, {.ctrl = true}}, 0, kScanCtrlLeft},
        NamedKey{"CtrlRight", {hid::kRight, 0, {.ctrl = true}}, 0, kScanCtrlRight},
        NamedKey{"CtrlHome", {hid::kHome, 0, {.ctrl = true}}, 0, kScanCtrlHome},
        NamedKey{"CtrlEnd", {hid::kEnd, 0, {.ctrl = true}}, 0, kScanCtrlEnd},
        NamedKey{"CtrlPgUp", {hid::kPageUp, 0, {.ctrl = true}}, 0, kScanCtrlPgUp},
        NamedKey{"CtrlPgDn", {hid::kPageDown, 0, {.ctrl = true}}, 0, kScanCtrlPgDn},
        NamedKey{"Alt1", {hid::k1, '1', {.alt = true}}, 0, kScanAlt1},
        NamedKey{"Alt2", {hid::k1 + 1, '2', {.alt = true}}, 0, kScanAlt2}),
    [](const testing::TestParamInfo<NamedKey>& info) { return std::string(info.param.name); });

// The list runs from A to Z without G, J, Q and W. A letter added here needs its own scan code
// constant, since scan codes follow the rows of the keyboard and not the alphabet, and cannot be
// counted on from A as the usages are.
INSTANTIATE_TEST_SUITE_P(
    AltLetters, NamedKeys,
    testing::Values(
        NamedKey{"AltA", withAlt('a'), 0, kScanAltA}, NamedKey{"AltB", withAlt('b'), 0, kScanAltB},
        NamedKey{"AltC", withAlt('c'), 0, kScanAltC}, NamedKey{"AltD", withAlt('d'), 0, kScanAltD},
        NamedKey{"AltE", withAlt('e'), 0, kScanAltE}, NamedKey{"AltF", withAlt('f'), 0, kScanAltF},
        NamedKey{"AltH", withAlt('h'), 0, kScanAltH}, NamedKey{"AltI", withAlt('i'), 0, kScanAltI},
        NamedKey{"AltK", withAlt('k'), 0, kScanAltK}, NamedKey{"AltL", withAlt('l'), 0, kScanAltL},
        NamedKey{"AltM", withAlt('m'), 0, kScanAltM}, NamedKey{"AltN", withAlt('n'), 0, kScanAltN},
        NamedKey{"AltO", withAlt('o'), 0, kScanAltO}, NamedKey{"AltP", withAlt('p'), 0, kScanAltP},
        NamedKey{"AltR", withAlt('r'), 0, kScanAltR}, NamedKey{"AltS", withAlt('s'), 0, kScanAltS},
        NamedKey{"AltT", withAlt('t'), 0, kScanAltT}, NamedKey{"AltU", withAlt('u'), 0, kScanAltU},
        NamedKey{"AltV", withAlt('v'), 0, kScanAltV}, NamedKey{"AltX", withAlt('x'), 0, kScanAltX},
        NamedKey{"AltY", withAlt('y'), 0, kScanAltY}, NamedKey{"AltZ", withAlt('z'), 0, kScanAltZ}),
    [](const testing::TestParamInfo<NamedKey>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace spw
