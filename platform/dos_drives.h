// DOS drives and directories over the host file system, as the file dialog
// and the load and save commands see them. A: and B: are never ready, C: is
// "/", D: the home directory, E: to Z: the file systems mounted under
// /media, /run/media/USER and /mnt. Each drive has its own current
// directory; the process's working directory follows the current drive's.
// Paths are DOS texts in code page 437 ("D:\BILDER\ALT"); every name in
// them is the entry's DOS name (an alias for a host name that is no 8.3
// name). Results are DOS fault numbers, 0 for success.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"
#include "platform/dos_host_dir.h"

namespace spw {

namespace dosfault {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;  // also a name too long, a link loop, a file in the path
constexpr int kTooManyFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;  // also: a list cut at 65535 entries
constexpr int kInvalidDrive = 15;
constexpr int kNoMoreFiles = 18;  // the normal end of a search
constexpr int kReadFault = 100;
constexpr int kWriteFault = 101;
constexpr int kWriteProtected = 150;
constexpr int kNotReady = 152;
}  // namespace dosfault

constexpr size_t kMaxDosDirectory = 66;    // characters of a directory with its drive, "C:\BILDER"
constexpr size_t kMaxListEntries = 65535;  // a 16-bit count

struct DosEntry {
  std::string name;  // DOS name, upper case
  bool directory = false;
  bool readOnly = false;  // the user may not write it
};

// A new file being written: the bytes go into a hidden temporary beside the
// target, which replaces the target only when commit() succeeds. Destroyed
// without a successful commit, the temporary is removed and the old file
// stays as it was.
class DosFileWriter : public ByteSink {
 public:
  // Flushes, syncs, closes and renames over the target. Not ok with error 0
  // means the disk was full.
  struct CommitResult {
    bool ok = true;
    int error = 0;
  };
  virtual CommitResult commit() = 0;
};

// What a test script makes the drives do (never set in normal runs).
struct DosFaults {
  std::set<char> notReady;         // drives that answer "not ready"
  std::map<char, int64_t> free;    // free bytes reported instead of the real figure
  std::set<char> readOnly;         // write-protected drives: creating gives 150
  std::map<char, int64_t> fullAt;  // a drive takes this many bytes of new files, then is full
  bool readError = false;          // the next read of a file fails with 100
  bool writeError = false;         // the next write of a file fails with 101
};

class DosDrives {
 public:
  // Start-up: the drives, then the current drive and directory from the
  // host working directory (or its deepest ancestor whose DOS path fits).
  // `mapped` replaces or adds drives (letter -> host directory, C to Z),
  // for tests; then no mounts are lettered, so that a test sees only its
  // own drives. A directory that does not exist gives no drive.
  void start(const std::map<char, std::string>& mapped = {});
  // Letters the mounts anew (at each opening of the file dialog); a letter
  // keeps its mount for the run.
  void refreshDrives();

  bool driveExists(char letter) const;  // A and B always
  // Total and free bytes; -1 when the drive is not ready or does not exist.
  // Free bytes are what the user may take, at most 2^31 - 1.
  int64_t totalBytes(char letter);
  int32_t freeBytes(char letter);

  char currentDrive() const { return currentDrive_; }
  // The current directory of a drive (0: the current drive), "D:\" or
  // "D:\BILDER", without a final backslash except at the root. When it has
  // vanished, the nearest existing ancestor. Fault 15 or 152 for a drive
  // that does not exist or is not ready.
  int currentDirectory(char drive, std::string& dosPath);
  // Changes the current directory; a path with a drive also makes that
  // drive current. Relative paths, "." and ".." work as on DOS; ".." never
  // leads above the root. On failure nothing changes.
  int changeDirectory(std::string_view dosPath);
  int changeDrive(char letter);
  // Makes the directory of a host path current, with its drive: to come
  // back where a command started, whatever short names changed meanwhile.
  int enterHostDirectory(const std::string& hostPath);

  // The entries of a directory matching "DIR\MASK" (for example
  // "D:\BILDER\*.SPW"): files, and directories too when `withDirectories`.
  // Hidden names (beginning with ".") are never found; "." and ".." appear
  // below a drive's root. Ends with 18 after the last entry, or another
  // fault number; at most 65535 files and 65535 directories, each the
  // first of their kind in sorted order, then 8.
  int search(std::string_view pattern, bool withDirectories, std::vector<DosEntry>& found);
  // The same for the directories alone: 8 only when they are more than
  // 65535, however many files there are.
  int searchDirectories(std::string_view pattern, std::vector<DosEntry>& found);

  // Files by DOS name (no directory) in the current directory of the
  // current drive. A name that matches no entry is created as typed (it
  // must be a valid 8.3 name, else 3); an existing entry is opened through
  // its host name, which stays as it is. A drive that is full already gives
  // a writer that takes nothing (a short count, as for a full disk).
  int openForReading(std::string_view dosName, std::unique_ptr<ByteSource>& file);
  int createForWriting(std::string_view dosName, std::unique_ptr<DosFileWriter>& file);

  // The DOS directory that was current at start, and its host path, to
  // return to at the exit.
  const std::string& startDirectory() const { return startDirectory_; }
  const std::string& startHostDirectory() const { return startHostDirectory_; }
  // The host path a DOS path stands for, if it exists (for the start
  // directory of the configuration, and for tests).
  int hostPathOf(std::string_view dosPath, std::string& hostPath);

  DosFaults& faults() { return faults_; }

 private:
  // A directory of a drive: the names below the root, DOS and host side by
  // side. The host names make a drive keep its directory even when an
  // alias above it changes as other entries come and go.
  struct Place {
    std::vector<std::string> dos, host;
  };
  struct Drive {
    std::string root;     // host path of the drive's root
    uint64_t device = 0;  // st_dev of the root when it was lettered
    Place current;
  };
  void addDrive(char letter, const std::string& path);
  void letterMounts();
  void enterStartDirectory();
  // 0 for a drive that is ready, else 15 or 152.
  int driveFault(char letter);
  // The current directory of a drive, or its nearest existing ancestor.
  const Place& currentPlace(char letter);
  // The directory a DOS path names (no mask, no file), with its drive.
  int locate(std::string_view dosPath, char& letter, Place& place);
  std::string hostPath(char letter, const Place& place) const;
  std::string dosPath(char letter, const Place& place) const;
  int enter(char letter, const Place& place);
  int searchEntries(std::string_view pattern, bool files, bool directories, std::vector<DosEntry>& found);
  // A host directory's entries, each keeping the alias it was shown with.
  int readDirectory(const std::string& host, std::vector<HostEntry>& entries);

  std::map<char, Drive> drives_;
  bool mapped_ = false;  // drives given by a test: no mounts are lettered
  char currentDrive_ = 'C';
  std::string startDirectory_, startHostDirectory_;
  DosFaults faults_;
  GivenAliases aliases_;
};

// The DOS fault number of a host error (errno): `otherFault` (100 or 101)
// for those without one of their own, 0 for a full disk (ENOSPC, EDQUOT),
// which is no fault but a short count.
int dosFaultOfErrno(int error, int otherFault);

}  // namespace spw
