/*
 * Keeps a table from drive letters to host roots and resolves DOS paths by reading each directory
 * on the way and matching its entries' DOS names. start() fills the table, and until then no drive
 * from C: up is found. locate() builds a Place, the DOS and host names below a root, and enter()
 * then moves the process there and records it. hostPath() and currentPlace() use drives_.at(),
 * which throws for an unknown letter, so locate(), changeDrive() and currentDirectory() ask
 * driveFault() first.
 */
#include "platform/dos_drives.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/dos_host_dir.h"
#include "platform/dos_mounts.h"
#include "platform/dos_names.h"

namespace spw {

using namespace dosfault;

namespace {

char upperLetter(char letter) {
  return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::string userName() {
  if (const passwd* user = getpwuid(getuid())) return user->pw_name;
  const char* name = std::getenv("USER");
  return name ? name : "";
}

// HOME wins over the account database, and an empty HOME counts as unset. An empty result makes
// start() leave out D:.
std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid())) return user->pw_dir;
  return "";
}

std::string workingDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return "/";
  // getcwd() leaves a C string in a larger buffer. Without the cut the trailing zeros would belong
  // to the path and spoil the comparisons in namesBelow().
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::string readText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  // Copies to the end of the stream without asking for a size, because files under /proc report a
  // size of 0. A file that cannot be opened gives an empty text.
  text << in.rdbuf();
  return text.str();
}

// The host names of a path below a root ("/a/b" below "/a" is {"b"}), if
// it lies below it.
bool namesBelow(const std::string& root, const std::string& path, std::vector<std::string>& names) {
  // The root "/" becomes an empty prefix, so that adding "/" gives one slash and not two. That
  // slash also keeps "/ab" from counting as below "/a".
  std::string prefix = root == "/" ? "" : root;
  if (path != root && path.compare(0, prefix.size() + 1, prefix + "/") != 0) return false;
  names.clear();
  std::string_view rest = path == root ? "" : std::string_view(path).substr(prefix.size());
  for (size_t start = 0; start < rest.size();) {
    size_t end = std::min(rest.find('/', start), rest.size());
    if (end > start) names.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

}  // namespace

// Success and a full disk both give 0, so a caller must also look at the byte count or at errno
// itself, as createForWriting() does.
int dosFaultOfErrno(int error, int otherFault) {
  switch (error) {
    case 0:
    case ENOSPC:
    case EDQUOT:
      return 0;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
    case EBUSY:
      return kAccessDenied;
    case ENOMEM:
      return kOutOfMemory;
    case EROFS:
      return kWriteProtected;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
      return kNotReady;
    default:
      return otherFault;
  }
}

void DosDrives::addDrive(char letter, const std::string& path) {
  // Roots are stored without links because they are compared with the path from getcwd(), which
  // has none either. The result is allocated by realpath() and freed below.
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return;
  struct stat info {};
  if (stat(real, &info) == 0 && S_ISDIR(info.st_mode))
    drives_[letter] = Drive{real, static_cast<uint64_t>(info.st_dev), {}};
  std::free(real);
}

// The order matters: mapped drives come after C: and D: so that they can replace them, mapped_ is
// set before letterMounts() reads it, and the start directory comes last because it is sought
// among all the drives.
void DosDrives::start(const std::map<char, std::string>& mapped) {
  drives_.clear();
  faults_ = {};
  aliases_.clear();
  mapped_ = !mapped.empty();
  addDrive('C', "/");
  if (std::string home = homeDirectory(); !home.empty()) addDrive('D', home);
  for (const auto& [letter, directory] : mapped)
    if (upperLetter(letter) >= 'C' && upperLetter(letter) <= 'Z') addDrive(upperLetter(letter), directory);
  letterMounts();
  enterStartDirectory();
}

void DosDrives::refreshDrives() {
  letterMounts();
}

// Letters from E: up go in with the roots they already have, so that the new lettering takes them
// into account. C: and D: are not passed.
void DosDrives::letterMounts() {
  if (mapped_) return;
  std::vector<std::string> points = driveMountPoints(readText("/proc/self/mountinfo"), userName());
  std::map<char, std::string> lettered;
  for (const auto& [letter, drive] : drives_)
    if (letter >= 'E') lettered[letter] = drive.root;
  for (const auto& [letter, point] : letterMountPoints(lettered, points)) {
    struct stat info {};
    bool mounted = std::find(points.begin(), points.end(), point) != points.end();
    // A drive whose mount is gone is skipped and not erased. It keeps its old device number, by
    // which driveFault() can tell that the root now belongs to another file system.
    if (!mounted || stat(point.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
    // A path mounted again (a stick put back) is that drive again.
    Drive& drive = drives_[letter];
    // Only the root and device are renewed. The drive's current directory stays, and
    // currentPlace() shortens it later if it no longer exists.
    drive.root = point;
    drive.device = static_cast<uint64_t>(info.st_dev);
  }
}

void DosDrives::enterStartDirectory() {
  // Read before enterHostDirectory(), which may move the process to an ancestor.
  startHostDirectory_ = workingDirectory();
  enterHostDirectory(startHostDirectory_);
  startDirectory_ =
      dosPath(currentDrive_, drives_.count(currentDrive_) ? drives_[currentDrive_].current : Place{});
}

// The drive with the longest root holding the host directory, and in it the
// deepest directory that has a DOS name all the way and fits.
int DosDrives::enterHostDirectory(const std::string& host) {
  char best = 0;
  std::vector<std::string> names, bestNames;
  // With C: at "/" and D: at "/home/u", the directory "/home/u/x" goes to D: with the names {"x"}.
  // The comparison is strict, so of two drives with the same root the lower letter wins.
  for (const auto& [letter, drive] : drives_)
    if (namesBelow(drive.root, host, names) && (!best || drive.root.size() > drives_[best].root.size())) {
      best = letter;
      bestNames = names;
    }
  if (!best) return kPathNotFound;
  currentDrive_ = best;
  Place place;
  std::vector<HostEntry> entries;
  for (const std::string& name : bestNames) {
    // A directory that cannot be listed ends the walk but is no fault: the ancestor reached so far
    // becomes current and the result is still 0.
    if (readDirectory(hostPath(best, place), entries) != 0) break;
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [&](const HostEntry& e) { return e.host == name && e.directory; });
    if (entry == entries.end()) break;
    place.dos.push_back(entry->dos);
    place.host.push_back(entry->host);
    // The limit counts the drive too: "D:\" takes 3 of the 66 characters, which leaves 63 for the
    // names and the backslashes between them.
    if (dosPath(best, place).size() > kMaxDosDirectory) {
      place.dos.pop_back();
      place.host.pop_back();
      break;
    }
  }
  drives_[best].current = place;
  if (chdir(hostPath(best, place).c_str()) != 0) {
    // The process stays where it was; the next change of directory follows.
  }
  return 0;
}

int DosDrives::readDirectory(const std::string& host, std::vector<HostEntry>& entries) {
  return readHostDirectory(host, entries, &aliases_);
}

// Looks only at the table, so a drive whose medium was removed still exists here; driveFault()
// tells whether it can be used.
bool DosDrives::driveExists(char letter) const {
  letter = upperLetter(letter);
  return letter == 'A' || letter == 'B' || drives_.count(letter) > 0;
}

// Expects an upper-case letter, as the table's keys are; totalBytes(), freeBytes() and
// changeDrive() convert theirs first.
int DosDrives::driveFault(char letter) {
  if (letter == 'A' || letter == 'B') return kNotReady;
  auto found = drives_.find(letter);
  if (found == drives_.end()) return kInvalidDrive;
  if (faults_.notReady.count(letter)) return kNotReady;
  // A drive is its mount: a stick pulled out leaves another device (or no
  // directory) at the root.
  struct stat info {};
  if (stat(found->second.root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      static_cast<uint64_t>(info.st_dev) != found->second.device)
    return kNotReady;
  return 0;
}

int64_t DosDrives::totalBytes(char letter) {
  letter = letter ? upperLetter(letter) : currentDrive_;
  struct statvfs space {};
  if (driveFault(letter) != 0 || statvfs(drives_[letter].root.c_str(), &space) != 0) return -1;
  // statvfs() counts blocks in units of f_frsize, so f_bsize would give a wrong size where the two
  // differ.
  return static_cast<int64_t>(space.f_blocks) * static_cast<int64_t>(space.f_frsize);
}

int32_t DosDrives::freeBytes(char letter) {
  letter = letter ? upperLetter(letter) : currentDrive_;
  if (driveFault(letter) != 0) return -1;
  int64_t bytes = 0;
  if (auto given = faults_.free.find(letter); given != faults_.free.end()) {
    bytes = given->second;
  } else {
    struct statvfs space {};
    if (statvfs(drives_[letter].root.c_str(), &space) != 0) return -1;
    // f_bavail leaves out the blocks reserved for the superuser, which f_bfree would include.
    bytes = static_cast<int64_t>(space.f_bavail) * static_cast<int64_t>(space.f_frsize);
  }
  // 5 GiB free is reported as 2147483647, where a plain cast would wrap. A negative figure set by
  // a test becomes -1, the answer for a drive that is not ready.
  return static_cast<int32_t>(std::clamp<int64_t>(bytes, -1, INT32_MAX));
}

std::string DosDrives::hostPath(char letter, const Place& place) const {
  std::string path = drives_.at(letter).root;
  // Only the root "/" already ends in a slash: {"a", "b"} gives "/a/b" below "/" and "/m/a/b"
  // below "/m".
  for (const std::string& name : place.host) path += (path.back() == '/' ? "" : "/") + name;
  return path;
}

std::string DosDrives::dosPath(char letter, const Place& place) const {
  std::string path = {letter, ':', '\\'};
  for (size_t i = 0; i < place.dos.size(); ++i) path += (i ? "\\" : "") + place.dos[i];
  return path;
}

// Drops names from the end, DOS and host together so that the lists stay the same length, until
// the directory exists. The root itself is not checked; that is driveFault()'s part.
const DosDrives::Place& DosDrives::currentPlace(char letter) {
  Place& place = drives_.at(letter).current;
  bool changed = false;
  while (!place.host.empty() && !isHostDirectory(hostPath(letter, place))) {
    place.dos.pop_back();
    place.host.pop_back();
    changed = true;
  }
  if (changed && letter == currentDrive_ && chdir(hostPath(letter, place).c_str()) != 0) {
    // Left as it is: the directory is gone from under the process too.
  }
  return place;
}

int DosDrives::currentDirectory(char drive, std::string& path) {
  char letter = drive ? upperLetter(drive) : currentDrive_;
  if (int fault = driveFault(letter)) return fault;
  path = dosPath(letter, currentPlace(letter));
  return 0;
}

int DosDrives::locate(std::string_view text, char& letter, Place& place) {
  DosPath path = parseDosPath(text);
  letter = path.drive ? path.drive : currentDrive_;
  if (int fault = driveFault(letter)) return fault;
  // A copy, so that the walk below leaves the drive's own current directory alone until enter()
  // stores the result.
  place = path.absolute ? Place{} : currentPlace(letter);
  std::vector<HostEntry> entries;
  for (const std::string& part : path.parts) {
    if (part == ".") continue;
    if (part == "..") {
      // There is no ".." at a root.
      if (place.dos.empty()) return kPathNotFound;
      // Drops the last name instead of asking the host for "..", so after a link this leads back
      // to the directory that holds the link.
      place.dos.pop_back();
      place.host.pop_back();
      continue;
    }
    std::optional<std::string> name = dosFormOfTypedName(part);
    if (!name) return kPathNotFound;
    if (int fault = readDirectory(hostPath(letter, place), entries)) return fault;
    const HostEntry* entry = findDosEntry(entries, *name);
    if (!entry || !entry->directory) return kPathNotFound;
    // The entry's own names are kept, not the typed text, so that later paths show the listed DOS
    // name and reach the real host name.
    place.dos.push_back(entry->dos);
    place.host.push_back(entry->host);
    // Also what ends a loop of links.
    if (dosPath(letter, place).size() > kMaxDosDirectory) return kPathNotFound;
  }
  return 0;
}

int DosDrives::enter(char letter, const Place& place) {
  std::string host = hostPath(letter, place);
  // chdir() needs only search permission, but DOS names are found by listing, so read permission
  // is required as well. Both tests come before any member changes, so a failure keeps the old
  // drive and directory.
  if (access(host.c_str(), R_OK | X_OK) != 0 || chdir(host.c_str()) != 0) {
    int fault = dosFaultOfErrno(errno, kReadFault);
    return fault == kFileNotFound ? kPathNotFound : fault;
  }
  drives_[letter].current = place;
  currentDrive_ = letter;
  return 0;
}

int DosDrives::changeDirectory(std::string_view path) {
  if (path.empty()) return kPathNotFound;
  char letter = 0;
  Place place;
  if (int fault = locate(path, letter, place)) return fault;
  return enter(letter, place);
}

int DosDrives::changeDrive(char letter) {
  letter = upperLetter(letter);
  if (int fault = driveFault(letter)) return fault;
  // This passes the drive's own Place by reference, so enter() assigns it to itself, which leaves
  // it unchanged.
  return enter(letter, currentPlace(letter));
}

int DosDrives::hostPathOf(std::string_view text, std::string& host) {
  char letter = 0;
  Place place;
  int fault = locate(text, letter, place);
  if (fault == 0) {
    host = hostPath(letter, place);
    return 0;
  }
  // A file at the end: its directory, then its name in there.
  size_t cut = text.rfind('\\');
  // "D:A.SPW" has no backslash and is cut at the colon, into "D:" and "A.SPW". "\A.SPW" gives "\"
  // and "A.SPW", and a plain "A.SPW" leaves the directory text empty.
  if (cut == std::string_view::npos) cut = text.size() >= 2 && text[1] == ':' ? 1 : std::string_view::npos;
  std::string_view name = cut == std::string_view::npos ? text : text.substr(cut + 1);
  std::string directory(text.substr(0, cut == std::string_view::npos ? 0 : cut + 1));
  // Only "path not found" can mean that the last part is a file; another fault, such as a drive
  // not ready, is returned at once. If the directory part fails too, the first fault stands.
  if (fault != kPathNotFound || name.empty() || locate(directory, letter, place) != 0) return fault;
  std::vector<HostEntry> entries;
  std::optional<std::string> dosName = dosFormOfTypedName(name);
  if (!dosName) return kPathNotFound;
  if (int listed = readDirectory(hostPath(letter, place), entries)) return listed;
  const HostEntry* entry = findDosEntry(entries, *dosName);
  if (!entry) return kFileNotFound;
  host = hostPath(letter, place);
  host += (host.back() == '/' ? "" : "/") + entry->host;
  return 0;
}

}  // namespace spw
