/*
 * Parses the text of the configuration file into settings, and rewrites that text with a few
 * current values while keeping its other lines. Both directions pull lines through
 * ConfigLineReader, which hands out at most kLongestConfigLine characters of a line and remembers
 * whether more follows. For reading, applyLine matches each line against keyTable and checks its
 * value, and deriveValues then fills in what depends on several lines. For rewriting, lines that
 * begin with a known prefix are replaced and the rest are copied, overlong ones in two parts. The
 * first fault ends the reading and comes back as a ConfigProblem, which problemLines turns into
 * the message.
 */
#include "config/config_text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace spw {

namespace {

// The end-of-text mark of DOS files. The reader stops at it, so whatever follows is neither read
// as a setting nor copied when rewriting.
constexpr char kCtrlZ = 26;

enum class KeyKind { Version, WorkDir, Number, Resolution, Extension, Printer, Device };

// One row of keyTable. Number rows use the range and store; a Device row keeps its port number in
// minimum; the other kinds need only the name, and their store stays null.
struct KeySpec {
  std::string_view name;
  KeyKind kind = KeyKind::Number;
  int minimum = 0, maximum = 0;
  void (*store)(ConfigSettings&, int) = nullptr;
};

// A lambda without captures converts to the plain function pointer in KeySpec. The cast narrows
// the int to the field's own type, which is why applyLine checks the range before it calls store.
#define SPW_STORE(field) [](ConfigSettings& s, int v) { s.field = static_cast<decltype(s.field)>(v); }

// In the order a line is tried against them; the first key it begins with decides.
const KeySpec keyTable[] = {
    {"SPIRWERK.CFG", KeyKind::Version},
    {"STARTVERZ", KeyKind::WorkDir},
    {"DriverNr640x480", KeyKind::Number, 0, 43, SPW_STORE(app.driverNr640)},
    {"DriverNr800x600", KeyKind::Number, 0, 43, SPW_STORE(app.driverNr800)},
    {"DriverNr1024x768", KeyKind::Number, 0, 43, SPW_STORE(app.driverNr1024)},
    {"*Anschluss", KeyKind::Number, 1, 6, SPW_STORE(printer.printerPort)},
    {"LPT1NETZ", KeyKind::Number, 0, 2, SPW_STORE(printer.lpt1Net)},
    {"FarbMode", KeyKind::Number, 1, 24, SPW_STORE(scheme)},
    {"Funktion", KeyKind::Number, 1, 2, SPW_STORE(formula)},
    {"*KleinbildLadeMode", KeyKind::Number, 0, 2, SPW_STORE(app.smallPictureLoadMode)},
    {"*Rand", KeyKind::Number, 0, 20, SPW_STORE(printer.printMargin)},
    {"*Rahmen", KeyKind::Number, 0, 8, SPW_STORE(printer.printFrame)},
    {"UserFarbe_R", KeyKind::Number, 0, 63, SPW_STORE(app.userColourR)},
    {"UserFarbe_G", KeyKind::Number, 0, 63, SPW_STORE(app.userColourG)},
    {"UserFarbe_B", KeyKind::Number, 0, 63, SPW_STORE(app.userColourB)},
    {"StartTitelFarbe", KeyKind::Number, 1, 13, SPW_STORE(app.startTitleColour)},
    {"HilfeFarbe", KeyKind::Number, 1, 15, SPW_STORE(app.helpColour)},
    {"HilfeHervorhebung", KeyKind::Number, 1, 15, SPW_STORE(app.helpHighlight)},
    {"HinweisFarbe", KeyKind::Number, 1, 13, SPW_STORE(app.noticeColour)},
    {"HinweisTitelFarbe", KeyKind::Number, 0, 15, SPW_STORE(app.noticeTitleColour)},
    {"HinweisTitelSchatten", KeyKind::Number, 0, 15, SPW_STORE(app.noticeTitleShadow)},
    {"TitelFarbe", KeyKind::Number, 0, 15, SPW_STORE(app.titleColour)},
    {"TitelSchatten", KeyKind::Number, 0, 15, SPW_STORE(app.titleShadow)},
    {"STARTAUFL", KeyKind::Resolution},
    {"ERWEITERUNG", KeyKind::Extension},
    {"*Drucker", KeyKind::Printer},
    // The host devices of the ports (minimum: the port), for today's machines.
    {"GeraetLPT1", KeyKind::Device, 1},
    {"GeraetLPT2", KeyKind::Device, 2},
    {"GeraetCOM1", KeyKind::Device, 3},
    {"GeraetCOM2", KeyKind::Device, 4},
    {"GeraetCOM3", KeyKind::Device, 5},
};

#undef SPW_STORE

ConfigProblem problemOf(ConfigFault fault) {
  ConfigProblem problem;
  problem.fault = fault;
  return problem;
}

// Changes ASCII letters only and does not depend on the locale, so bytes above 127, such as
// umlauts in code page 437, stay as they are.
char upperAsciiLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool beginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (upperAsciiLetter(text[i]) != upperAsciiLetter(prefix[i])) return false;
  return true;
}

// The line without its line end: CR LF or a lone LF, whichever is there.
std::string_view withoutLineEnd(std::string_view line) {
  // CR LF has to be tested first: cutting only the LF would leave a CR in the value, and
  // parseWholeNumber would refuse "5\r".
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") return line.substr(0, line.size() - 2);
  if (!line.empty() && line.back() == '\n') return line.substr(0, line.size() - 1);
  return line;
}

bool isSetting(std::string_view line) {
  // The line still has its line end here, so two characters or fewer is an empty line with its CR
  // LF.
  if (line.size() <= 2 || line.find('=') == std::string_view::npos) return false;
  char first = line[0];
  return first != '!' && first != ':' && first != ';' && first != '{';
}

// A whole decimal number, optionally signed, and nothing else.
bool parseWholeNumber(std::string_view text, long long& out) {
  // On failure out is left alone. An empty text, a lone sign and trailing blanks all fail: "+5"
  // gives 5, but "5 " is refused.
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Tested before the multiplication, so value can reach at most 10,000,000,009 and never
    // overflows, however many digits follow.
    if (value > 1'000'000'000LL) return false;  // far beyond every range
    value = value * 10 + (text[i] - '0');
  }
  out = negative ? -value : value;
  return true;
}

ConfigProblem applyPrinter(std::string_view value, PrinterSettings& printer) {
  std::string type;
  for (char c : value) type += upperAsciiLetter(c);
  while (!type.empty() && type.back() == ' ') type.pop_back();
  // The pin count is split off the end before the name is compared: "Epson24" sets printer24Pin
  // and leaves "EPSON", "IBMpro9" clears it and leaves "IBMPRO". A name without a number keeps the
  // pin setting it had.
  if (type.size() >= 2 && type.compare(type.size() - 2, 2, "24") == 0) {
    printer.printer24Pin = true;
    type.resize(type.size() - 2);
  } else if (!type.empty() && type.back() == '9') {
    printer.printer24Pin = false;
    type.pop_back();
  }
  if (type == "EPSON")
    printer.setType(PrinterType::Epson);
  else if (type == "IBMPRO")
    printer.setType(PrinterType::Ibm);
  else if (type != "KEINER")
    return problemOf(ConfigFault::BadPrinterType);
  return {};
}

// Applies one line to the settings. Comments, lines without "=" and unknown keys are passed over
// without a fault; only a known key with a bad value gives a problem.
ConfigProblem applyLine(std::string_view rawLine, ConfigSettings& settings) {
  if (!isSetting(rawLine)) return {};
  std::string_view line = withoutLineEnd(rawLine.substr(0, kLongestConfigLine));
  const KeySpec* entry = nullptr;
  // Only the beginning has to match, so anything between the key and the "=" is ignored: "Funktion
  // (1-2) = 2" sets the formula to 2. A new key that begins with another key's name must therefore
  // stand before it in the table.
  for (const KeySpec& candidate : keyTable)
    if (beginsWithIgnoringCase(line, candidate.name)) {
      entry = &candidate;
      break;
    }
  if (!entry) return {};
  size_t equals = line.find('=');
  if (equals == std::string_view::npos)
    return {};  // the '=' was in the line end or beyond the looked-at part
  std::string_view value = line.substr(equals + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);

  long long number = 0;
  switch (entry->kind) {
    case KeyKind::Version:
      // Only the first three characters count, so "1.50" passes as well.
      if (value.substr(0, 3) != "1.5") return problemOf(ConfigFault::WrongVersion);
      return {};
    case KeyKind::WorkDir:
      // Cut to 67 characters; blanks at the end are kept as part of the directory.
      settings.app.workDir = std::string(value.substr(0, 67));
      return {};
    case KeyKind::Number:
      // The parse comes first in the condition, since number is only meaningful once it has
      // succeeded. The row's range goes into the problem for the message.
      if (!parseWholeNumber(value, number) || number < entry->minimum || number > entry->maximum) {
        ConfigProblem problem = problemOf(ConfigFault::BadNumber);
        problem.key = entry->name;
        problem.minimum = entry->minimum;
        problem.maximum = entry->maximum;
        return problem;
      }
      entry->store(settings, static_cast<int>(number));
      return {};
    case KeyKind::Resolution:
      if (!parseWholeNumber(value, number) || (number != 640 && number != 800 && number != 1024))
        return problemOf(ConfigFault::BadResolution);
      settings.app.startResolution = static_cast<uint16_t>(number);
      return {};
    case KeyKind::Extension:
      // The dot is looked for in the whole value, before the cut to three characters: "abcd.e" is
      // a fault, while "abcd" becomes "abc".
      if (value.find('.') != std::string_view::npos) return problemOf(ConfigFault::BadExtension);
      settings.app.defaultExtension = value.empty() ? "*" : std::string(value.substr(0, 3));
      return {};
    case KeyKind::Printer:
      return applyPrinter(value, settings.printer);
    case KeyKind::Device: {
      const int port = entry->minimum;
      const std::optional<PortDevice> device = parsePortDevice(value, isSerialPort(port));
      if (!device) {
        ConfigProblem problem = problemOf(ConfigFault::BadDevice);
        problem.key = entry->name;
        return problem;
      }
      // Ports count from 1 and the array from 0: GeraetCOM1 is port 3 and fills element 2.
      settings.printer.portDevices[static_cast<size_t>(port - 1)] = *device;
      return {};
    }
  }
  return {};
}

// Runs after the last line because the keys may come in any order: the start resolution can stand
// before or after the driver numbers it selects from.
ConfigProblem deriveValues(ConfigSettings& settings) {
  AppConfig& app = settings.app;
  settings.printer.printRotated = app.startResolution != 640;
  // The last branch can only mean 1024, as readConfigText starts with 800 and applyLine admits
  // just 640, 800 and 1024.
  app.driverNr = app.startResolution == 640   ? app.driverNr640
                 : app.startResolution == 800 ? app.driverNr800
                                              : app.driverNr1024;
  if (app.driverNr == 0) {
    ConfigProblem problem = problemOf(ConfigFault::MissingDriver);
    problem.resolution = app.startResolution;
    return problem;
  }
  // HinweisFarbe is limited to 1..13, so the two neighbours stay within 0..14; the default 13
  // gives 12 and 14.
  app.noticeColourDark = static_cast<uint8_t>(app.noticeColour - 1);
  app.noticeColourLight = static_cast<uint8_t>(app.noticeColour + 1);
  return {};
}

std::string canonicalPrinterLine(const ComparedSettings& s) {
  const PrinterType kind = printerTypeFromLetter(s.printerType);
  std::string type = kind == PrinterType::Epson ? "Epson" : kind == PrinterType::Ibm ? "IBMpro" : "Keiner";
  // "Keiner" gets no pin count; an Epson with 24 pins gives "*Drucker=Epson24", which applyPrinter
  // reads back to the same values.
  if (s.printerType != printerTypeLetter(PrinterType::None)) type += s.printer24Pin ? "24" : "9";
  return "*Drucker=" + type;
}

}  // namespace

ComparedSettings comparedSettings(const PrinterSettings& printer, uint8_t smallPictureLoadMode) {
  return {printer.printerType, printer.printer24Pin, printer.printerPort,
          printer.printMargin, printer.printFrame,   smallPictureLoadMode};
}

// Makes sure that at least one unread byte stands at position_, reading the next block when the
// current one is used up. False means the end, and ended_ keeps it so for all later calls.
bool ConfigLineReader::fill() {
  if (ended_) return false;
  if (position_ < end_) return true;
  const IoResult got = source_.read(block_, sizeof block_);
  // Kept apart because a failed read that delivers nothing otherwise looks just like the end of
  // the file.
  if (got.error != 0) readError_ = got.error;
  position_ = 0;
  end_ = got.count;
  if (end_ == 0) ended_ = true;
  return !ended_;
}

// Puts the next line into head, with its line end, or only its first kLongestConfigLine characters
// and longer_ set. The loop goes round again when a line crosses from one block into the next.
bool ConfigLineReader::next(std::string& head) {
  // The caller did not want the rest of the last long line. It has to be skipped, or it would come
  // out as a line of its own.
  if (longer_) finishLine(nullptr);
  head.clear();
  while (fill()) {
    const size_t room = kLongestConfigLine - head.size();
    const size_t span = std::min(room, end_ - position_);
    const char* at = reinterpret_cast<const char*>(block_ + position_);
    for (size_t i = 0; i < span; ++i) {
      if (at[i] == kCtrlZ) {
        head.append(at, i);
        // The text before the mark may still be a last line, so the code goes on to the end of the
        // method instead of returning false here.
        ended_ = true;
        break;
      }
      if (at[i] == '\n') {
        head.append(at, i + 1);
        position_ += i + 1;
        return true;
      }
    }
    if (ended_) break;
    head.append(at, span);
    position_ += span;
    if (head.size() == kLongestConfigLine) {
      // Full: whatever follows before the end of the file is more of this line.
      if (fill() && block_[position_] != kCtrlZ) {
        // The byte just looked at stays unread. It may be the line's own LF, which finishLine then
        // passes on as the whole rest.
        longer_ = true;
        return true;
      }
      ended_ = true;
      break;
    }
  }
  // The last line, without a line end of its own.
  if (head.size() <= 2) return false;
  // With the line end added, the last line looks like the others to isSetting and to the
  // rewriting. A full head thereby grows two characters past the limit, which applyLine cuts off
  // again.
  head += "\r\n";
  return true;
}

// Reads on to the end of a long line and copies it to the sink, or drops it when sink is null. If
// the line was not cut, nothing is read and the result is true.
bool ConfigLineReader::finishLine(ByteSink* sink) {
  bool taken = true;
  auto pass = [&](const void* from, size_t count) {
    // After a failed write nothing more is sent, but the reading goes on, so the reader still ends
    // up at the start of the next line.
    if (sink && taken && count > 0)
      taken = sink->write(static_cast<const uint8_t*>(from), count).count == count;
  };
  while (longer_ && fill()) {
    const uint8_t* at = block_ + position_;
    const size_t available = end_ - position_;
    const void* lf = std::memchr(at, '\n', available);
    const size_t upTo = lf ? static_cast<size_t>(static_cast<const uint8_t*>(lf) - at) + 1 : available;
    // The mark is searched only up to the LF, because one further on belongs to a later line and
    // is met there.
    if (const void* ctrlZ = std::memchr(at, kCtrlZ, upTo)) {
      pass(at, static_cast<size_t>(static_cast<const uint8_t*>(ctrlZ) - at));
      ended_ = true;
      break;
    }
    pass(at, upTo);
    position_ += upTo;
    if (lf) longer_ = false;
  }
  if (longer_) {
    // The file ended inside the line: it gets its line end, being long.
    pass("\r\n", 2);
    longer_ = false;
  }
  return taken;
}

bool ConfigLineReader::passRest(ByteSink& sink) {
  return finishLine(&sink);
}

namespace {

// A text in memory as a byte stream.
class TextSource final : public ByteSource {
 public:
  // Keeps a view, not a copy, so the text must outlive the source.
  explicit TextSource(std::string_view text) : text_(text) {}
  IoResult read(uint8_t* into, size_t count) override {
    const size_t n = std::min(count, text_.size());
    std::memcpy(into, text_.data(), n);
    // The view shrinks from the front with each read; once it is empty, read returns a count of 0,
    // which fill takes as the end.
    text_.remove_prefix(n);
    return {n, 0};
  }

 private:
  std::string_view text_;
};

class TextSink final : public ByteSink {
 public:
  IoResult write(const uint8_t* from, size_t count) override {
    text.append(reinterpret_cast<const char*>(from), count);
    return {count, 0};
  }
  std::string text;
};

bool writeText(ByteSink& out, std::string_view text) {
  return out.write(reinterpret_cast<const uint8_t*>(text.data()), text.size()).count == text.size();
}

}  // namespace

ConfigProblem readConfigText(ConfigLineReader& lines, ConfigSettings& settings) {
  // These three start afresh on each reading; every other setting that the file leaves out keeps
  // the value the caller put in.
  settings.app.startResolution = 800;
  settings.app.defaultExtension = "*";
  settings.app.workDir.clear();
  std::string line;
  while (lines.next(line))
    if (ConfigProblem problem = applyLine(line, settings)) return problem;
  return deriveValues(settings);
}

ConfigProblem readConfigText(std::string_view content, ConfigSettings& settings) {
  TextSource source(content);
  ConfigLineReader lines(source);
  return readConfigText(lines, settings);
}

bool rewriteConfigText(ConfigLineReader& lines, ByteSink& out, const ComparedSettings& current) {
  // The prefixes are compared without regard to case. A matching line is replaced whole, with
  // anything written after its value; a setting that has no line in the file is not added.
  const struct {
    std::string_view prefix;
    std::string replacement;
  } replacements[] = {
      {"*DRUCKER", canonicalPrinterLine(current)},
      {"*ANSCHLUSS", "*Anschluss=" + std::to_string(current.printerPort)},
      {"*RAND", "*Rand=" + std::to_string(current.printMargin)},
      {"*RAHMEN", "*Rahmen=" + std::to_string(current.printFrame)},
      {"*KLEINB", "*KleinBildLadeMode=" + std::to_string(current.smallPictureLoadMode)},
  };
  std::string line;
  while (lines.next(line)) {
    const std::string* replacement = nullptr;
    // line[0] exists because next returns true only with at least one character in the line.
    if (line[0] == '*')
      for (const auto& r : replacements)
        if (beginsWithIgnoringCase(line, r.prefix)) {
          replacement = &r.replacement;
          break;
        }
    if (replacement) {
      // If the replaced line was a long one, its rest is not copied: the following call of next
      // skips it.
      if (!writeText(out, *replacement) || !writeText(out, "\r\n")) return false;
    } else if (!writeText(out, line) || (lines.longer() && !lines.passRest(out))) {
      return false;
    }
  }
  return true;
}

std::string rewriteConfigText(std::string_view content, const ComparedSettings& current) {
  TextSource source(content);
  ConfigLineReader lines(source);
  TextSink out;
  // The result can be ignored, as TextSink takes everything it is given.
  rewriteConfigText(lines, out, current);
  return out.text;
}

bool problemBeeps(ConfigFault fault) {
  return fault != ConfigFault::NotFound && fault != ConfigFault::None;
}

// Gives the message as lines in code page 437, an empty string standing for a blank line. The
// other fields of the problem matter only for the faults that name them, and programName only for
// NotFound.
std::vector<std::string> problemLines(const ConfigProblem& problem, std::string_view programName) {
  switch (problem.fault) {
    case ConfigFault::None:
      return {};
    case ConfigFault::NotFound:
      return {"", "Die Konfigurationsdatei \"SPIRWERK.CFG\" konnte nicht gefunden werden !",
              "Bitte erstellen Sie eine Konfigurationsdatei und kopieren Sie diese in",
              "in das selbe Verzeichnis wie \"" + std::string(programName) + "\".", ""};
    case ConfigFault::CannotOpen:
      // The literal is split because a hex escape runs on over every hex digit: the "ff" of
      // "ffnen" would otherwise become part of it.
      return {
          "Kann SPIRWERK.CFG nicht \x94"
          "ffnen."};
    case ConfigFault::WrongVersion:
      return {"Ung\x81ltige Version von SPIRWERK.CFG !", ""};
    case ConfigFault::BadNumber:
      // A refused value of "*Rand", for example, names the key and gives the range as "0...20".
      return {"Fehler bei der Angabe von \"" + problem.key + "\" !",
              "G\x81ltige Werte sind: " + std::to_string(problem.minimum) + "..." +
                  std::to_string(problem.maximum) + ".",
              ""};
    case ConfigFault::BadResolution:
      return {"Fehler bei der Angabe der Startaufl\x94sung !", "G\x81ltige Werte sind: 640, 800, 1024.", ""};
    case ConfigFault::BadExtension:
      return {"Ung\x81ltige Angabe der Dateinamenserweiterungsvorgabe !",
              "Es darf nur die reine Erweiterung (ohne Punkt) angegeben werden.", ""};
    case ConfigFault::BadPrinterType:
      return {"Fehler bei der Angabe des Druckertyps !",
              "M\x94gliche Typen sind: Epson9, Epson24, IBMpro9, IBMpro24, Keiner.", ""};
    case ConfigFault::MissingDriver:
      return {"F\x81r die gew\x81nschte Startaufl\x94sung (" + std::to_string(problem.resolution) +
                  " Punkte) ist keine Treibernummer",
              "angegeben !", "",
              "Bitte tragen Sie die entsprechende Treibernummer in der Datei \"SPIRWERK.CFG\"",
              "ein oder \x84ndern Sie dort den Wert f\x81r die Startaufl\x94sung."};
    case ConfigFault::CannotSave:
      return {"Kann SPIRWERK.CFG nicht speichern."};
    case ConfigFault::BadDevice:
      // Only a serial line's value can be wrong: a parallel port takes any path.
      return {"Fehler bei der Angabe von \"" + problem.key + "\" !",
              "G\x81ltige Werte sind: Ger\x84tedatei[,Baudrate[,XONXOFF|RTSCTS|KEIN]].", ""};
  }
  return {};
}

}  // namespace spw
