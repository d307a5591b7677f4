/*
 * Finds names without regard to case, reads regular files and replaces files through a temporary,
 * beside small helpers for the working directory and the program's path. A replacement goes from
 * create() through write(), which gathers small pieces in pending_, to commit(), which runs sync()
 * and renames the temporary over the target. The first failure sets failed_, after which write(),
 * sync() and commit() all refuse. Without a successful commit the destructor removes the
 * temporary.
 */
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>  // rename
#include <cstdlib>
#include <cstring>
#include <memory>

namespace spw {

namespace {

// Folds only a to z, whatever the locale; bytes of accented letters must match exactly.
char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string directoryPart(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a name stands for: a link's target, so that the link stays.
std::string fileBehind(const std::string& path) {
  struct stat info {};
  // A path that does not exist yet is returned as it is. So is a link whose target is missing, and
  // commit() then replaces the link itself.
  if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

// A rename is an entry in the directory, so the directory needs its own fsync() to have it on the
// disk.
bool syncDirectory(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::optional<std::string> findEntryIgnoringCase(const std::string& directory, std::string_view name) {
  std::string dir = directory.empty() ? "." : directory;
  struct stat info {};
  std::string exact = dir + "/" + std::string(name);
  // The exact spelling wins when several differ only in case; otherwise the first match in the
  // directory's unsorted order is taken. lstat() lets a link count even when its target is
  // missing.
  if (lstat(exact.c_str(), &info) == 0) return std::string(name);
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
  if (!handle) return std::nullopt;
  while (dirent* entry = readdir(handle.get()))
    if (sameNameIgnoringCase(entry->d_name, name)) return std::string(entry->d_name);
  return std::nullopt;
}

std::unique_ptr<RegularFileReader> RegularFileReader::open(const std::string& path) {
  // Not blocking: a named pipe without a writer would hold the open for ever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // Checked on the descriptor, so the answer holds for the file that was opened. The last call
  // removes O_NONBLOCK, needed only for the open.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<RegularFileReader>(new RegularFileReader(fd, info.st_mode & 07777));
}

RegularFileReader::~RegularFileReader() {
  close(fd_);
}

// Fills the whole buffer unless the file ends or a read fails. The error is the host's errno, not
// a DOS fault number.
IoResult RegularFileReader::read(uint8_t* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd_, into + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {done, errno};
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return {done, 0};
}

bool RegularFileReader::rewind() {
  return lseek(fd_, 0, SEEK_SET) == 0;
}

std::unique_ptr<FileReplacement> FileReplacement::create(const std::string& path, mode_t permissions) {
  std::string target = fileBehind(path);
  std::string name = target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  // "/a/b.spw" has the stem "b" and gives the pattern "/a/.b-XXXXXX.$$$"; a name without a dot is
  // its own stem. The temporary lies beside the target because rename() cannot cross file systems.
  std::string stem = name.substr(0, name.rfind('.'));
  // Hidden, so that the file dialog never offers a half-written file.
  std::string temporary = directoryPart(target) + "/." + stem + "-XXXXXX.$$$";
  // The 4 is the length of ".$$$", which must stay behind the X's. They are overwritten in place,
  // so the string then holds the real name for unlink() and rename().
  int fd = mkostemps(temporary.data(), 4, O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The temporary starts out readable and writable by its owner alone; fchmod() sets the wanted
  // bits without the umask taking any away.
  if (fchmod(fd, permissions) != 0) {
    close(fd);
    unlink(temporary.c_str());
    return nullptr;
  }
  return std::unique_ptr<FileReplacement>(new FileReplacement(fd, std::move(temporary), std::move(target)));
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

// Accepted bytes may still be in memory, so a full disk can first show in a later write() or in
// sync().
IoResult FileReplacement::write(const uint8_t* from, size_t count) {
  constexpr size_t kBlock = 64 * 1024;  // what is gathered before it goes to the disk
  if (failed_ || fd_ < 0) return {0, EIO};
  // With 60000 bytes waiting, 10000 more would pass 65536, so the 60000 go out first and the 10000
  // are gathered. A piece of 65536 or more then goes straight to the file, after the older bytes,
  // which keeps the order.
  if (pending_.size() + count > kBlock) {
    if (!writeOut(pending_.data(), pending_.size())) return {0, EIO};
    pending_.clear();
    if (count >= kBlock) return writeOut(from, count) ? IoResult{count, 0} : IoResult{0, EIO};
  }
  pending_.insert(pending_.end(), from, from + count);
  return {count, 0};
}

bool FileReplacement::writeOut(const uint8_t* from, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd_, from + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A result of 0 counts as a failure too, since repeating it might never end.
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool FileReplacement::sync() {
  if (failed_ || fd_ < 0) return false;
  if (!writeOut(pending_.data(), pending_.size()) || fsync(fd_) != 0) failed_ = true;
  pending_.clear();
  return !failed_;
}

bool FileReplacement::commit() {
  // The content must be on the disk before the rename, or a crash could leave the target's name on
  // an incomplete file.
  if (!sync()) return false;
  int closed = close(fd_);
  // Set even when close() reports an error: Linux has released the descriptor by then, and the
  // destructor must not close a number that may be in use again.
  fd_ = -1;
  if (closed != 0 || rename(temporary_.c_str(), target_.c_str()) != 0) {
    failed_ = true;
    return false;
  }
  // The temporary's name is gone after the rename; emptying it keeps the destructor from unlinking
  // it. The directory sync below cannot turn the result into a failure, because the new file is
  // already in place.
  temporary_.clear();
  syncDirectory(directoryPart(target_));
  return true;
}

bool changeDirectory(const std::string& path) {
  return chdir(path.c_str()) == 0;
}

std::string currentDirectory() {
  std::string buffer(4096, '\0');
  if (!getcwd(buffer.data(), buffer.size())) return ".";
  buffer.resize(buffer.find('\0'));
  return buffer;
}

std::string programPath() {
  std::string buffer(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  // readlink() writes no terminating zero, so its return value is the only measure of the length.
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

}  // namespace spw
