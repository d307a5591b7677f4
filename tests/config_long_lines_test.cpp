// Lines longer than a configuration line may be: only their first 255
// characters are held and looked at, the rest is skipped when reading and
// passed through whole when the file is rewritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "config/config_text.h"

namespace spw {
namespace {

const std::string kDrivers = "DriverNr640x480=1\r\nDriverNr800x600=2\r\nDriverNr1024x768=3\r\n";

// The lines as the file's rules assemble them, written plainly: the text up
// to the first Ctrl-Z, cut after every LF, a last line without one given
// CR LF when it has more than 2 characters.
std::vector<std::string> referenceLines(std::string content) {
  content = content.substr(0, content.find('\x1a'));
  std::vector<std::string> lines;
  std::string line;
  for (char c : content) {
    line += c;
    if (c == '\n') lines.push_back(std::exchange(line, {}));
  }
  if (line.size() > 2) lines.push_back(line + "\r\n");
  return lines;
}

// A source of `size` bytes of one character that never holds them.
class LongSource final : public ByteSource {
 public:
  LongSource(std::string head, size_t size, char fill, std::string tail)
      : head_(std::move(head)), tail_(std::move(tail)), size_(size), fill_(fill) {}
  IoResult read(uint8_t* into, size_t count) override {
    size_t n = 0;
    while (n < count && position_ < head_.size() + size_ + tail_.size()) {
      size_t piece = 0;
      if (position_ < head_.size()) {
        piece = std::min(count - n, head_.size() - position_);
        std::copy_n(head_.begin() + static_cast<long>(position_), piece, into + n);
      } else if (position_ < head_.size() + size_) {
        piece = std::min(count - n, head_.size() + size_ - position_);
        std::fill_n(into + n, piece, static_cast<uint8_t>(fill_));
      } else {
        const size_t at = position_ - head_.size() - size_;
        piece = std::min(count - n, tail_.size() - at);
        std::copy_n(tail_.begin() + static_cast<long>(at), piece, into + n);
      }
      n += piece;
      position_ += piece;
    }
    return {n, 0};
  }

 private:
  std::string head_, tail_;
  size_t size_;
  char fill_;
  size_t position_ = 0;
};

// Counts what it is given and remembers the largest piece.
class CountingSink final : public ByteSink {
 public:
  IoResult write(const uint8_t* from, size_t count) override {
    total += count;
    largest = std::max(largest, count);
    if (text.size() < 64) text.append(reinterpret_cast<const char*>(from), std::min<size_t>(count, 64));
    lastByte = count ? from[count - 1] : lastByte;
    return {count, 0};
  }
  size_t total = 0, largest = 0;
  std::string text;
  uint8_t lastByte = 0;
};

TEST(ConfigLongLines, TheReaderHoldsTheHeadOfEveryLineAndPassesTheRestWhole) {
  std::mt19937 random(20261225);
  const std::string pieces[] = {"\r\n", "\n", "\x1a", "=", "*Drucker=Epson9", "; x", "ab"};
  for (int round = 0; round < 3000; ++round) {
    std::string content;
    const int parts = 1 + static_cast<int>(random() % 8);
    for (int p = 0; p < parts; ++p) {
      if (random() % 3 == 0)
        content += pieces[random() % std::size(pieces)];
      else  // lengths around the limit and well beyond it
        content += std::string(random() % 2 ? 250 + random() % 10 : random() % 1200, "x;=*"[random() % 4]);
    }
    MemorySource source(std::vector<uint8_t>(content.begin(), content.end()));
    ConfigLineReader reader(source);
    std::vector<std::string> lines;
    std::string head;
    while (reader.next(head)) {
      EXPECT_LE(head.size(), kLongestConfigLine + 2);
      std::string line = head;
      if (reader.longer()) {
        EXPECT_EQ(head.size(), kLongestConfigLine);
        MemorySink rest;
        EXPECT_TRUE(reader.passRest(rest));
        line.append(rest.bytes().begin(), rest.bytes().end());
      }
      lines.push_back(line);
    }
    EXPECT_EQ(lines, referenceLines(content)) << "round " << round;
    EXPECT_EQ(reader.readError(), 0);
  }
}

TEST(ConfigLongLines, ReadingSkipsTheRestAndGoesOnWithTheNextLine) {
  const struct {
    const char* name;
    std::string head;
    size_t size;
    char fill;
    std::string tail;
    ConfigFault fault;
    int scheme;
  } cases[] = {
      {"a long comment, then a setting", kDrivers + "; ", 3 << 20, 'x', "\r\nFarbMode=5\r\n",
       ConfigFault::None, 5},
      {"a setting whose value runs on", kDrivers + "FarbMode=5", 1 << 20, ' ', "\r\n", ConfigFault::BadNumber,
       1},
      {"its '=' beyond the looked-at part", kDrivers + "FarbMode", 1 << 20, ' ', "=7\r\n", ConfigFault::None,
       1},
      {"a Ctrl-Z in the skipped part ends the file", kDrivers + ";", 1 << 20, 'y', "\x1a\r\nFarbMode=30\r\n",
       ConfigFault::None, 1},
      {"a last line without line end", kDrivers + "FarbMode=4\r\n;", 5 << 20, '-', "", ConfigFault::None, 4},
  };
  for (const auto& c : cases) {
    LongSource source(c.head, c.size, c.fill, c.tail);
    ConfigLineReader lines(source);
    ConfigSettings settings;
    const ConfigProblem problem = readConfigText(lines, settings);
    EXPECT_EQ(problem.fault, c.fault) << c.name;
    EXPECT_EQ(settings.scheme, c.scheme) << c.name;
  }
}

TEST(ConfigLongLines, TheRewritePassesALongForeignLineThroughInPieces) {
  // 300 MB of one line without a line end, behind a printer line.
  const size_t size = 300u << 20;
  LongSource source("*Drucker=Keiner\r\n; ", size, 'z', "");
  ConfigLineReader lines(source);
  CountingSink out;
  ASSERT_TRUE(rewriteConfigText(lines, out, {'E', false, 1, 7, 0, 1}));
  EXPECT_EQ(out.text.substr(0, 19), "*Drucker=Epson9\r\n; ");
  EXPECT_EQ(out.total, 17 + 2 + size + 2) << "the whole line and the line end it was given";
  EXPECT_EQ(out.lastByte, '\n');
  EXPECT_LE(out.largest, 64u * 1024) << "never more than a block at a time";

  // A foreign line that begins like a printer line is replaced, not copied.
  LongSource printer("*Rand=3", 1 << 20, '3', "\r\nEnde\r\n");
  ConfigLineReader printerLines(printer);
  CountingSink replaced;
  ASSERT_TRUE(rewriteConfigText(printerLines, replaced, {'K', false, 1, 9, 0, 1}));
  EXPECT_EQ(replaced.text, "*Rand=9\r\nEnde\r\n");
}

TEST(ConfigLongLines, AReadErrorEndsTheTextAndIsReported) {
  class FailingSource final : public ByteSource {
   public:
    IoResult read(uint8_t* into, size_t count) override {
      if (done_) return {0, 5};
      done_ = true;
      const std::string text = kDrivers + "FarbMode=";
      const size_t n = std::min(count, text.size());
      std::copy_n(text.begin(), n, into);
      return {n, 0};
    }

   private:
    bool done_ = false;
  } source;
  ConfigLineReader lines(source);
  ConfigSettings settings;
  readConfigText(lines, settings);
  EXPECT_EQ(lines.readError(), 5);
}

}  // namespace
}  // namespace spw
