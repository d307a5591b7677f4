// The configuration file as text: how its lines are read, checked and
// rewritten. Pure functions of the file's bytes, taken from a byte stream a
// block at a time; the file itself is opened and written elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "platform/byte_stream.h"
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

// At most this many characters of a line, its line end included, are held
// and looked at; the rest of a longer line is skipped (or passed on).
constexpr size_t kLongestConfigLine = 255;

// The file's lines as the reader assembles them: reading stops at the first
// Ctrl-Z; each line keeps its line end; a last line without one gets CR LF
// when it has more than 2 characters and is dropped otherwise. Memory stays
// the same whatever the file holds: a line is held only as far as
// kLongestConfigLine.
class ConfigLineReader {
 public:
  explicit ConfigLineReader(ByteSource& source) : source_(source) {}

  // The next line's first characters (the whole line when it is short
  // enough); false after the last line. The rest of the line before is
  // skipped if it was not passed on.
  bool next(std::string& head);
  // The line that next() gave has more characters than its head.
  bool longer() const { return longer_; }
  // Writes the rest of that line, with its line end as assembled, into the
  // sink; false when the sink did not take it all.
  bool passRest(ByteSink& sink);
  // The system's fault number of a failed read (the text ends there); 0 for none.
  int readError() const { return readError_; }

 private:
  bool fill();
  // Moves on to the end of the current line, into `sink` when there is one.
  bool finishLine(ByteSink* sink);

  ByteSource& source_;
  uint8_t block_[16 * 1024] = {};
  size_t position_ = 0, end_ = 0;
  bool ended_ = false;  // at the end of the file or at a Ctrl-Z
  bool longer_ = false;
  int readError_ = 0;
};

// Reads every line into `settings` and derives the values that follow from
// them. Stops at the first fault. The settings start from their defaults.
ConfigProblem readConfigText(ConfigLineReader& lines, ConfigSettings& settings);
ConfigProblem readConfigText(std::string_view content, ConfigSettings& settings);

// The new file: the lines, with every printer line and the small-picture
// line replaced by the current value in its usual form, every other line
// passed on whole however long. False when the sink did not take it all.
bool rewriteConfigText(ConfigLineReader& lines, ByteSink& out, const ComparedSettings& current);
std::string rewriteConfigText(std::string_view content, const ComparedSettings& current);

// What the program prints for a fault, in code page 437, one entry a line.
// programName is the program as installed, for the not-found message.
std::vector<std::string> problemLines(const ConfigProblem& problem, std::string_view programName);
bool problemBeeps(ConfigFault fault);

}  // namespace spw
