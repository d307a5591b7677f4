// The configuration file as text: how its lines are read, checked and
// rewritten. Pure functions of the file's bytes; the file itself is opened
// and written elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "print/printer_settings.h"

namespace spw {

// Everything the file sets, before it reaches the program's records.
struct ConfigSettings {
  AppConfig app;
  PrinterSettings printer;
  uint8_t formula = 1;  // start formula of the picture
  uint8_t scheme = 1;   // start colour scheme of the picture
};

enum class ConfigFault {
  None,
  NotFound,
  CannotOpen,
  WrongVersion,
  BadNumber,
  BadResolution,
  BadExtension,
  BadPrinterType,
  MissingDriver,
  CannotSave,
  BadDevice,  // a GeraetCOM1.. value: key
};

struct ConfigProblem {
  ConfigFault fault = ConfigFault::None;
  std::string key;  // BadNumber: the key as spelled in the key table
  int minimum = 0, maximum = 0;
  uint16_t resolution = 0;  // MissingDriver
  explicit operator bool() const { return fault != ConfigFault::None; }
};

// The six values whose change makes the program rewrite the file at exit.
struct ComparedSettings {
  char printerType = 'K';
  bool printer24Pin = false;
  uint8_t printerPort = 1;
  uint8_t printMargin = 7;
  uint8_t printFrame = 0;
  uint8_t smallPictureLoadMode = 1;
  bool operator==(const ComparedSettings&) const = default;
};
ComparedSettings comparedSettings(const PrinterSettings& printer, uint8_t smallPictureLoadMode);

// The file's lines as the reader assembles them: reading stops at the first
// Ctrl-Z; each line keeps its line end; a last line without one gets CR LF
// when it has more than 2 characters and is dropped otherwise.
std::vector<std::string> configLines(std::string_view content);

// Reads every line into `settings` and derives the values that follow from
// them. Stops at the first fault. The settings start from their defaults.
ConfigProblem readConfigText(std::string_view content, ConfigSettings& settings);

// The new file: the lines of `content`, with every printer line and the
// small-picture line replaced by the current value in its usual form.
std::string rewriteConfigText(std::string_view content, const ComparedSettings& current);

// What the program prints for a fault, in code page 437, one entry a line.
// programName is the program as installed, for the not-found message.
std::vector<std::string> problemLines(const ConfigProblem& problem, std::string_view programName);
bool problemBeeps(ConfigFault fault);

}  // namespace spw
