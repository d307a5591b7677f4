// Opening files by DOS name, and the safe replace of a file being saved: a
// hidden temporary beside the target takes the bytes and is renamed over the
// target only when everything reached the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/codepage437.h"
#include "platform/dos_drives.h"
#include "platform/dos_host_dir.h"
#include "platform/dos_names.h"

namespace spw {

using namespace dosfault;

namespace {

class HostFileReader final : public ByteSource {
 public:
  HostFileReader(int fd, DosFaults& faults) : fd_(fd), faults_(faults) {}
  ~HostFileReader() override { close(fd_); }
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;

  IoResult read(uint8_t* into, size_t count) override {
    if (faults_.readError) {
      faults_.readError = false;
      return {0, kReadFault};
    }
    size_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_, into + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return {done, dosFaultOfErrno(errno, kReadFault)};
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return {done, 0};
  }

 private:
  int fd_;
  DosFaults& faults_;
};

class HostFileWriter final : public DosFileWriter {
 public:
  // fd -1: the drive was full before the first byte.
  HostFileWriter(int fd, std::string temporary, std::string target, char drive, DosFaults& faults)
      : fd_(fd),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        drive_(drive),
        faults_(faults) {}
  ~HostFileWriter() override {
    if (fd_ >= 0) close(fd_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
  }
  HostFileWriter(const HostFileWriter&) = delete;
  HostFileWriter& operator=(const HostFileWriter&) = delete;

  IoResult write(const uint8_t* from, size_t count) override {
    if (committed_) return {0, kWriteFault};
    if (failed_) return {0, failure_.error};
    if (faults_.writeError) {
      faults_.writeError = false;
      return fail({0, kWriteFault});
    }
    size_t allowed = count;
    auto full = faults_.fullAt.find(drive_);
    if (full != faults_.fullAt.end()) {
      allowed = static_cast<size_t>(std::clamp<int64_t>(full->second, 0, static_cast<int64_t>(count)));
      full->second -= static_cast<int64_t>(allowed);
    }
    if (fd_ < 0) allowed = 0;
    size_t done = 0;
    while (done < allowed) {
      ssize_t n = ::write(fd_, from + done, allowed - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail({done, dosFaultOfErrno(errno, kWriteFault)});
      done += static_cast<size_t>(n);
    }
    return done < count ? fail({done, 0}) : IoResult{done, 0};
  }

  CommitResult commit() override {
    if (committed_) return {};
    if (failed_) return {false, failure_.error};
    if (fd_ < 0) return {false, 0};
    int fault = fsync(fd_) == 0 ? 0 : errno;
    if (close(fd_) != 0 && fault == 0) fault = errno;
    fd_ = -1;
    if (fault == 0 && rename(temporary_.c_str(), target_.c_str()) != 0) fault = errno;
    if (fault != 0) {
      fail({0, dosFaultOfErrno(fault, kWriteFault)});
      return {false, failure_.error};
    }
    temporary_.clear();
    committed_ = true;
    return {};
  }

 private:
  // After the first fault nothing more is written, and no commit replaces
  // the target with a file that lacks a part.
  IoResult fail(IoResult result) {
    failed_ = true;
    failure_ = result;
    return result;
  }

  int fd_;
  std::string temporary_, target_;
  char drive_;
  DosFaults& faults_;
  bool failed_ = false, committed_ = false;
  IoResult failure_;
};

std::string joined(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t newFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Checks the name a file is to be written under: a regular file (or a link
// to one) that the user may write, or nothing yet. `target` becomes the file
// to replace (a link's target, so that the link stays), `mode` its mode.
int checkTarget(const std::string& path, std::string& target, mode_t& mode) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return dosFaultOfErrno(errno, kWriteFault);
    target = path;
    mode = newFileMode();
    return 0;
  }
  if (S_ISLNK(info.st_mode)) {
    if (stat(path.c_str(), &info) != 0) return kAccessDenied;  // a dangling link is left alone
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return dosFaultOfErrno(errno, kWriteFault);
    target = real;
    std::free(real);
  } else {
    target = path;
  }
  if (!S_ISREG(info.st_mode)) return kAccessDenied;
  if (access(target.c_str(), W_OK) != 0) return dosFaultOfErrno(errno, kWriteFault);
  mode = info.st_mode & 07777;
  return 0;
}

}  // namespace

int DosDrives::openForReading(std::string_view dosName, std::unique_ptr<ByteSource>& file) {
  if (int fault = driveFault(currentDrive_)) return fault;
  std::optional<std::string> name = dosFormOfTypedName(dosName);
  if (!name) return kPathNotFound;
  const std::string directory = hostPath(currentDrive_, currentPlace(currentDrive_));
  std::vector<HostEntry> entries;
  if (int fault = readHostDirectory(directory, entries)) return fault;
  const HostEntry* entry = findDosEntry(entries, *name);
  if (!entry) return kFileNotFound;
  if (entry->directory) return kAccessDenied;
  // Not blocking on a FIFO put there since the directory was read.
  int fd = open(joined(directory, entry->host).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return dosFaultOfErrno(errno, kReadFault);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return kAccessDenied;
  }
  file = std::make_unique<HostFileReader>(fd, faults_);
  return 0;
}

int DosDrives::createForWriting(std::string_view dosName, std::unique_ptr<DosFileWriter>& file) {
  if (int fault = driveFault(currentDrive_)) return fault;
  if (faults_.readOnly.count(currentDrive_)) return kWriteProtected;
  std::optional<std::string> name = dosFormOfTypedName(dosName);
  if (!name) return kPathNotFound;
  const std::string directory = hostPath(currentDrive_, currentPlace(currentDrive_));
  std::vector<HostEntry> entries;
  if (int fault = readHostDirectory(directory, entries)) return fault;
  const HostEntry* entry = findDosEntry(entries, *name);
  if (entry && entry->directory) return kAccessDenied;
  while (!dosName.empty() && dosName.back() == ' ') dosName.remove_suffix(1);
  std::string path = joined(directory, entry ? entry->host : cp437ToUtf8(dosName));

  std::string target;
  mode_t mode = 0;
  if (int fault = checkTarget(path, target, mode)) return fault;
  std::string temporary = joined(directoryOf(target), ".spiralwerk-XXXXXX");
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    int fault = dosFaultOfErrno(errno, kWriteFault);
    if (fault != 0) return fault;
    temporary.clear();  // full: a writer that takes nothing
  } else if (fchmod(fd, mode) != 0) {
    int fault = dosFaultOfErrno(errno, kWriteFault);
    close(fd);
    unlink(temporary.c_str());
    return fault ? fault : kWriteFault;
  }
  file = std::make_unique<HostFileWriter>(fd, temporary, target, currentDrive_, faults_);
  return 0;
}

}  // namespace spw
