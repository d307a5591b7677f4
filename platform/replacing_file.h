// A new version of a file, written beside it: the bytes go into a hidden
// temporary in the file's own directory, which takes the file's place only
// once it is complete and on the disk. Dropped before that, the temporary
// goes and the old file stays as it was. Saved pictures and print files are
// both written this way.
#pragma once

#include <string>

namespace spw {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile() { discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary for the file at `path`: 0 or the host's error
  // number. The file must be a regular one (or a link to one, which stays a
  // link) that the user may write, or not be there yet; anything else gives
  // EACCES. The temporary gets the old file's mode, a new one the usual.
  int open(const std::string& path);
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Flushes and syncs the temporary and renames it over the file: 0 or the
  // error number; after an error the temporary is gone and the old file
  // stays.
  int commit();
  // Closes and removes the temporary; the old file stays.
  void discard();

 private:
  int fd_ = -1;
  std::string temporary_, target_;
};

}  // namespace spw
