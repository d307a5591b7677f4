// The help pages as data: their size, their marks, and links that lead to
// real pages and lie over their phrases as the font draws them.
#include "program/help_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/canvas.h"

namespace spw {
namespace {

// Edges of the page well relative to the help window. The page itself begins two pixels inside
// them, which is why the tests below add or subtract 2.
constexpr int kWellLeft = 10, kWellTop = 30, kWellRight = 394, kWellBottom = 431;

// The mark counts only when it is alone on its line; inside a longer line it does not end the
// page.
bool isEndMark(const std::string& line) {
  return line.size() == 1 && line[0] == kEndOfPage;
}
// A leading mark is not part of the drawn text, so it must go before a line is measured or
// searched; otherwise the link positions worked out from it would shift.
std::string shownText(const std::string& line) {
  if (!line.empty() && (line[0] == kParagraphMark || line[0] == kHelpTitleMark)) return line.substr(1);
  return line;
}

class HelpPages : public ::testing::Test {
 protected:
  // textWidth measures in the current style, so the help's own must be set before each test.
  void SetUp() override { canvas_.setTextStyle(2, 0, kHelpTextSize); }
  ScreenCanvas canvas_;
};

TEST_F(HelpPages, EveryNumberTheCallersUseHasAPage) {
  for (int n : {1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20})
    EXPECT_NE(findHelpPage(n), nullptr) << n;
  // The numbers 6 to 8 are a gap among the pages, and 0 has to stay free because previous and next
  // use it for "no page".
  for (int n : {0, 6, 7, 8, 21, 255}) EXPECT_EQ(findHelpPage(n), nullptr) << n;
}

TEST_F(HelpPages, LinesFitAndEndWithTheMark) {
  for (int n : helpPageNumbers()) {
    const HelpPage& page = *findHelpPage(n);
    ASSERT_LE(page.lines.size(), static_cast<size_t>(kHelpMaxLines)) << n;
    bool ended = false;
    for (const std::string& line : page.lines) {
      EXPECT_LE(line.size(), static_cast<size_t>(kHelpLineLength)) << n << ": " << line;
      if (isEndMark(line)) ended = true;
      // The length limit holds for every line, but the width is checked only for text before the
      // end mark, and not for titles.
      if (ended || line.empty() || line[0] == kHelpTitleMark) continue;
      EXPECT_LE(kHelpTextX + canvas_.textWidth(shownText(line)), kWellRight - 2) << n << ": " << line;
    }
    EXPECT_TRUE(ended) << n;
    EXPECT_LE(page.links.size(), static_cast<size_t>(kHelpMaxLinks)) << n;
    const std::vector<int> centres = helpLineCentres(page);
    ASSERT_FALSE(centres.empty());
    // Seven pixels are allowed below the last line's centre, so that centre may lie at 424 at the
    // lowest.
    EXPECT_LE(centres.back() + 7, kWellBottom) << n;
  }
}

TEST_F(HelpPages, TitlesAndPageMarks) {
  for (int n : helpPageNumbers()) {
    const HelpPage& page = *findHelpPage(n);
    const bool continuation = page.previous != 0;
    EXPECT_EQ(page.lines[0][0], continuation ? kParagraphMark : kHelpTitleMark) << n;
    if (page.previous != 0 || page.next != 0) {
      // The page mark is expected at index 22 and the end mark at 23, so a shorter page must stop
      // the test before they are read.
      ASSERT_GE(page.lines.size(), 24u);
      // Blanks and then the mark, which ends near the well's right edge.
      const std::string& mark = page.lines[22];
      EXPECT_EQ(mark.substr(mark.find_first_not_of(' ')), page.next != 0 ? "1/2" : "2/2") << n;
      EXPECT_GE(kHelpTextX + canvas_.textWidth(mark), kWellRight - 40) << n;
      EXPECT_TRUE(isEndMark(page.lines[23])) << n;
    }
    // The two pages of a topic must name each other: 4 leads on to 5, and 5 must lead back to 4.
    if (page.next != 0) {
      EXPECT_EQ(findHelpPage(page.next)->previous, n);
    }
    if (page.previous != 0) {
      EXPECT_EQ(findHelpPage(page.previous)->next, n);
    }
  }
  EXPECT_EQ(findHelpPage(1)->lines[0], "@  Inhaltsverzeichnis");
  EXPECT_EQ(findHelpPage(19)->lines[0], "@ Was ist ein Fractal ?");
  EXPECT_EQ(findHelpPage(4)->next, 5);
  EXPECT_EQ(findHelpPage(12)->next, 13);
  EXPECT_EQ(findHelpPage(19)->next, 20);
}

TEST_F(HelpPages, LinksLeadToPagesAndCoverTheirPhrases) {
  for (int n : helpPageNumbers()) {
    const HelpPage& page = *findHelpPage(n);
    const std::vector<std::string> phrases = helpLinkPhrases(n);
    // Phrases and links are matched by index, so equal counts are needed before the loop reads
    // both.
    ASSERT_EQ(phrases.size(), page.links.size()) << n;
    const std::vector<int> centres = helpLineCentres(page);
    for (size_t i = 0; i < page.links.size(); ++i) {
      const HelpLink& link = page.links[i];
      SCOPED_TRACE("page " + std::to_string(n) + " link " + phrases[i]);
      EXPECT_NE(findHelpPage(link.target), nullptr);
      EXPECT_NE(link.target, n);
      EXPECT_GE(link.x1, kWellLeft + 2);
      EXPECT_LE(link.x2, kWellRight - 2);
      EXPECT_GE(link.y, kWellTop + 2);
      EXPECT_LE(link.y + kHelpLinkHeight, kWellBottom - 2);
      // The line whose centre lies 4 below the area's top holds the phrase.
      size_t line = centres.size();
      // If no centre fits, line keeps the value centres.size(), which the assertion below catches
      // before it is used as an index.
      for (size_t k = 0; k < centres.size(); ++k)
        if (centres[k] - kHelpLinkAbove == link.y) line = k;
      ASSERT_LT(line, centres.size());
      const std::string text = shownText(page.lines[line]);
      const size_t at = text.find(phrases[i]);
      ASSERT_NE(at, std::string::npos) << text;
      // The phrase's start is the left text edge plus the width of all that is drawn before it on
      // the line.
      const int start = kHelpTextX + canvas_.textWidth(text.substr(0, at));
      const int end = start + canvas_.textWidth(phrases[i]);
      // The area must cover the whole phrase and may reach at most 4 pixels past either end: for a
      // phrase from 100 to 150, x1 lies in 96..100 and x2 in 150..154.
      EXPECT_LE(link.x1, start);
      EXPECT_GE(link.x2, end);
      EXPECT_LE(start - link.x1, 4);
      EXPECT_LE(link.x2 - end, 4);
    }
  }
}

TEST_F(HelpPages, TheContentsLeadToEveryTopic) {
  const HelpPage& contents = *findHelpPage(1);
  ASSERT_EQ(contents.links.size(), 13u);
  const int targets[] = {2, 3, 4, 16, 17, 15, 14, 9, 10, 18, 12, 11, 19};
  for (size_t k = 0; k < 13; ++k) {
    EXPECT_EQ(contents.links[k].target, targets[k]) << k;
    // The entries stand 22 pixels apart, from 68 for the first to 68 + 22 * 12 = 332 for the last.
    EXPECT_EQ(contents.links[k].y, 68 + 22 * k) << k;
  }
  // Indented entries start further right.
  EXPECT_GT(contents.links[4].x1, contents.links[3].x1 + 8);
}

// The byte B3 is the vertical line of the DOS code page 437. It must stay a single byte in the
// page text; a UTF-8 box character would not be found here.
TEST_F(HelpPages, MenuPathsUseTheBoxCharacter) {
  bool found = false;
  for (const std::string& line : findHelpPage(3)->lines)
    found |= line.find("Berechnung \xB3") != std::string::npos;
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace spw
