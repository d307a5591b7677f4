// Searching a directory by mask, as the file and directory lists do.
#include <unistd.h>

#include <algorithm>

#include "platform/dos_drives.h"
#include "platform/dos_host_dir.h"
#include "platform/dos_names.h"

namespace spw {

using namespace dosfault;

int DosDrives::search(std::string_view pattern, bool withDirectories, std::vector<DosEntry>& found) {
  found.clear();
  size_t cut = pattern.rfind('\\');
  if (cut == std::string_view::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  std::string_view directory = cut == std::string_view::npos ? "" : pattern.substr(0, cut + 1);
  std::string_view mask = cut == std::string_view::npos ? pattern : pattern.substr(cut + 1);
  if (mask.empty() || mask.find(':') != std::string_view::npos) return kPathNotFound;

  char letter = 0;
  Place place;
  if (int fault = locate(directory, letter, place)) return fault;
  const std::string host = hostPath(letter, place);
  std::vector<HostEntry> entries;
  if (int fault = readHostDirectory(host, entries)) return fault;

  const bool protectedDrive = faults_.readOnly.count(letter) > 0;
  auto readOnly = [&](const std::string& path) { return protectedDrive || access(path.c_str(), W_OK) != 0; };
  const std::string prefix = host.back() == '/' ? host : host + "/";
  for (const HostEntry& entry : entries)
    if ((withDirectories || !entry.directory) && matchesDosMask(entry.dos, mask))
      found.push_back({entry.dos, entry.directory, readOnly(prefix + entry.host)});
  if (withDirectories && !place.dos.empty()) {
    Place parent = place;
    parent.dos.pop_back();
    parent.host.pop_back();
    if (matchesDosMask(".", mask)) found.push_back({".", true, readOnly(host)});
    if (matchesDosMask("..", mask)) found.push_back({"..", true, readOnly(hostPath(letter, parent))});
  }

  auto byName = [](const DosEntry& a, const DosEntry& b) { return a.name < b.name; };
  if (found.size() <= kMaxListEntries) {
    std::sort(found.begin(), found.end(), byName);
    return kNoMoreFiles;
  }
  std::partial_sort(found.begin(), found.begin() + kMaxListEntries, found.end(), byName);
  found.resize(kMaxListEntries);
  return kOutOfMemory;
}

}  // namespace spw
