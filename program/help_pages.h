// The pages of the on-line help: fixed lines of code page 437 text, with
// link areas over phrases that lead to other pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spw {

constexpr int kHelpMaxLines = 24;
constexpr int kHelpLineLength = 52;
constexpr int kHelpMaxLinks = 14;
constexpr char kHelpTitleMark = '@';
constexpr char kParagraphMark = '\x17';
constexpr char kEndOfPage = '\x14';

// Where the viewer puts the text, relative to the window's top left corner.
constexpr int kHelpTextX = 20;
constexpr int kHelpFirstY = 45;
constexpr int kHelpLineStep = 15;
constexpr int kHelpParagraphGap = 7;
constexpr int kHelpTitleGap = 5;
constexpr int kHelpTextSize = 5;   // small font, body lines
constexpr int kHelpTitleSize = 6;  // small font, title lines
constexpr int kHelpLinkHeight = 14;
constexpr int kHelpLinkAbove = 4;  // link top above the text's centre line

// Area (x1, y)-(x2, y + 14) relative to the window.
struct HelpLink {
  uint16_t x1 = 0, x2 = 0, y = 0;
  uint8_t target = 0;
};

struct HelpPage {
  std::vector<std::string> lines;  // code page 437, at most 24
  std::vector<HelpLink> links;     // at most 14
  uint8_t previous = 0, next = 0;  // 0: none
};

// The page with that number, or nullptr when there is none.
const HelpPage* findHelpPage(int number);
// Every page number, ascending.
std::vector<int> helpPageNumbers();
// The linked phrases of a page in the order of its links (code page 437).
std::vector<std::string> helpLinkPhrases(int number);
// The centre line of each shown line (up to the end mark), relative to the
// window's top edge, as the viewer draws them.
std::vector<int> helpLineCentres(const HelpPage& page);

}  // namespace spw
