// Host files by host path, for the configuration file and the start-up:
// reading a regular file, replacing a file by a complete new version, the
// working directory, the program's own path. What the user
// names by DOS paths and names goes through dos_drives.h.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"

namespace spw {

// True when both names are equal but for the case of the letters a..z.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The entry of `directory` whose name equals `name` but for case, if any
// (an exact match is preferred).
std::optional<std::string> findEntryIgnoringCase(const std::string& directory, std::string_view name);

// A regular host file read from its start, as often as wanted. Only a
// regular file (or a link to one) opens: a directory, a pipe or a device
// does not, and opening never waits for a writer.
class RegularFileReader final : public ByteSource {
 public:
  static std::unique_ptr<RegularFileReader> open(const std::string& path);
  ~RegularFileReader() override;
  RegularFileReader(const RegularFileReader&) = delete;
  RegularFileReader& operator=(const RegularFileReader&) = delete;

  IoResult read(uint8_t* into, size_t count) override;
  // Reads from the first byte again.
  bool rewind();
  // The file's permission bits, for a new version of it.
  mode_t permissions() const { return permissions_; }

 private:
  RegularFileReader(int fd, mode_t permissions) : fd_(fd), permissions_(permissions) {}
  int fd_ = -1;
  mode_t permissions_ = 0;
};

// A new version of a host file: written into a temporary of this process's
// own beside it (a hidden, unique name ending in ".$$$"), and put in the
// file's place in one step by commit(), so that the name always holds a
// complete version, whoever else replaces it at the same time. Without a
// commit the temporary is removed and the file stays as it was.
class FileReplacement final : public ByteSink {
 public:
  // Null when the temporary cannot be created.
  static std::unique_ptr<FileReplacement> create(const std::string& path, mode_t permissions);
  ~FileReplacement() override;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // A short count: the disk is full or the write failed.
  IoResult write(const uint8_t* from, size_t count) override;
  // Everything written so far is on the disk.
  bool sync();
  // Syncs, renames the temporary over the file and syncs the directory.
  bool commit();

 private:
  FileReplacement(int fd, std::string temporary, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
  bool writeOut(const uint8_t* from, size_t count);

  int fd_ = -1;
  std::string temporary_, target_;
  std::vector<uint8_t> pending_;
  bool failed_ = false;
};

bool changeDirectory(const std::string& path);
std::string currentDirectory();

// The running program's own file, as the system tells it.
std::string programPath();

}  // namespace spw
