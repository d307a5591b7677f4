#include "program/config_file.h"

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

void printWithPath(const Console& console, std::string_view text, const std::string& path) {
  printConsoleLine(console, "");
  printConsoleRaw(console, cp437ToUtf8(text) + "\"" + path + "\"\n");
  printConsoleLine(console, "");
}

}  // namespace

std::string locateConfigFile(const std::string& programDirectory) {
  if (auto here = findEntryIgnoringCase(".", kConfigName)) return *here;
  if (!programDirectory.empty())
    if (auto there = findEntryIgnoringCase(programDirectory, kConfigName))
      return programDirectory == "/" ? "/" + *there : programDirectory + "/" + *there;
  return {};
}

void readConfig(ProgramState& program) {
  std::string path = locateConfigFile(directoryOf(programPath()));
  if (path.empty()) failWith(program, ConfigFault::NotFound);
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
  const std::string& path = program.appConfig.configPath;
  printWithPath(program.console, "Aktualisiere die Konfigurationsdatei :", path);
  std::unique_ptr<RegularFileReader> previous = RegularFileReader::open(path);
  if (!previous) failWith(program, ConfigFault::CannotOpen);
  // A temporary of this run's own: another program leaving at the same time
  // writes its own, and the name always holds one complete version.
  std::unique_ptr<FileReplacement> next = FileReplacement::create(path, previous->permissions());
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
  keepAsBackup(*previous, path);
  next->commit();
}

}  // namespace spw
