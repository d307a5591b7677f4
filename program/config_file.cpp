#include "program/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/codepage437.h"
#include "platform/dos_files.h"
#include "program/console.h"
#include "program/current_picture.h"

namespace spw {

namespace {

constexpr std::string_view kConfigName = "SPIRWERK.CFG";

// The values as they stood after reading, for the comparison at exit.

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with its file name's extension replaced.
std::string withExtension(const std::string& path, std::string_view extension) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + std::string(extension);
}

[[noreturn]] void failWith(const ProgramState& program, ConfigFault fault) {
  ConfigProblem problem;
  problem.fault = fault;
  if (problemBeeps(fault)) errorBeepOnConsole(program.ui.system);
  printConsoleLines(program.console, problemLines(problem, baseNameOf(programPath())));
  endAfterConfigFault();
}

// Where the previous version goes: the ".old" beside the file, under the
// letters of one that is already there.
std::string backupPathOf(const std::string& path) {
  std::string backup = withExtension(path, ".old");
  size_t slash = backup.rfind('/');
  if (auto existing = findEntryIgnoringCase(directoryOf(backup), baseNameOf(backup)))
    return slash == std::string::npos ? *existing : backup.substr(0, slash + 1) + *existing;
  return backup;
}

// The previous version, byte for byte, becomes the ".old" file; like the
// file itself it is replaced only by a complete copy. Failing here changes
// nothing and is not reported.
void keepAsBackup(RegularFileReader& previous, const std::string& path) {
  if (!previous.rewind()) return;
  std::unique_ptr<FileReplacement> copy = FileReplacement::create(backupPathOf(path), previous.permissions());
  if (!copy) return;
  uint8_t block[16 * 1024];
  for (;;) {
    const IoResult got = previous.read(block, sizeof block);
    if (got.error != 0) return;
    if (got.count == 0) break;
    if (copy->write(block, got.count).count != got.count) return;
  }
  copy->commit();
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The not-found message, followed by the places searched.
[[noreturn]] void failNotFound(const ProgramState& program, const std::vector<ConfigPlace>& places) {
  ConfigProblem problem;
  problem.fault = ConfigFault::NotFound;
  std::vector<std::string> lines = problemLines(problem, baseNameOf(programPath()));
  const std::string last = lines.back();
  lines.pop_back();
  printConsoleLines(program.console, lines);
  printConsoleLine(program.console, "Gesucht wurde in:");
  for (const ConfigPlace& place : places) {
    const std::string directory =
        place.kind == ConfigPlaceKind::Current ? currentDirectory() : place.directory;
    printConsoleRaw(program.console, "  \"" + joinPath(directory, std::string(kConfigName)) + "\"\n");
  }
  printConsoleLine(program.console, last);
  endAfterConfigFault();
}

// The directory and those above it that are missing, made for the user
// alone.
bool makeUserDirectory(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !makeUserDirectory(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Where the rewrite goes: the file read, unless it is the installed default
// or lies in a directory the user cannot write; then the user's own file,
// under the letters of one that is there already.
std::string rewriteTarget(const ProgramState& program) {
  const std::string& path = program.appConfig.configPath;
  const bool elsewhere = program.configIsInstalledDefault || ::access(directoryOf(path).c_str(), W_OK) != 0;
  if (!elsewhere || program.userConfigDirectory.empty()) return path;
  const std::string& directory = program.userConfigDirectory;
  if (!makeUserDirectory(directory)) return joinPath(directory, std::string(kConfigName));
  if (auto existing = findEntryIgnoringCase(directory, kConfigName)) return joinPath(directory, *existing);
  return joinPath(directory, std::string(kConfigName));
}

void printWithPath(const Console& console, std::string_view text, const std::string& path) {
  printConsoleLine(console, "");
  printConsoleRaw(console, cp437ToUtf8(text) + "\"" + path + "\"\n");
  printConsoleLine(console, "");
}

}  // namespace

std::optional<FoundConfig> locateConfigFile(const std::vector<ConfigPlace>& places) {
  for (const ConfigPlace& place : places) {
    if (place.kind == ConfigPlaceKind::Current) {
      if (auto here = findEntryIgnoringCase(".", kConfigName)) return FoundConfig{*here, place.kind};
    } else if (auto there = findEntryIgnoringCase(place.directory, kConfigName)) {
      return FoundConfig{joinPath(place.directory, *there), place.kind};
    }
  }
  return std::nullopt;
}

void readConfig(ProgramState& program) {
  program.userConfigDirectory = userConfigDirectory(environment("XDG_CONFIG_HOME"), environment("HOME"));
  const std::string self = programPath();
  const std::vector<ConfigPlace> places =
      configPlaces(program.userConfigDirectory, self.empty() ? "" : directoryOf(self), SPW_DATA_FROM_PROGRAM);
  const std::optional<FoundConfig> found = locateConfigFile(places);
  if (!found) failNotFound(program, places);
  const std::string& path = found->path;
  program.configIsInstalledDefault = found->kind == ConfigPlaceKind::Installed;
  printWithPath(program.console, "Lade die Konfigurationsdatei :", path);
  std::unique_ptr<RegularFileReader> file = RegularFileReader::open(path);
  if (!file) failWith(program, ConfigFault::CannotOpen);

  ConfigSettings settings;
  settings.printer = program.printerSettings;
  settings.formula = program.pictureParams.formula;
  settings.scheme = program.pictureParams.scheme;
  ConfigLineReader lines(*file);
  const ConfigProblem problem = readConfigText(lines, settings);
  if (lines.readError() != 0) endWithInputOutputError(program.console, path);
  if (problem) {
    if (problemBeeps(problem.fault)) errorBeepOnConsole(program.ui.system);
    printConsoleLines(program.console, problemLines(problem, baseNameOf(programPath())));
    endAfterConfigFault();
  }
  program.appConfig = settings.app;
  program.appConfig.configPath = path;
  program.printerSettings = settings.printer;
  program.pictureParams.formula = settings.formula;
  program.pictureParams.scheme = settings.scheme;
  program.settingsAtStart = comparedSettings(program.printerSettings, program.appConfig.smallPictureLoadMode);
}

void updateConfig(const ProgramState& program) {
  ComparedSettings now = comparedSettings(program.printerSettings, program.appConfig.smallPictureLoadMode);
  if (now == program.settingsAtStart) return;
  const std::string& read = program.appConfig.configPath;
  const std::string path = rewriteTarget(program);
  printWithPath(program.console, "Aktualisiere die Konfigurationsdatei :", path);
  std::unique_ptr<RegularFileReader> previous = RegularFileReader::open(read);
  if (!previous) failWith(program, ConfigFault::CannotOpen);
  // Written elsewhere, the file must stay the user's to change.
  const mode_t permissions = path == read ? previous->permissions()
                                          : static_cast<mode_t>(previous->permissions() | S_IRUSR | S_IWUSR);
  // A temporary of this run's own: another program leaving at the same time
  // writes its own, and the name always holds one complete version.
  std::unique_ptr<FileReplacement> next = FileReplacement::create(path, permissions);
  if (!next) failWith(program, ConfigFault::CannotSave);
  ConfigLineReader lines(*previous);
  const bool written = rewriteConfigText(lines, *next, now) && next->sync();
  // Ending the program skips destructors: the temporary goes first.
  if (lines.readError() != 0) {
    next.reset();
    failWith(program, ConfigFault::CannotOpen);
  }
  if (!written) {
    next.reset();
    failWith(program, ConfigFault::CannotSave);
  }
  // The previous version of the file replaced, if there was one, is kept.
  if (path == read) {
    keepAsBackup(*previous, path);
  } else if (std::unique_ptr<RegularFileReader> replaced = RegularFileReader::open(path)) {
    keepAsBackup(*replaced, path);
  }
  next->commit();
}

}  // namespace spw
