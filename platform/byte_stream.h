// Byte streams for files: what a format reader or writer sees of a file. A
// short count without an error code means the file ended (reading) or the
// disk is full (writing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace spw {

struct IoResult {
  size_t count = 0;  // bytes moved
  int error = 0;     // the system's fault number; 0 for none
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual IoResult read(uint8_t* into, size_t count) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual IoResult write(const uint8_t* from, size_t count) = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  IoResult read(uint8_t* into, size_t count) override;

 private:
  std::vector<uint8_t> bytes_;
  size_t position_ = 0;
};

class MemorySink : public ByteSink {
 public:
  // limit: the sink takes at most this many bytes in all, like a full disk.
  explicit MemorySink(size_t limit = SIZE_MAX) : limit_(limit) {}
  IoResult write(const uint8_t* from, size_t count) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  size_t limit_ = 0;
};

// A host file opened for reading or for writing; closed with the object.
class FileStream : public ByteSource, public ByteSink {
 public:
  enum class Mode { Read, Create };
  FileStream(const std::string& path, Mode mode);
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  int openError() const { return openError_; }
  IoResult read(uint8_t* into, size_t count) override;
  IoResult write(const uint8_t* from, size_t count) override;
  // Flushes and closes. Not ok with error 0: the disk was full.
  struct CloseResult {
    bool ok = true;
    int error = 0;
  };
  CloseResult close();

 private:
  FILE* file_ = nullptr;
  int openError_ = 0;
};

}  // namespace spw
