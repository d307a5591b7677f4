/*
 * Checks the target, prepares a temporary beside it and finally renames or removes that temporary.
 * open() sets fd_ and temporary_ only after its last step succeeds, so a failed open leaves
 * discard() nothing to do. Between open() and commit() the caller writes through the descriptor.
 */
#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace spw {

namespace {

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".".
std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t newFileMode() {
  // umask() can only be read by setting it, so the second call restores it; mask 022 yields mode
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The file to replace (a link's target, so that the link stays) and the
// mode its new version gets; 0 or the error number.
int checkTarget(const std::string& path, std::string& target, mode_t& mode) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return errno;
    target = path;
    mode = newFileMode();
    return 0;
  }
  if (S_ISLNK(info.st_mode)) {
    // stat() refills info from the link's target, so the type and mode checks below judge that
    // file.
    if (stat(path.c_str(), &info) != 0) return EACCES;  // a dangling link is left alone
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return errno;
    target = real;
    std::free(real);
  } else {
    target = path;
  }
  if (!S_ISREG(info.st_mode)) return EACCES;
  if (access(target.c_str(), W_OK) != 0) return errno;
  mode = info.st_mode & 07777;
  return 0;
}

}  // namespace

int ReplacingFile::open(const std::string& path) {
  discard();
  mode_t mode = 0;
  if (const int error = checkTarget(path, target_, mode)) return error;
  const std::string directory = directoryOf(target_);
  std::string temporary = directory + (directory.back() == '/' ? "" : "/") + ".spiralwerk-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp() creates the file with mode 0600; fchmod() ignores the umask, which newFileMode()
  // has already applied.
  if (fchmod(fd, mode) != 0) {
    const int error = errno;
    close(fd);
    unlink(temporary.c_str());
    return error;
  }
  fd_ = fd;
  temporary_ = std::move(temporary);
  return 0;
}

int ReplacingFile::commit() {
  if (fd_ < 0) return EBADF;
  int error = fsync(fd_) == 0 ? 0 : errno;
  // The descriptor is closed even after a failed sync, and the first error is kept.
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && rename(temporary_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary_.c_str());
  temporary_.clear();
  return error;
}

void ReplacingFile::discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace spw
