/*
 * Loads the settings of SPIRWERK.CFG into the program's global records and later writes changed
 * ones back. readConfig finds the file, has it parsed into a local record and copies that to the
 * globals only on success; a fault prints its message and ends the program. It must run before
 * updateConfig, which needs the stored path and the snapshot of the values read.
 */
#include "config/config_file.h"

#include <cstdio>
#include <cstdlib>

#include "engine/current_picture.h"
#include "platform/codepage437.h"
#include "platform/dos_files.h"
#include "shell/console.h"

namespace spw {

AppConfig appConfig;

namespace {

constexpr std::string_view kConfigName = "SPIRWERK.CFG";

// The values as they stood after reading, for the comparison at exit.
ComparedSettings settingsAtStart;

std::string directoryOf(const std::string& path) {
  // "/SPW" gives "/", "bin/SPW" gives "bin", and a bare name gives ".".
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
  // A dot counts only after the last slash: "a.b/CFG" becomes "a.b/CFG.old", not "a.old".
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
  return stem + std::string(extension);
}

[[noreturn]] void failWith(ConfigFault fault) {
  ConfigProblem problem;
  problem.fault = fault;
  if (problemBeeps(fault)) errorBeepOnConsole();
  printConsoleLines(problemLines(problem, baseNameOf(programPath())));
  endAfterConfigFault();
}

void printWithPath(std::string_view text, const std::string& path) {
  printConsoleLine("");
  // Only the message is in code page 437; the path is printed unconverted.
  printConsoleRaw(cp437ToUtf8(text) + "\"" + path + "\"\n");
  printConsoleLine("");
}

}  // namespace

std::string locateConfigFile(const std::string& programDirectory) {
  // A hit in the current directory is returned as the bare name; an empty result means neither
  // place has the file.
  if (auto here = findEntryIgnoringCase(".", kConfigName)) return *here;
  if (!programDirectory.empty())
    if (auto there = findEntryIgnoringCase(programDirectory, kConfigName))
      return programDirectory == "/" ? "/" + *there : programDirectory + "/" + *there;
  return {};
}

void readConfig() {
  std::string path = locateConfigFile(directoryOf(programPath()));
  if (path.empty()) failWith(ConfigFault::NotFound);
  printWithPath("Lade die Konfigurationsdatei :", path);
  std::string content;
  FileResult result = readWholeFile(path, content);
  if (result == FileResult::CannotOpen) failWith(ConfigFault::CannotOpen);
  if (result != FileResult::Ok) endWithInputOutputError(path);

  // Parsing can stop halfway, so it works on a copy. The current formula and scheme go in first
  // because the file need not set them.
  ConfigSettings settings;
  settings.printer = printerSettings;
  settings.formula = pictureParams.formula;
  settings.scheme = pictureParams.scheme;
  if (ConfigProblem problem = readConfigText(content, settings)) {
    if (problemBeeps(problem.fault)) errorBeepOnConsole();
    printConsoleLines(problemLines(problem, baseNameOf(programPath())));
    endAfterConfigFault();
  }
  appConfig = settings.app;
  // Has to follow the assignment of the whole record, which would overwrite the path.
  appConfig.configPath = path;
  printerSettings = settings.printer;
  pictureParams.formula = settings.formula;
  pictureParams.scheme = settings.scheme;
  settingsAtStart = comparedSettings(printerSettings, appConfig.smallPictureLoadMode);
}

void updateConfig() {
  ComparedSettings now = comparedSettings(printerSettings, appConfig.smallPictureLoadMode);
  if (now == settingsAtStart) return;
  const std::string& path = appConfig.configPath;
  printWithPath("Aktualisiere die Konfigurationsdatei :", path);
  std::string content;
  if (readWholeFile(path, content) != FileResult::Ok) failWith(ConfigFault::CannotOpen);
  // The new text is written in full beside the old file first, so a failed write leaves the old
  // one untouched.
  const std::string temporary = withExtension(path, ".$$$");
  if (writeWholeFile(temporary, rewriteConfigText(content, now)) != FileResult::Ok) {
    removeFile(temporary);
    failWith(ConfigFault::CannotSave);
  }
  // The new file takes exactly the name of the one that was read, and the
  // previous one stays beside it as ".old"; errors here change nothing more.
  const std::string backup = withExtension(path, ".old");
  // The order matters: the last backup makes way for the current file, whose name is then free for
  // the new one.
  removeFile(backup);
  renameFile(path, backup);
  renameFile(temporary, path);
}

}  // namespace spw
