/*
 * Turns the text of a test script into a list of commands, one line at a time. The first word of a
 * line picks a branch, which checks the arguments, fills a ScriptCommand and appends it; click and
 * type append several. Key names are resolved by keyNamed, which the key, type and interrupt lines
 * share, while atbyte runs the parser again on the rest of its line. Parsing stops at the first
 * bad line with a message that quotes it.
 */
#include "tools/spwdrive/script.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <sstream>

#include "platform/codepage437.h"

namespace spw {

namespace {

// BIOS scan codes of the letter keys, A to Z.
constexpr uint8_t letterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Pairs a script name with a KeyStroke, whose first value is the character and whose second is the
// scan code. Keys without a character, such as the arrows, have 0 as the first and are told apart
// by the scan code.
struct NamedKey {
  std::string_view name;
  KeyStroke key;
};

constexpr NamedKey namedKeys[] = {
    {"Esc", {27, 0x01}},      {"Enter", {13, 0x1C}},  {"Tab", {9, 0x0F}},   {"ShiftTab", {0, 0x0F}},
    {"Backspace", {8, 0x0E}}, {"Space", {' ', 0x39}}, {"Up", {0, 0x48}},    {"Down", {0, 0x50}},
    {"Left", {0, 0x4B}},      {"Right", {0, 0x4D}},   {"Home", {0, 0x47}},  {"End", {0, 0x4F}},
    {"PgUp", {0, 0x49}},      {"PgDn", {0, 0x51}},    {"Ins", {0, 0x52}},   {"Del", {0, 0x53}},
    {"F1", {0, 0x3B}},        {"F11", {0, 0x85}},     {"F12", {0, 0x86}},   {"CtrlLeft", {0, 0x73}},
    {"CtrlRight", {0, 0x74}}, {"Alt-1", {0, 0x78}},   {"Alt-2", {0, 0x79}}, {"Alt-F4", {0, 0x6B}},
};

struct NamedError {
  std::string_view name;
  int number;
};
// The numbers come from the platform's own errno macros, so scripts can use names where the values
// differ between systems.
constexpr NamedError namedErrors[] = {
    {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT},   {"EFBIG", EFBIG},   {"EROFS", EROFS},   {"ENXIO", ENXIO},
    {"ENODEV", ENODEV}, {"EBUSY", EBUSY},     {"EIO", EIO},       {"EACCES", EACCES}, {"EPERM", EPERM},
    {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}, {"EAGAIN", EAGAIN}, {"EINVAL", EINVAL},
};

template <typename Number>
bool parseInt(std::string_view text, Number& out) {
  // The whole text has to be a number: "12x" stops early and fails, as do an empty text, a leading
  // plus sign and a value too large for the type. The output may already be changed when the
  // result is false, as with "12x".
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// "fs ..." lines: what a test makes the DOS drives do.
bool parseFs(const std::vector<std::string>& w, ScriptCommand& c) {
  c.kind = ScriptCommand::Kind::Fs;
  // Every form needs at least an operation and one argument, and the code below reads w[2] without
  // asking again.
  if (w.size() < 3) return false;
  c.file = w[1];
  if (c.file == "ioerror") {
    // For ioerror the drive field holds the direction, 'r' or 'w', instead of a drive letter; 0
    // marks a word that is neither.
    c.drive = w[2] == "read" ? 'r' : w[2] == "write" ? 'w' : 0;
    return w.size() == 3 && c.drive != 0;
  }
  if (c.file == "remove") {
    c.path = w[2];
    return w.size() == 3;
  }
  bool letter = w[2].size() == 1 && std::isalpha(static_cast<unsigned char>(w[2][0]));
  // Lower case letters are accepted and stored as capitals, so "fs free c 1000" gives drive 'C'
  // and 1000 bytes.
  c.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(w[2][0])));
  if (c.file == "notready" || c.file == "ready" || c.file == "readonly") return letter && w.size() == 3;
  if (c.file == "free" || c.file == "full") return letter && w.size() == 4 && parseInt(w[3], c.bytes);
  return false;
}

bool parseError(std::string_view text, int& out) {
  for (const NamedError& e : namedErrors)
    if (e.name == text) {
      out = e.number;
      return true;
    }
  // Text that is not in the table may still be a plain error number, but zero and negatives are
  // refused.
  return parseInt(text, out) && out > 0;
}

}  // namespace

// Looks in the table first, then tries Alt with a capital letter, and last takes the name as a
// single character of code page 437. "Alt-B" gives character 0 with scan code 0x30, the second
// entry of letterScan; "Alt-b" matches nothing.
std::optional<KeyStroke> keyNamed(std::string_view name) {
  for (const NamedKey& k : namedKeys)
    if (k.name == name) return k.key;
  if (name.size() == 5 && name.substr(0, 4) == "Alt-" && name[4] >= 'A' && name[4] <= 'Z')
    return KeyStroke{0, letterScan[name[4] - 'A']};
  std::string cp437 = utf8ToCp437(name);
  // A "?" from the conversion counts only if the name was "?" itself; otherwise another character
  // would pass for a question mark.
  if (cp437.size() != 1 || (cp437 == "?" && name != "?")) return std::nullopt;
  auto c = static_cast<uint8_t>(cp437[0]);
  // Characters without a rule below keep scan code 0. Capital and small letters share one code,
  // and '3' becomes 0x02 + 2 = 0x04. Zero needs its own line because its key comes after 9.
  uint8_t scan = 0;
  if (c >= 'a' && c <= 'z') scan = letterScan[c - 'a'];
  if (c >= 'A' && c <= 'Z') scan = letterScan[c - 'A'];
  if (c >= '1' && c <= '9') scan = static_cast<uint8_t>(0x02 + c - '1');
  if (c == '0') scan = 0x0B;
  if (c == ' ') scan = 0x39;
  return KeyStroke{c, scan};
}

// Commands are appended to what the list already holds, and those from lines before a bad one stay
// in it when the result is false.
bool parseScript(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error) {
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and comments are counted too, so the number in a message matches the script as
    // an editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::vector<std::string> w = words(line);
    const std::string& verb = w[0];
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    };
    // A fresh command for each line keeps arguments of an earlier line from leaking in. The key
    // and type branches leave its kind at the default.
    ScriptCommand c;
    c.line = number;
    if (verb == "key") {
      std::optional<KeyStroke> key = w.size() == 2 ? keyNamed(w[1]) : std::nullopt;
      if (!key) return fail("unknown key");
      c.key = *key;
      commands.push_back(c);
    } else if (verb == "type") {
      // The text is cut from the raw line, not from the split words, so that inner and trailing
      // spaces are typed as well. Just one separating space is removed: two spaces after the verb
      // type one.
      std::string rest = line.substr(line.find("type") + 4);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      std::string cp437 = utf8ToCp437(rest);
      if (cp437.empty()) return fail("nothing to type");
      for (char ch : cp437) {
        std::optional<KeyStroke> key = keyNamed(cp437ToUtf8(std::string(1, ch)));
        // A character that keyNamed does not resolve is still sent, with scan code 0.
        c.key = key ? *key : KeyStroke{static_cast<uint8_t>(ch), 0};
        commands.push_back(c);
      }
    } else if (verb == "mouse" || verb == "click") {
      bool click = verb == "click";
      bool right = click && w.size() == 4 && w[3] == "right";
      if ((w.size() != 3 && !right) || !parseInt(w[1], c.x) || !parseInt(w[2], c.y))
        return fail(click ? "expected click X Y [right]" : "expected mouse X Y");
      c.kind = ScriptCommand::Kind::Mouse;
      commands.push_back(c);
      // A click becomes three commands, move, press and release, which all carry the same
      // position.
      if (click) {
        c.kind = ScriptCommand::Kind::Press;
        c.buttons = right ? 2 : 1;
        commands.push_back(c);
        c.kind = ScriptCommand::Kind::Release;
        commands.push_back(c);
      }
    } else if (verb == "press") {
      if (w.size() != 2 || (w[1] != "left" && w[1] != "right" && w[1] != "both"))
        return fail("expected press left|right|both");
      c.kind = ScriptCommand::Kind::Press;
      // The buttons are bits, left 1 and right 2, so both is 3.
      c.buttons = w[1] == "left" ? 1 : w[1] == "right" ? 2 : 3;
      commands.push_back(c);
    } else if (verb == "release") {
      if (w.size() != 1) return fail("release takes nothing");
      c.kind = ScriptCommand::Kind::Release;
      commands.push_back(c);
    } else if (verb == "wheel") {
      int steps = 1;
      if (w.size() < 2 || w.size() > 3 || (w[1] != "up" && w[1] != "down") ||
          (w.size() == 3 && (!parseInt(w[2], steps) || steps < 1 || steps > 1000)))
        return fail("expected wheel up|down [N]");
      c.kind = ScriptCommand::Kind::Wheel;
      // The sign carries the direction: "wheel down 3" is stored as -3, and without a count the
      // step is 1.
      c.value = w[1] == "up" ? steps : -steps;
      commands.push_back(c);
    } else if (verb == "wait") {
      if (w.size() != 2 || !parseInt(w[1], c.value) || c.value < 0) return fail("expected wait MS");
      c.kind = ScriptCommand::Kind::Wait;
      commands.push_back(c);
    } else if (verb == "interrupt") {
      std::optional<KeyStroke> key = w.size() == 3 ? keyNamed(w[2]) : std::nullopt;
      if (!key || !parseInt(w[1], c.value) || c.value < 0) return fail("expected interrupt ROW KEY");
      c.kind = ScriptCommand::Kind::Interrupt;
      c.key = *key;
      commands.push_back(c);
    } else if (verb == "lpt") {
      int status = 0;
      // The number is hexadecimal without a prefix: "DF" gives 223, while "0xDF" stops at the x
      // and is refused. With a wrong word count the error code is set by hand, so the test below
      // ends before it touches w[1].
      auto [end, ec] = w.size() == 2 ? std::from_chars(w[1].data(), w[1].data() + w[1].size(), status, 16)
                                     : std::from_chars_result{nullptr, std::errc::invalid_argument};
      if (ec != std::errc() || end != w[1].data() + w[1].size() || status < 0 || status > 255)
        return fail("expected lpt HEX");
      c.kind = ScriptCommand::Kind::Lpt;
      c.value = status;
      commands.push_back(c);
    } else if (verb == "writefail") {
      c.count = 1;
      if ((w.size() != 2 && w.size() != 3) || !parseError(w[1], c.value) ||
          (w.size() == 3 && (!parseInt(w[2], c.count) || c.count < 1)))
        return fail("expected writefail ERRNO [COUNT]");
      c.kind = ScriptCommand::Kind::WriteFail;
      commands.push_back(c);
    } else if (verb == "atbyte") {
      if (w.size() < 3 || !parseInt(w[1], c.value) || c.value < 0)
        return fail("expected atbyte N key|lpt|writefail|shot ...");
      // The search starts behind the number, and the rest is taken from the raw line. For "atbyte
      // 500 key Esc" it is "key Esc", which ends up in then while value holds 500.
      const std::string rest = line.substr(line.find(w[2], line.find(w[1]) + w[1].size()));
      std::vector<ScriptCommand> inner;
      std::string innerError;
      // Allowing just these verbs rules out an atbyte inside an atbyte, and each of them yields a
      // single command.
      if (w[2] != "key" && w[2] != "lpt" && w[2] != "writefail" && w[2] != "shot")
        return fail("atbyte takes key, lpt, writefail or shot");
      if (!parseScript(rest, inner, innerError) || inner.size() != 1) return fail("atbyte: " + innerError);
      c.kind = ScriptCommand::Kind::AtByte;
      c.then = inner;
      commands.push_back(c);
    } else if (verb == "shot" || verb == "dump") {
      if (w.size() != 2) return fail("expected " + verb + " FILE");
      c.kind = verb == "shot" ? ScriptCommand::Kind::Shot : ScriptCommand::Kind::Dump;
      c.file = w[1];
      commands.push_back(c);
    } else if (verb == "fs") {
      if (!parseFs(w, c))
        return fail(
            "expected fs notready|ready|readonly X, fs free|full X BYTES, fs ioerror read|write or fs "
            "remove PATH");
      commands.push_back(c);
    } else {
      return fail("unknown command");
    }
  }
  return true;
}

}  // namespace spw
