// Any bytes as what a user types and what a directory or the mount table
// holds: the DOS path and name rules must keep their promises for all of it.
// The lines of the input are host names of one directory (in the order given
// and reversed), typed names and masks; the whole input is also a path and a
// mountinfo text.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage437.h"
#include "platform/dos_mounts.h"
#include "platform/dos_names.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using namespace spw;
using fuzz::require;

// Holds the DOS path, name, mask and mount functions to rules that must be true for any bytes, so
// no expected results are stored. The entry point gives the whole input to the path and mount
// checks, then cuts it into lines. Each line is tried as a typed name and as a path, neighbouring
// lines as name and mask, and the distinct lines together as one directory. The checks share no
// state, and each reports a broken rule through require.
void path(std::string_view text) {
  DosPath path = parseDosPath(text);
  require(path.drive == 0 || (path.drive >= 'A' && path.drive <= 'Z'), "drive is no letter");
  for (const std::string& part : path.parts)
    require(!part.empty() && part.find('\\') == std::string::npos, "part empty or with a backslash");
}

void typed(std::string_view text) {
  std::optional<std::string> form = dosFormOfTypedName(text);
  // An empty optional never equals a string, so this also fails when a valid name gets no DOS form
  // at all.
  if (isValidDosName(text)) require(form == upperDos(text), "a valid name not upper-cased as it is");
  if (!form) return;
  require(isValidDosName(*form) && upperDos(*form) == *form, "DOS form not valid or not upper case");
  require(matchesDosMask(*form, *form) && matchesDosMask(*form, "*") && matchesDosMask(*form, "*.*"),
          "a name does not match itself or every mask");
}

void directory(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names = assignDosNames(hostNames);
  require(names.size() == hostNames.size(), "not one name per entry");
  std::set<std::string> seen;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& host = hostNames[i];
    // Names that are empty or begin with a dot must stay hidden. Another name may come back empty
    // too and is then skipped.
    if (host.empty() || host[0] == '.' || names[i].empty()) {
      require(names[i].empty(), "a hidden name got a DOS name");
      continue;
    }
    require(isValidDosName(names[i]) && upperDos(names[i]) == names[i], "DOS name not valid 8.3");
    require(seen.insert(names[i]).second, "two entries of one DOS name");
    std::string cp437 = utf8ToCp437(host);
    // Only a name that survives the trip through code page 437 can be expected to stay.
    // "readme.txt" becomes README.TXT, but beside "README.TXT" one of the two needs an alias with
    // a tilde.
    if (cp437ToUtf8(cp437) == host && isValidDosName(cp437))
      require(names[i] == upperDos(cp437) || names[i].find('~') != std::string::npos,
              "an 8.3 name neither kept nor aliased");
  }
  std::vector<std::string> reversed(hostNames.rbegin(), hostNames.rend());
  std::vector<std::string> again = assignDosNames(reversed);
  // Turned back so that entry i again belongs to hostNames[i] before the comparison.
  std::reverse(again.begin(), again.end());
  require(again == names, "names depend on the order of the directory");
}

void mounts(std::string_view text) {
  std::vector<std::string> points = driveMountPoints(text, "anna");
  // Sorted with no equal neighbours means that no mount point occurs twice.
  require(std::is_sorted(points.begin(), points.end()) &&
              std::adjacent_find(points.begin(), points.end()) == points.end(),
          "mount points not sorted once each");
  for (const std::string& point : points)
    require(point.rfind("/media", 0) == 0 || point.rfind("/mnt", 0) == 0 ||
                point.rfind("/run/media/anna", 0) == 0,
            "a mount point outside the drive places");
  std::map<char, std::string> first = letterMountPoints({}, points);
  std::vector<std::string> later(points.rbegin(), points.rend());
  // The second call gets the earlier letters and the same points in reverse order, so a letter
  // given out by position alone would move.
  std::map<char, std::string> second = letterMountPoints(first, later);
  // A lost letter fails as well, since at throws for a missing key. Every letter of first is
  // therefore in second, and the range check below covers both.
  for (const auto& [letter, point] : first) require(second.at(letter) == point, "a letter moved");
  for (const auto& [letter, point] : second) require(letter >= 'E' && letter <= 'Z', "a letter outside E..Z");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  path(text);
  mounts(text);
  std::vector<std::string> lines;
  // The "<=" yields an empty line for empty input and after a final newline. "A\nB" gives A from 0
  // to 1 and B from 2 to 3; start is then 4 and the loop ends.
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& line : lines) {
    typed(line);
    path(line);
  }
  // The two calls differ only when the second line of a pair is a lone "*". Writing i + 1 on the
  // left avoids a subtraction from an unsigned size.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    require(matchesDosMask(lines[i], lines[i + 1] == "*" ? "*.*" : lines[i + 1]) ==
                matchesDosMask(lines[i], lines[i + 1]),
            "\"*\" is not \"*.*\"");
  // A directory holds each name once.
  std::set<std::string> unique(lines.begin(), lines.end());
  directory(std::vector<std::string>(unique.begin(), unique.end()));
  return 0;
}
