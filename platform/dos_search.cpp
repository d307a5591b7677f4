// Searching a directory by mask, as the file and directory lists do.
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "platform/dos_drives.h"
#include "platform/dos_host_dir.h"
#include "platform/dos_names.h"

namespace spw {

using namespace dosfault;

namespace {

// Both sorts and the final merge must use this same order, or the merged list would not be sorted.
bool byName(const DosEntry& a, const DosEntry& b) {
  return a.name < b.name;
}

// Sorts the entries of one kind and keeps the first that the 16-bit count
// holds; false when some had to go.
bool sortAndCap(std::vector<DosEntry>& entries) {
  if (entries.size() <= kMaxListEntries) {
    std::sort(entries.begin(), entries.end(), byName);
    return true;
  }
  // Puts the lowest names in front in order, so the cut drops the last names by order and not
  // those read last.
  std::partial_sort(entries.begin(), entries.begin() + kMaxListEntries, entries.end(), byName);
  entries.resize(kMaxListEntries);
  return false;
}

}  // namespace

int DosDrives::search(std::string_view pattern, bool withDirectories, std::vector<DosEntry>& found) {
  return searchEntries(pattern, true, withDirectories, found);
}

// Files are left out here, while search includes them and takes directories on request.
int DosDrives::searchDirectories(std::string_view pattern, std::vector<DosEntry>& found) {
  return searchEntries(pattern, false, true, found);
}

// A complete search ends with kNoMoreFiles, not 0. kOutOfMemory means that a list was cut, and
// found still holds the rest; after the earlier faults it is empty.
int DosDrives::searchEntries(std::string_view pattern, bool files, bool directories,
                             std::vector<DosEntry>& found) {
  found.clear();
  size_t cut = pattern.rfind('\\');
  // "C:*.TXT" has no backslash, so the cut falls on the colon: directory "C:", mask "*.TXT". In
  // "C:\ALT\*.TXT" the directory keeps its final backslash.
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string_view directory = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
  std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (mask.empty() || mask.find(':') != std::string_view::npos) return kPathNotFound;

  char letter = 0;
  Place place;
  // Sets the letter and place that the rest of the search works from.
  if (int fault = locate(directory, letter, place)) return fault;
  const std::string host = hostPath(letter, place);
  std::vector<HostEntry> entries;
  if (int fault = readDirectory(host, entries)) return fault;

  const bool protectedDrive = faults_.readOnly.count(letter) > 0;
  auto readOnly = [&](const std::string& path) { return protectedDrive || access(path.c_str(), W_OK) != 0; };
  // A host path that already ends in a slash, such as "/", must not get a second one.
  const std::string prefix = host.back() == '/' ? host : host + "/";
  // Each kind has its own list and its own count.
  std::vector<DosEntry> fileEntries, directoryEntries;
  for (const HostEntry& entry : entries)
    if ((entry.directory ? directories : files) && matchesDosMask(entry.dos, mask))
      (entry.directory ? directoryEntries : fileEntries)
          .push_back({entry.dos, entry.directory, readOnly(prefix + entry.host)});
  // The first level of a drive has no "." and "..". The DOS and host paths lose their last part
  // together, so that both name the same parent.
  if (directories && !place.dos.empty()) {
    Place parent = place;
    parent.dos.pop_back();
    parent.host.pop_back();
    if (matchesDosMask(".", mask)) directoryEntries.push_back({".", true, readOnly(host)});
    if (matchesDosMask("..", mask))
      directoryEntries.push_back({"..", true, readOnly(hostPath(letter, parent))});
  }

  // Both calls stand outside the final condition: with && there, a cut file list would leave the
  // directories unsorted for the merge.
  const bool allFiles = sortAndCap(fileEntries);
  const bool allDirectories = sortAndCap(directoryEntries);
  // merge writes into existing elements, so the room must be there first.
  found.resize(fileEntries.size() + directoryEntries.size());
  std::merge(std::make_move_iterator(fileEntries.begin()), std::make_move_iterator(fileEntries.end()),
             std::make_move_iterator(directoryEntries.begin()),
             std::make_move_iterator(directoryEntries.end()), found.begin(), byName);
  return allFiles && allDirectories ? kNoMoreFiles : kOutOfMemory;
}

}  // namespace spw
