// A temporary directory for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/run_process.h"

namespace spw::testing {

// Owns its directory from construction to destruction, so files that a test needs must be read
// while the object lives.
class TempDir {
 public:
  TempDir() : path_(makeTempDir()) {}
  ~TempDir() { std::filesystem::remove_all(path_); }
  // The destructor of a copy would remove the directory under the original. Declaring these also
  // leaves the class without a move.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  void write(std::string_view name, std::string_view bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes can be read back at
    // once; earlier content is replaced.
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  std::string read(std::string_view name) const {
    std::ifstream in(file(name), std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

 private:
  std::string path_;
};

}  // namespace spw::testing
