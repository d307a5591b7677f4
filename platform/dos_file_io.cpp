// Opening files by DOS name; a file being saved is written as a replacing
// file, which takes the old one's place only when everything reached the
// disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/codepage437.h"
#include "platform/dos_drives.h"
#include "platform/dos_host_dir.h"
#include "platform/dos_names.h"
#include "platform/replacing_file.h"

namespace spw {

using namespace dosfault;

namespace {

// Reads an open descriptor, which it owns and closes; copying is deleted because two owners would
// close it twice. The faults are a reference into the DosDrives object, which must outlive the
// reader.
class HostFileReader final : public ByteSource {
 public:
  HostFileReader(int fd, DosFaults& faults) : fd_(fd), faults_(faults) {}
  ~HostFileReader() override { close(fd_); }
  HostFileReader(const HostFileReader&) = delete;
  HostFileReader& operator=(const HostFileReader&) = delete;

  // Repeats the host read until the buffer is full or the file ends, so a short count without a
  // fault means the end. A fault midway still reports the bytes read before it.
  IoResult read(uint8_t* into, size_t count) override {
    if (faults_.readError) {
      // Cleared when used, so that one setting fails one read and the next goes through.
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
  int fd_ = -1;
  DosFaults& faults_;
};

// Passes bytes to the replacing file and remembers the first fault. From then on write() takes
// nothing and commit() refuses, both repeating that fault's number. The faults belong to the
// DosDrives object, which must outlive the writer.
class HostFileWriter final : public DosFileWriter {
 public:
  HostFileWriter(char drive, DosFaults& faults) : drive_(drive), faults_(faults) {}

  // Not open: the drive was full before the first byte.
  ReplacingFile& file() { return file_; }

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
      // With 100 bytes left and 512 to write, 100 are allowed and 0 remain. The allowance belongs
      // to the drive and not to this writer, so later files find it used up too.
      allowed = static_cast<size_t>(std::clamp<int64_t>(full->second, 0, static_cast<int64_t>(count)));
      full->second -= static_cast<int64_t>(allowed);
    }
    // Nothing is allowed without an open file, so the loop is skipped and its invalid descriptor
    // is never used.
    if (!file_.isOpen()) allowed = 0;
    size_t done = 0;
    while (done < allowed) {
      ssize_t n = ::write(file_.fd(), from + done, allowed - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail({done, dosFaultOfErrno(errno, kWriteFault)});
      done += static_cast<size_t>(n);
    }
    // A short count with error 0 is how a full disk is reported. It also counts as a failure, so
    // the file cannot be committed later.
    return done < count ? fail({done, 0}) : IoResult{done, 0};
  }

  // A second commit after a successful one is again a success and does nothing. A file that never
  // opened gives "not ok" with error 0, the answer for a full disk, even if no byte was written.
  CommitResult commit() override {
    if (committed_) return {};
    if (failed_) return {false, failure_.error};
    if (!file_.isOpen()) return {false, 0};
    if (const int error = file_.commit(); error != 0) {
      // Recorded as a fault so that a later write() or commit() repeats it instead of trying
      // again.
      fail({0, dosFaultOfErrno(error, kWriteFault)});
      return {false, failure_.error};
    }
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

  ReplacingFile file_;
  char drive_ = 0;
  DosFaults& faults_;
  bool failed_ = false, committed_ = false;
  IoResult failure_;
};

// The directory must not be empty, since back() is read. Only a path such as "/" already ends in a
// slash.
std::string joined(const std::string& directory, const std::string& name) {
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

int DosDrives::openForReading(std::string_view dosName, std::unique_ptr<ByteSource>& file) {
  if (int fault = driveFault(currentDrive_)) return fault;
  std::optional<std::string> name = dosFormOfTypedName(dosName);
  if (!name) return kPathNotFound;
  const std::string directory = hostPath(currentDrive_, currentPlace(currentDrive_));
  std::vector<HostEntry> entries;
  if (int fault = readDirectory(directory, entries)) return fault;
  const HostEntry* entry = findDosEntry(entries, *name);
  if (!entry) return kFileNotFound;
  // The host would open a directory for reading without complaint, so it is refused here.
  if (entry->directory) return kAccessDenied;
  // Not blocking on a FIFO put there since the directory was read.
  int fd = open(joined(directory, entry->host).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return dosFaultOfErrno(errno, kReadFault);
  struct stat info {};
  // fstat() examines the file actually opened, not whatever the name means by now. Setting the
  // flags to 0 takes O_NONBLOCK off again before the reader gets the descriptor.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return kAccessDenied;
  }
  // From here the reader closes the descriptor; the failing branch above had to do it itself.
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
  if (int fault = readDirectory(directory, entries)) return fault;
  const HostEntry* entry = findDosEntry(entries, *name);
  if (entry && entry->directory) return kAccessDenied;
  while (!dosName.empty() && dosName.back() == ' ') dosName.remove_suffix(1);
  // An existing entry is written under its host name, so saving by an alias replaces that file and
  // adds no second one. Only a new name comes from the typed text, which is in code page 437 and
  // must become UTF-8.
  std::string path = joined(directory, entry ? entry->host : cp437ToUtf8(dosName));

  auto writer = std::make_unique<HostFileWriter>(currentDrive_, faults_);
  if (const int error = writer->file().open(path)) {
    const int fault = dosFaultOfErrno(error, kWriteFault);
    if (fault != 0) return fault;  // else full already: a writer that takes nothing
  }
  file = std::move(writer);
  return 0;
}

}  // namespace spw
