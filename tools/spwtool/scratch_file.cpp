/*
 * Holds bytes in a nameless temporary file: open comes first, append adds at the end and readAt
 * fetches from any offset. Both transfers give their position with the call, so the descriptor's
 * own position plays no part and size_ alone says where the next bytes go.
 */
#include "tools/spwtool/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace spw {

namespace {

int openUnnamed(const std::string& directory) {
#ifdef O_TMPFILE
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  // Without O_TMPFILE (or a file system that lacks it): named for a moment.
  std::string name = directory + "/.spiralwerk-scratch-XXXXXX";
  // Fills in the X's inside `name`, so the unlink below gets the real name.
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) ::close(fd_);
}

int ScratchFile::open(const std::string& directory) {
  fd_ = openUnnamed(directory);
  if (fd_ >= 0) return 0;
  const char* temporary = std::getenv("TMPDIR");
  // An unset and an empty TMPDIR both lead to P_tmpdir.
  fd_ = openUnnamed(temporary && *temporary ? temporary : P_tmpdir);
  return fd_ >= 0 ? 0 : errno;
}

int ScratchFile::append(const uint8_t* from, size_t count) {
  size_t done = 0;
  while (done < count) {
    // A short write is no fault: the loop goes on after the bytes that were taken.
    const ssize_t n = ::pwrite(fd_, from + done, count - done, static_cast<off_t>(size_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  // Grows only when all bytes are written, so after a fault the next append starts at the same
  // offset.
  size_ += count;
  return 0;
}

int ScratchFile::readAt(uint64_t offset, uint8_t* into, size_t count) const {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, into + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the file ends before count was reached.
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace spw
