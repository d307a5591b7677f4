#include "tools/spwdrive/text_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/codepage437.h"
#include "ui/mouse_pointer.h"

namespace spw {

namespace {

constexpr size_t kMostFaults = 300;

}  // namespace

// Pieces of one text: the two strokes of bold text, a title and its
// shadow, and the parts of one line (a hot letter between its neighbours,
// the cells of a field).
bool TextCheck::partsOfOneText(const Text& a, const Text& b) {
  if (a.text == b.text && std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2) return true;
  return a.y == b.y && a.font == b.font && a.size == b.size && a.user == b.user &&
         (!a.user || (a.multX == b.multX && a.divX == b.divX && a.multY == b.multY && a.divY == b.divY));
}

void TextCheck::fault(const Text& t, const std::string& why) {
  const std::string line = std::to_string(width_) + "x" + std::to_string(height_) + " '" +
                           cp437ToUtf8(t.text) + "' at (" + std::to_string(t.left) + "," +
                           std::to_string(t.top) + ")-(" + std::to_string(t.right) + "," +
                           std::to_string(t.bottom) + "): " + why;
  if (faults_.size() < kMostFaults && seen_.insert(line).second) faults_.push_back(line);
}

void TextCheck::fitToScreen() {
  if (canvas_.width() == width_ && canvas_.height() == height_) return;
  width_ = canvas_.width();
  height_ = canvas_.height();
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  lineOwner_.assign(n, -1);
  owner_.assign(n, 0);
  line_.clear();
  sinceWait_.clear();
}

void TextCheck::textDrawn(const DrawnText& drawn) {
  fitToScreen();
  const bool continuesLine = drawn.changesBefore == changesAfterLast_;
  changesAfterLast_ = canvas_.changeCount();
  if (!continuesLine) {
    for (const Text& t : line_)
      for (const Point& p : t.pixels) lineOwner_[at(p.x, p.y)] = -1;
    line_.clear();
  }
  if (drawn.pixels.empty()) return;
  ++checked_;
  Text t{std::string(drawn.text),
         drawn.x,
         drawn.y,
         drawn.colour,
         drawn.font,
         drawn.size,
         drawn.multX,
         drawn.divX,
         drawn.multY,
         drawn.divY,
         drawn.userCharSize,
         drawn.pixels,
         drawn.left,
         drawn.top,
         drawn.right,
         drawn.bottom,
         nextId_++};
  if (drawn.clipped) fault(t, "clipped");

  // The ring one pixel outside the text, less the pixels of its other parts.
  std::map<uint8_t, int> ringColours;
  bool offScreen = false;
  auto look = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      offScreen = true;
      return;
    }
    const int32_t part = lineOwner_[at(x, y)];
    if (part >= 0 && partsOfOneText(line_[static_cast<size_t>(part)], t)) return;
    ++ringColours[canvas_.row(y)[x]];
  };
  for (int x = t.left - 1; x <= t.right + 1; ++x) look(x, t.top - 1), look(x, t.bottom + 1);
  for (int y = t.top; y <= t.bottom; ++y) look(t.left - 1, y), look(t.right + 1, y);
  uint8_t ground = 0;
  int most = -1;
  for (const auto& [colour, count] : ringColours)
    if (count > most) most = count, ground = colour;
  // A text drawn in the colour around it erases itself.
  const bool erasing = most > 0 && ground == t.colour;
  if (offScreen) fault(t, "touches the screen's edge");
  if (!erasing && ringColours.size() > 1) {
    std::string colours;
    for (const auto& [colour, count] : ringColours) colours += " " + std::to_string(colour);
    fault(t, "no margin of one colour around it (ring colours" + colours + ")");
  }

  const auto part = static_cast<int32_t>(line_.size());
  for (const Point& p : t.pixels) {
    lineOwner_[at(p.x, p.y)] = part;
    owner_[at(p.x, p.y)] = t.id;
  }
  if (!erasing) sinceWait_.push_back(t);
  line_.push_back(std::move(t));
}

void TextCheck::screenShown() {
  if (sinceWait_.empty()) return;
  fitToScreen();
  // The arrow is drawn over whatever lies below it.
  const int px = mousePointer.x, py = mousePointer.y;
  auto underArrow = [&](const Point& p) {
    return mousePointer.shown && p.x >= px - 1 && p.x <= px + 10 && p.y >= py - 1 && p.y <= py + 16;
  };
  for (const Text& t : sinceWait_) {
    int own = 0, lost = 0;
    for (const Point& p : t.pixels) {
      if (owner_[at(p.x, p.y)] != t.id || underArrow(p)) continue;
      ++own;
      lost += canvas_.row(p.y)[p.x] != t.colour;
    }
    if (lost > 0 && lost < own) fault(t, "partly drawn over (" + std::to_string(lost) + " pixels)");
  }
  sinceWait_.clear();
}

}  // namespace spw
