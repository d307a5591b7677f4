/*
 * Implements the byte streams over memory and over a C FILE. The FILE version turns the system's
 * disk-full error into a short count with error 0, so a writer sees a full disk and a MemorySink
 * at its limit alike.
 */
#include "platform/byte_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace spw {

IoResult MemorySource::read(uint8_t* into, size_t count) {
  size_t n = std::min(count, bytes_.size() - position_);
  if (n > 0) std::memcpy(into, bytes_.data() + position_, n);
  position_ += n;
  return {n, 0};
}

IoResult MemorySink::write(const uint8_t* from, size_t count) {
  size_t n = std::min(count, limit_ - bytes_.size());
  bytes_.insert(bytes_.end(), from, from + n);
  return {n, 0};
}

FileStream::FileStream(const std::string& path, Mode mode) {
  errno = 0;
  file_ = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
  if (!file_) openError_ = errno ? errno : EIO;
}

FileStream::~FileStream() {
  if (file_) std::fclose(file_);
}

IoResult FileStream::read(uint8_t* into, size_t count) {
  if (!file_) return {0, EBADF};
  errno = 0;
  size_t n = std::fread(into, 1, count, file_);
  // A short count alone is the end of the file; ferror tells a real fault from it.
  return {n, n < count && std::ferror(file_) ? (errno ? errno : EIO) : 0};
}

IoResult FileStream::write(const uint8_t* from, size_t count) {
  if (!file_) return {0, EBADF};
  errno = 0;
  size_t n = std::fwrite(from, 1, count, file_);
  int error = n < count ? errno : 0;
  return {n, error == ENOSPC ? 0 : error};
}

FileStream::CloseResult FileStream::close() {
  if (!file_) return {};
  errno = 0;
  // Buffered bytes may reach the disk only here, so a save can still fail after every write
  // succeeded. The destructor drops that result.
  int failed = std::fclose(file_);
  // Cleared even on failure, since a FILE must not be used again after fclose.
  file_ = nullptr;
  if (failed == 0) return {};
  return {false, errno == ENOSPC ? 0 : (errno ? errno : EIO)};
}

}  // namespace spw
