/*
 * Lists one host directory as pairs of host name and DOS name, and finds an entry in such a list.
 * readHostDirectory gathers names and kinds in two parallel vectors, has assignDosNames name them
 * all at once, and joins the three by index. Filtering comes before naming, so a skipped entry
 * takes no short name. The list is filled last, so a failed reading leaves it empty.
 */
#include "platform/dos_host_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/dos_drives.h"
#include "platform/dos_names.h"

namespace spw {

int readHostDirectory(const std::string& path, std::vector<HostEntry>& entries, GivenAliases* given) {
  entries.clear();
  // Its entries are no use when it cannot be entered too.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(
      access(path.c_str(), R_OK | X_OK) == 0 ? opendir(path.c_str()) : nullptr, closedir);
  if (!dir) {
    // A missing directory is a path fault to DOS, not a missing file.
    int fault = dosFaultOfErrno(errno, dosfault::kReadFault);
    return fault == dosfault::kFileNotFound ? dosfault::kPathNotFound : fault;
  }
  std::vector<std::string> names;
  std::vector<bool> directories;
  for (;;) {
    // readdir returns null both at the end and on an error; a cleared errno lets the check after
    // the loop tell them apart.
    errno = 0;
    dirent* entry = readdir(dir.get());
    if (!entry) break;
    if (entry->d_name[0] == '.') continue;
    bool isDirectory = entry->d_type == DT_DIR;
    // File systems that report no type (DT_UNKNOWN) also come through here.
    if (entry->d_type != DT_REG && entry->d_type != DT_DIR) {
      // Links are followed; what they lead to (or nothing) decides.
      struct stat info {};
      if (fstatat(dirfd(dir.get()), entry->d_name, &info, 0) != 0) continue;
      if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) continue;
      isDirectory = S_ISDIR(info.st_mode);
    }
    names.emplace_back(entry->d_name);
    directories.push_back(isDirectory);
  }
  if (errno != 0) return dosFaultOfErrno(errno, dosfault::kReadFault);
  std::vector<std::string> dosNames;
  if (given) {
    std::map<std::string, std::string>& aliases = (*given)[path];
    dosNames = assignDosNames(names, aliases);
    // The lookup by path created a map for this directory; an empty one is not kept.
    if (aliases.empty()) given->erase(path);
  } else {
    dosNames = assignDosNames(names);
  }
  entries.reserve(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    if (!dosNames[i].empty())
      entries.push_back({std::move(names[i]), std::move(dosNames[i]), directories[i]});
  return 0;
}

// The result points into the given vector and holds only as long as that is unchanged.
const HostEntry* findDosEntry(const std::vector<HostEntry>& entries, std::string_view dosName) {
  std::string wanted = upperDos(dosName);
  for (const HostEntry& entry : entries)
    if (entry.dos == wanted) return &entry;
  return nullptr;
}

bool isHostDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace spw
