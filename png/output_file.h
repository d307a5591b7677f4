// A file the tools write. A regular file, or one not there yet, is replaced
// only by its complete new version (a replacing file); a device or a FIFO
// takes the bytes in place, as it cannot be replaced.
#pragma once

#include <string>

#include "platform/byte_stream.h"
#include "platform/replacing_file.h"

namespace spw {

class OutputFile : public ByteSink {
 public:
  OutputFile() = default;
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // 0 or the host's error number.
  int open(const std::string& path);
  // All bytes or the error number; after a fault nothing more is written.
  IoResult write(const uint8_t* from, size_t count) override;
  // The first write fault, 0 while there was none.
  int fault() const { return fault_; }
  // Puts the new version in place (or closes the device): 0 or the error
  // number. After a fault the old file stays and the fault comes back.
  int finish();
  // Drops what was written: the old file stays.
  void discard();
  // From now on a write or finish() after `cancelled` answered true fails
  // with ECANCELED and drops what was written, so that a command stopped by
  // the user leaves the old file.
  void cancelWhen(bool (*cancelled)()) { cancelled_ = cancelled; }

 private:
  ReplacingFile replacing_;
  int deviceFd_ = -1;
  int fault_ = 0;
  bool (*cancelled_)() = nullptr;

  bool checkCancelled();
};

}  // namespace spw
