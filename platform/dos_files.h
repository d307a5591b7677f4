// DOS-like file services over the host file system. DOS names do not care
// about the case of letters and separate directories with '\'; the host's
// do and use '/'. The naming rules are pure functions; the calls that touch
// the disk sit beside them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spw {

// A DOS path taken apart: "C:\BILDER\ALT" has drive 'C', is absolute and
// has the parts BILDER and ALT. No drive gives drive 0.
struct DosPath {
  char drive = 0;
  bool absolute = false;
  std::vector<std::string> parts;
};
DosPath parseDosPath(std::string_view text);

// True when both names are equal but for the case of the letters a..z.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The host path a DOS path stands for: drive C: is the root of the host file
// system, no drive means the current directory, and each name matches a
// host entry without regard to case (a name with no match is kept as it
// is). A text that begins with '/' is a host path as it stands. Other drives
// have no host path yet.
std::optional<std::string> hostPathFromDos(std::string_view text);

// The entry of `directory` whose name equals `name` but for case, if any
// (an exact match is preferred).
std::optional<std::string> findEntryIgnoringCase(const std::string& directory, std::string_view name);

enum class FileResult { Ok, CannotOpen, ReadError, WriteError };
FileResult readWholeFile(const std::string& path, std::string& content);
// Creates (or truncates) the file and writes everything into it.
FileResult writeWholeFile(const std::string& path, std::string_view content);
bool removeFile(const std::string& path);
bool renameFile(const std::string& from, const std::string& to);

bool changeDirectory(const std::string& path);
std::string currentDirectory();

// The running program's own file, as the system tells it.
std::string programPath();

}  // namespace spw
