/*
 * Reads the bytes sent to a dot-matrix printer back into commands and works out what they print.
 * parsePrinterStream makes the command list that the two other steps take: listPrinterStream
 * writes it as text, folding lines that repeat, and strikeDots moves a head over the paper and
 * collects the dots. The model decides which ink commands are valid and how fine the vertical unit
 * is, so a stream must be parsed and struck with the same one.
 */
#include "print/printer_stream.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace spw {

namespace {

constexpr uint8_t kEsc = 0x1B;

std::string hexByte(uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

std::string at(size_t offset) {
  return " at byte " + std::to_string(offset);
}

// The ink an ink command selects, 0 when it is none of the printer's.
int inkOf(PrinterModel model, uint8_t letter, int parameter) {
  // Epson has one ink command with a number, and its numbers are not the ink numbers used here:
  // ESC r 4 is ink 1, ESC r 0 is ink 4. On the IBM models the letter alone chooses, and ESC r
  // gives 0.
  if (printerTypeOf(model) == 'E') {
    if (letter != 'r') return 0;
    switch (parameter) {
      case 4:
        return 1;
      case 2:
        return 2;
      case 1:
        return 3;
      case 0:
        return 4;
      default:
        return 0;
    }
  }
  switch (letter) {
    case 'y':
      return 1;
    case 'c':
      return 2;
    case 'm':
      return 3;
    case 'b':
      return 4;
    default:
      return 0;
  }
}

// Data bytes in runs: "FF×13 00×639 80".
std::string dataRuns(const std::vector<uint8_t>& data) {
  std::string out;
  for (size_t i = 0; i < data.size();) {
    size_t j = i;
    while (j < data.size() && data[j] == data[i]) ++j;
    if (!out.empty()) out += ' ';
    out += hexByte(data[i]);
    if (j - i > 1) out += "\u00d7" + std::to_string(j - i);
    i = j;
  }
  return out;
}

// Lines that repeat as a block are written once, followed by their count. A
// block of several lines ends with a line feed, so that blocks are bands of
// the print and not some rotation of them.
std::string collapseRepeats(const std::vector<std::string>& lines) {
  constexpr size_t kLongestBlock = 64;
  std::map<std::string, int> ids;
  std::vector<int> id;
  // Each different line gets a number, the count of those found before it, so that blocks are
  // compared by numbers and not by text. A line seen before keeps its first number, since emplace
  // leaves an existing entry alone.
  for (const std::string& line : lines)
    id.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
  auto sameBlock = [&](size_t a, size_t b, size_t length) {
    return std::equal(id.begin() + static_cast<long>(a), id.begin() + static_cast<long>(a + length),
                      id.begin() + static_cast<long>(b));
  };
  std::string out;
  for (size_t i = 0; i < lines.size();) {
    size_t bestLength = 0, bestCount = 1;
    // The block that covers the most lines wins, and on a tie the shorter one, as only a larger
    // product replaces it: four equal lines are 1 × 4, not 2 × 2. The bound leaves room for a
    // second copy.
    for (size_t length = 1; length <= kLongestBlock && i + 2 * length <= lines.size(); ++length) {
      size_t count = 1;
      while (i + (count + 1) * length <= lines.size() && sameBlock(i, i + count * length, length)) ++count;
      const std::string& last = lines[i + length - 1];
      const bool endsWithFeed = last.size() >= 2 && last.compare(last.size() - 2, 2, "LF") == 0;
      if (count > 1 && (length == 1 || endsWithFeed) && count * length > bestCount * bestLength) {
        bestLength = length;
        bestCount = count;
      }
    }
    if (bestLength == 0) {
      out += lines[i++] + "\n";
      continue;
    }
    // A, B, A, B, A, B with B ending in LF becomes A, B and "(the 2 lines above, 3 times in all)";
    // then all six lines are skipped.
    for (size_t k = 0; k < bestLength; ++k) out += lines[i + k] + "\n";
    out += "(" +
           std::string(bestLength == 1 ? "the line above"
                                       : "the " + std::to_string(bestLength) + " lines above") +
           ", " + std::to_string(bestCount) + " times in all)\n";
    i += bestLength * bestCount;
  }
  return out;
}

}  // namespace

std::optional<PrinterModel> printerModelNamed(std::string_view name) {
  if (name == "epson9") return PrinterModel::Epson9;
  if (name == "epson24") return PrinterModel::Epson24;
  if (name == "ibm9") return PrinterModel::Ibm9;
  if (name == "ibm24") return PrinterModel::Ibm24;
  return std::nullopt;
}

char printerTypeOf(PrinterModel model) {
  return model == PrinterModel::Epson9 || model == PrinterModel::Epson24 ? 'E' : 'I';
}

bool is24Pin(PrinterModel model) {
  return model == PrinterModel::Epson24 || model == PrinterModel::Ibm24;
}

int verticalUnitsPerInch(PrinterModel model) {
  // Not the same question as is24Pin: the 24-pin IBM model counts in 216ths like the 9-pin ones.
  return model == PrinterModel::Epson24 ? 180 : 216;
}

double pinDiameterMm(PrinterModel model) {
  return is24Pin(model) ? 0.20 : 0.34;
}

std::optional<PrinterModel> printerModelOf(const PrinterSettings& settings) {
  switch (settings.type()) {
    case PrinterType::Epson:
      return settings.printer24Pin ? PrinterModel::Epson24 : PrinterModel::Epson9;
    case PrinterType::Ibm:
      return settings.printer24Pin ? PrinterModel::Ibm24 : PrinterModel::Ibm9;
    case PrinterType::None:
      break;
  }
  return std::nullopt;
}

// Stops at the first thing it cannot read: `error` then tells of a foreign byte or command, `cut`
// of a command broken off by the end. Either way the commands before it stay in the list.
ParsedStream parsePrinterStream(std::string_view bytes, PrinterModel model) {
  ParsedStream stream;
  using Kind = StreamCommand::Kind;
  const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  for (size_t i = 0; i < bytes.size();) {
    StreamCommand c;
    c.offset = i;
    const uint8_t byte = byteAt(i);
    if (byte != kEsc) {
      switch (byte) {
        case ' ':
          c.kind = Kind::Blank;
          break;
        case 0x0D:
          c.kind = Kind::CarriageReturn;
          break;
        case 0x0A:
          c.kind = Kind::LineFeed;
          break;
        case 0x14:
          c.kind = Kind::Dc4;
          break;
        case 0x12:
          c.kind = Kind::Dc2;
          break;
        default:
          stream.error = "byte " + hexByte(byte) + " is none of our commands" + at(i);
          return stream;
      }
      stream.commands.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= bytes.size()) {
      stream.cut = "the stream ends inside ESC" + at(i);
      return stream;
    }
    const uint8_t letter = byteAt(i + 1);
    // How many parameter bytes the command has.
    size_t parameters = 0;
    switch (letter) {
      case '3':
      case 'J':
        parameters = 1;
        break;
      case '2':
        break;
      case 'L':
        parameters = 2;
        break;
      case 'r':
        parameters = printerTypeOf(model) == 'E' ? 1 : 0;
        break;
      default:
        // The IBM ink letters come here, and so do unknown ones; inkOf tells them apart further
        // down.
        parameters = 0;
        break;
    }
    // This also keeps byteAt(i + 3) and the subtraction of `begin` below within bounds for ESC L.
    // A command that ends with the last byte is whole.
    if (i + 2 + parameters > bytes.size()) {
      stream.cut = std::string("the stream ends inside ESC ") + static_cast<char>(letter) + at(i);
      return stream;
    }
    const int parameter = parameters > 0 ? byteAt(i + 2) : 0;
    switch (letter) {
      case '3':
        c.kind = Kind::LineSpacing;
        c.value = parameter;
        break;
      case 'J':
        c.kind = Kind::Feed;
        c.value = parameter;
        break;
      case '2':
        c.kind = Kind::SixthInch;
        break;
      case 'L': {
        c.kind = Kind::Graphics;
        c.nL = parameter;
        c.nH = byteAt(i + 3);
        // Low byte first: 128 and 2 mean 128 + 256 * 2 = 640 columns.
        const size_t count = static_cast<size_t>(c.nL + 256 * c.nH);
        const size_t begin = i + 4;
        const size_t available = std::min(count, bytes.size() - begin);
        c.data.assign(bytes.begin() + static_cast<long>(begin),
                      bytes.begin() + static_cast<long>(begin + available));
        if (available < count)
          stream.cut = "the stream ends after " + std::to_string(available) + " of " + std::to_string(count) +
                       " data bytes of ESC L" + at(i);
        // A block cut short is kept with the columns that came, so that strikeDots still prints
        // them. The step at the loop's end does not count the data, so i is moved past it here.
        stream.commands.push_back(c);
        if (!stream.cut.empty()) return stream;
        i = begin + count;
        continue;
      }
      default:
        c.kind = Kind::Ink;
        c.value = inkOf(model, letter, parameter);
        c.spelling = std::string("ESC ") + static_cast<char>(letter);
        if (parameters > 0) c.spelling += " " + std::to_string(parameter);
        if (c.value == 0) {
          stream.error = "ESC " + hexByte(letter) + (parameters ? " " + std::to_string(parameter) : "") +
                         " is none of our commands for this printer" + at(i);
          return stream;
        }
        break;
    }
    stream.commands.push_back(c);
    i += 2 + parameters;
  }
  return stream;
}

std::string listPrinterStream(const ParsedStream& stream) {
  using Kind = StreamCommand::Kind;
  std::vector<std::string> lines;
  std::string line;
  auto add = [&line](const std::string& token) {
    if (!line.empty()) line += ' ';
    line += token;
  };
  auto endLine = [&] {
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  const auto& commands = stream.commands;
  for (size_t i = 0; i < commands.size(); ++i) {
    const StreamCommand& c = commands[i];
    switch (c.kind) {
      case Kind::Blank: {
        // j ends on the last blank of the run and the loop's ++i steps past it; seven blanks
        // become SP×7.
        size_t j = i;
        while (j + 1 < commands.size() && commands[j + 1].kind == Kind::Blank) ++j;
        add(j > i ? "SP\u00d7" + std::to_string(j - i + 1) : "SP");
        i = j;
        break;
      }
      case Kind::CarriageReturn:
        add("CR");
        // CR LF stays together on its line.
        if (i + 1 >= commands.size() || commands[i + 1].kind != Kind::LineFeed) endLine();
        break;
      case Kind::LineFeed:
        add("LF");
        endLine();
        break;
      case Kind::Dc4:
        add("DC4");
        break;
      case Kind::Dc2:
        add("DC2");
        break;
      case Kind::LineSpacing:
        add("ESC 3 " + std::to_string(c.value));
        endLine();
        break;
      case Kind::SixthInch:
        add("ESC 2");
        break;
      case Kind::Feed:
        add("ESC J " + std::to_string(c.value));
        endLine();
        break;
      case Kind::Ink:
        add(c.spelling);
        break;
      case Kind::Graphics:
        add("ESC L " + std::to_string(c.nL) + " " + std::to_string(c.nH) + " | " + dataRuns(c.data) + " |");
        break;
    }
  }
  // Tokens after the last line end, such as a DC2, are still waiting in `line`.
  endLine();
  std::string out = collapseRepeats(lines);
  if (!stream.cut.empty()) out += "(" + stream.cut + ")\n";
  if (!stream.error.empty()) out += "(" + stream.error + ")\n";
  return out;
}

// Follows the head through the commands. A carriage return changes only x, a feed only y, so
// passes that follow a bare CR strike over the same line, and their inks can mix there. A dot
// struck twice is listed twice.
Paper strikeDots(const ParsedStream& stream, PrinterModel model) {
  using Kind = StreamCommand::Kind;
  const int unitsPerInch = verticalUnitsPerInch(model);
  Paper paper;
  // Until a command says otherwise the ink is black and lines are 1/6 inch apart: 216 / 6 = 36
  // units, or 30 at 180 an inch.
  int x = 0, y = 0, ink = 4;
  int lineSpacing = unitsPerInch / 6;
  bool warned = false;
  auto reach = [&paper](int across, int down) {
    paper.width = std::max(paper.width, across);
    paper.height = std::max(paper.height, down);
  };
  for (const StreamCommand& c : stream.commands) {
    switch (c.kind) {
      case Kind::Blank:
        x += kUnitsAcrossPerInch / 10;
        break;
      case Kind::CarriageReturn:
        x = 0;
        break;
      case Kind::LineFeed:
        y += lineSpacing;
        break;
      case Kind::Dc4:
      case Kind::Dc2:
        break;
      case Kind::LineSpacing:
        // Counts from the next line feed on; with 0 a line feed stays on its row.
        lineSpacing = c.value;
        break;
      case Kind::SixthInch:
        lineSpacing = unitsPerInch / 6;
        break;
      case Kind::Feed:
        y += c.value;
        break;
      case Kind::Ink:
        ink = c.value;
        break;
      case Kind::Graphics:
        // The highest bit is the top pin: 0x81 strikes the first and the eighth row. A byte of 0
        // strikes nothing but still takes up its column.
        for (size_t column = 0; column < c.data.size(); ++column)
          for (int bit = 0; bit < 8; ++bit)
            if (c.data[column] & (0x80 >> bit))
              paper.dots.push_back({x + static_cast<int>(column), y + bit * kDotRowUnits, ink});
        x += static_cast<int>(c.data.size());
        // The height goes one past the eighth row, whether or not its pin struck.
        reach(x, y + 7 * kDotRowUnits + 1);
        // x is already past the last column here, so a line of exactly 8 inches gives no warning.
        if (x > 8 * kUnitsAcrossPerInch && !warned) {
          warned = true;
          paper.warnings.push_back("a line passes 8 inches" + at(c.offset));
        }
        break;
    }
    // Blanks and feeds make the paper larger too, though they strike nothing.
    reach(x, y);
  }
  return paper;
}

}  // namespace spw
