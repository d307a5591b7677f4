/*
 * Converts between what users type, what the host stores and what DOS compares. Paths, typed names
 * and masks are taken apart directly, while assignDosNames names a whole directory together,
 * because uniqueness depends on all its entries. It works in three passes over one set of taken
 * names: kept aliases, then real 8.3 names, then new aliases. Upper-casing goes through upperDos
 * throughout, so comparisons elsewhere can be plain byte comparisons.
 */
#include "platform/dos_names.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_set>

#include "platform/codepage437.h"

namespace spw {

namespace {

// The cast matters where char is signed: accented letters from 0x80 up would be negative there and
// fail as control characters.
bool isDosNameCharacter(char ch) {
  auto c = static_cast<uint8_t>(ch);
  if (c <= ' ' || c == 0x7F) return false;
  for (char bad : std::string_view("\"*+,./:;<=>?[\\]|"))
    if (ch == bad) return false;
  return true;
}

bool allDosNameCharacters(std::string_view part) {
  return std::all_of(part.begin(), part.end(), isDosNameCharacter);
}

// The code page 437 form of a host name, when it has one that converts back
// to exactly the same bytes.
std::optional<std::string> cp437Form(std::string_view hostName) {
  // A name that loses anything in the conversion comes back different and has to take an alias.
  std::string cp437 = utf8ToCp437(hostName);
  if (cp437ToUtf8(cp437) != hostName) return std::nullopt;
  return cp437;
}

// The valid characters of a text, upper-cased, at most `limit` of them.
std::string aliasPart(std::string_view cp437, size_t limit) {
  // The limit counts the characters kept, not those read, so dropped blanks and points cost no
  // room.
  std::string out;
  for (char c : cp437) {
    if (out.size() == limit) break;
    if (isDosNameCharacter(c)) out += upperDos(c);
  }
  return out;
}

// An 8.3 name as the 11 cells that DOS compares: base and extension padded
// with blanks. "." and ".." are bases of their own.
std::string cellsOfName(std::string_view name) {
  // "a.b" becomes A, seven blanks, B, two blanks. Without the exception, "." and ".." would split
  // at their first point and have an empty base.
  std::string_view base = name, ext;
  size_t point = name.find('.');
  if (name != "." && name != ".." && point != std::string_view::npos) {
    base = name.substr(0, point);
    ext = name.substr(point + 1);
  }
  std::string cells(11, ' ');
  for (size_t i = 0; i < base.size() && i < 8; ++i) cells[i] = upperDos(base[i]);
  for (size_t i = 0; i < ext.size() && i < 3; ++i) cells[8 + i] = upperDos(ext[i]);
  return cells;
}

// One part of a mask in its cells: "*" fills the rest with "?", characters
// beyond the part are ignored.
void fillMaskPart(std::string_view part, char* cells, size_t width) {
  // In a part 8 wide, "A*B" gives A and seven "?"; the B is never looked at.
  for (size_t i = 0; i < part.size() && i < width; ++i) {
    if (part[i] == '*') {
      std::fill(cells + i, cells + width, '?');
      return;
    }
    cells[i] = upperDos(part[i]);
  }
}

}  // namespace

DosPath parseDosPath(std::string_view text) {
  DosPath path;
  if (text.size() >= 2 && text[1] == ':' &&
      ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) {
    path.drive = upperDos(text[0]);
    text.remove_prefix(2);
  }
  // Tested after the drive is removed, so "C:\X" is absolute and "C:X" is relative on drive C.
  path.absolute = !text.empty() && text[0] == '\\';
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find('\\', start), text.size());
    if (end > start) path.parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return path;
}

char upperDos(char c) {
  // The labels are values above 0x7F, which a signed char could not equal without the cast.
  switch (static_cast<uint8_t>(c)) {
    case 0x81:
      return '\x9A';  // ü
    case 0x82:
      return '\x90';  // é
    case 0x84:
      return '\x8E';  // ä
    case 0x86:
      return '\x8F';  // å
    case 0x87:
      return '\x80';  // ç
    case 0x91:
      return '\x92';  // æ
    case 0x94:
      return '\x99';  // ö
    case 0xA4:
      return '\xA5';  // ñ
    default:
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

std::string upperDos(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperDos(c);
  return out;
}

// Splitting at the first point is enough to refuse a second one, since the extension may not
// contain a point. "." fails by its empty base, "NAME." by its empty extension.
bool isValidDosName(std::string_view name) {
  size_t point = name.find('.');
  std::string_view base = name.substr(0, point);
  if (base.empty() || base.size() > 8 || !allDosNameCharacters(base)) return false;
  if (point == std::string_view::npos) return true;
  std::string_view ext = name.substr(point + 1);
  return !ext.empty() && ext.size() <= 3 && allDosNameCharacters(ext);
}

bool hasDosNameForm(std::string_view name) {
  // Each wildcard becomes one ordinary letter, so "*.*" is checked as "A.A" and the length limits
  // still count it.
  std::string plain(name);
  std::replace_if(
      plain.begin(), plain.end(), [](char c) { return c == '*' || c == '?'; }, 'A');
  return isValidDosName(plain);
}

std::optional<std::string> dosFormOfTypedName(std::string_view typed) {
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (!isValidDosName(typed)) return std::nullopt;
  return upperDos(typed);
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames) {
  std::map<std::string, std::string> none;
  return assignDosNames(hostNames, none);
}

std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames,
                                        std::map<std::string, std::string>& aliases) {
  // Indexes are sorted instead of names, so that each result lands at the index of its host name.
  std::vector<size_t> order(hostNames.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return hostNames[a] < hostNames[b]; });

  std::vector<std::string> names(hostNames.size());
  std::unordered_set<std::string> taken;
  std::map<std::string, std::string> given;
  // Kept aliases claim their names first. A new file whose real name equals a kept alias therefore
  // gets an alias itself.
  if (!aliases.empty())
    for (size_t i : order)
      if (auto kept = aliases.find(hostNames[i]);
          kept != aliases.end() && taken.insert(kept->second).second) {
        names[i] = kept->second;
        given.insert(*kept);
      }
  std::vector<size_t> needAlias;
  for (size_t i : order) {
    const std::string& host = hostNames[i];
    if (host.empty() || host[0] == '.' || !names[i].empty()) continue;
    std::optional<std::string> cp437 = cp437Form(host);
    // The insert both tests and claims the name, so it must come last, after the name is known to
    // be valid. Of "README" and "readme" the first sorts lower and keeps README; the other becomes
    // README~1.
    if (cp437 && isValidDosName(*cp437) && taken.insert(upperDos(*cp437)).second)
      names[i] = upperDos(*cp437);
    else
      needAlias.push_back(i);
  }

  // The lowest free number of a base only grows, as names are only taken,
  // so each base continues where it stopped (a directory may hold
  // thousands of long names of one beginning).
  std::map<std::string, unsigned> nextNumber;
  for (size_t i : needAlias) {
    std::string cp437 = utf8ToCp437(hostNames[i]);
    // The last point starts the extension; earlier points are dropped as invalid characters. "Long
    // file name.text" gives LONGFI and TEX, so LONGFI~1.TEX.
    size_t point = cp437.rfind('.');
    std::string base = aliasPart(cp437.substr(0, point), 6);
    std::string ext = point == std::string::npos ? "" : aliasPart(cp437.substr(point + 1), 3);
    std::string suffix = ext.empty() ? "" : "." + ext;
    // A reference into the map: counting up in the loop also moves the start for the next entry
    // with this base and extension.
    unsigned& n = nextNumber.try_emplace(base + suffix, 1).first->second;
    for (;; ++n) {
      std::string number = "~" + std::to_string(n);
      // The tilde and eight digits no longer fit; the name stays empty.
      if (number.size() > 8) break;
      // The base shrinks as the number grows: LONGFI~9 is followed by LONGF~10.
      std::string alias = base.substr(0, std::min<size_t>(6, 8 - number.size())) + number + suffix;
      if (taken.insert(alias).second) {
        names[i] = alias;
        given.emplace(hostNames[i], alias);
        break;
      }
    }
  }
  // Entries that are gone, or now go by their real name, drop out of the map here.
  aliases = std::move(given);
  return names;
}

bool matchesDosMask(std::string_view dosName, std::string_view mask) {
  // Without this the extension cells would stay blank and "*" would match only names without an
  // extension.
  if (mask == "*") mask = "*.*";
  size_t point = mask.find('.');
  std::string pattern(11, ' ');
  fillMaskPart(mask.substr(0, point), pattern.data(), 8);
  if (point != std::string_view::npos) fillMaskPart(mask.substr(point + 1), pattern.data() + 8, 3);
  std::string cells = cellsOfName(dosName);
  // "?" also accepts a padding blank, so "A?.TXT" matches A.TXT.
  for (size_t i = 0; i < 11; ++i)
    if (pattern[i] != '?' && pattern[i] != cells[i]) return false;
  return true;
}

}  // namespace spw
