/*
 * Writes either to an open device or into a replacing file, with deviceFd_ at -1 meaning the
 * latter. The first fault is kept in fault_ until the next open, and it decides in finish whether
 * the new version is committed or dropped.
 */
#include "png/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace spw {

OutputFile::~OutputFile() {
  if (deviceFd_ >= 0) ::close(deviceFd_);
}

int OutputFile::open(const std::string& path) {
  discard();
  fault_ = 0;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    if (S_ISDIR(info.st_mode)) return EISDIR;
    deviceFd_ = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return deviceFd_ >= 0 ? 0 : errno;
  }
  return replacing_.open(path);
}

bool OutputFile::checkCancelled() {
  if (!cancelled_ || !cancelled_()) return false;
  if (fault_ == 0) fault_ = ECANCELED;
  return true;
}

IoResult OutputFile::write(const uint8_t* from, size_t count) {
  checkCancelled();
  if (fault_ != 0) return {0, fault_};
  const int fd = deviceFd_ >= 0 ? deviceFd_ : replacing_.fd();
  if (fd < 0) return {0, fault_ = EBADF};
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, from + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that takes nothing sets no errno, so it counts as a full disk.
      fault_ = n < 0 ? errno : ENOSPC;
      return {done, fault_};
    }
    done += static_cast<size_t>(n);
  }
  return {done, 0};
}

void OutputFile::discard() {
  if (deviceFd_ >= 0) ::close(deviceFd_);
  deviceFd_ = -1;
  replacing_.discard();
}

int OutputFile::finish() {
  checkCancelled();
  if (deviceFd_ >= 0) {
    const int closed = ::close(deviceFd_) == 0 ? 0 : errno;
    // Cleared even when close fails, so that the destructor does not close the number again.
    deviceFd_ = -1;
    return fault_ != 0 ? fault_ : closed;
  }
  if (fault_ != 0) {
    replacing_.discard();
    return fault_;
  }
  return replacing_.commit();
}

}  // namespace spw
