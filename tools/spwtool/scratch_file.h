// A file without a name for bytes a command puts aside for a while: it takes
// no memory, and the system removes it when it is closed or the process
// ends, however it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace spw {

class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // In `directory`, else in the system's temporary directory: 0 or the
  // host's error number.
  int open(const std::string& directory);
  // Appends; 0 or the error number.
  int append(const uint8_t* from, size_t count);
  // Reads count bytes from offset; 0 or the error number.
  int readAt(uint64_t offset, uint8_t* into, size_t count) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace spw
