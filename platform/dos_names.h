// DOS names as pure functions: what an 8.3 name is, how a typed name is put
// into DOS form, the short names given to host entries that have none, and
// how a search mask matches. All texts here are code page 437.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spw {

// A DOS path taken apart: "C:\BILDER\ALT" has drive 'C', is absolute and
// has the parts BILDER and ALT. No drive gives drive 0; empty parts (a
// final backslash, two in a row) are dropped; the parts are as typed.
struct DosPath {
  char drive = 0;
  bool absolute = false;
  std::vector<std::string> parts;
};
DosPath parseDosPath(std::string_view text);

// A letter upper-cased the DOS way: a..z and the code page 437 umlauts
// (ä ö ü é ...) that have a capital; every other byte as it is.
char upperDos(char c);
std::string upperDos(std::string_view text);

// True for a name valid as 8.3 in code page 437: 1..8 characters, then
// optionally a point and 1..3 characters; none of them a blank, a control
// character or one of " * + , / : ; < = > ? [ \ ] |, at most one point, and
// not "." or "..". Case does not matter.
bool isValidDosName(std::string_view name);

// True for a name with the form of an 8.3 name, as isValidDosName says but
// with "*" and "?" counting as name characters: what the file dialog takes
// as a name for a new file (a wildcard meets its error where the file is
// created).
bool hasDosNameForm(std::string_view name);

// A typed name in DOS form: upper case, trailing blanks removed; nullopt
// when that is not a valid 8.3 name (wildcards, a base of 9 or more, ...).
std::optional<std::string> dosFormOfTypedName(std::string_view typed);

// The DOS names of the entries of one directory, given their host names
// (UTF-8, in any order): one name per entry, at the same index, unique in
// the directory without regard to case. A host name that is a valid 8.3
// name in code page 437 keeps it, upper-cased (the first such entry in byte
// order of host names, when two differ only in case). Every other entry
// gets an alias BASE~N.EXT (up to 6 valid characters of the name, the
// lowest N free, up to 3 of the last extension), assigned after the real
// 8.3 names in byte order of the host names, so the same directory always
// gives the same aliases. Hidden names (beginning with ".") get no name,
// "", and so does an entry for which no alias is left.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames);
// The same for a directory read again: `aliases` holds the aliases given at
// the last reading (host name -> alias), and an entry still there keeps its
// alias, so that a name once shown goes on meaning that entry while others
// come and go; the new entries are named around them. On return it holds
// the aliases of this reading.
std::vector<std::string> assignDosNames(const std::vector<std::string>& hostNames,
                                        std::map<std::string, std::string>& aliases);

// Whether an 8.3 name matches a DOS mask the DOS way: both parts padded
// with blanks, "*" fills the rest of its part with "?", "?" matches any
// character or the padding; case does not matter. "*" alone is "*.*".
bool matchesDosMask(std::string_view dosName, std::string_view mask);

}  // namespace spw
