// Host files by host path, for the configuration file and the start-up:
// whole files, the working directory, the program's own path. What the user
// names by DOS paths and names goes through dos_drives.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace spw {

// True when both names are equal but for the case of the letters a..z.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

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
