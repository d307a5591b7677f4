#include "platform/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace spw {

namespace {

char upperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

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
  if (lstat(exact.c_str(), &info) == 0) return std::string(name);
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
  if (!handle) return std::nullopt;
  while (dirent* entry = readdir(handle.get()))
    if (sameNameIgnoringCase(entry->d_name, name)) return std::string(entry->d_name);
  return std::nullopt;
}

FileResult readWholeFile(const std::string& path, std::string& content) {
  if (isDirectory(path)) return FileResult::CannotOpen;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return FileResult::CannotOpen;
  content.clear();
  char buffer[8192];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) content.append(buffer, got);
  return std::ferror(file.get()) ? FileResult::ReadError : FileResult::Ok;
}

FileResult writeWholeFile(const std::string& path, std::string_view content) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return FileResult::CannotOpen;
  if (std::fwrite(content.data(), 1, content.size(), file.get()) != content.size())
    return FileResult::WriteError;
  FILE* raw = file.release();
  return std::fclose(raw) == 0 ? FileResult::Ok : FileResult::WriteError;
}

bool removeFile(const std::string& path) {
  return std::remove(path.c_str()) == 0;
}

bool renameFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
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
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

}  // namespace spw
