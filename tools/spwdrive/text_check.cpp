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
// shadow, a label and its hot letter's underline drawn with it, and the
// parts of one line (a hot letter between its neighbours, the cells of a
// field).
bool TextCheck::partsOfOneText(const Text& a, const Text& b) {
  if (a.text == b.text && std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2) return true;
  // A hot letter's underline belongs to its label.
  auto underline = [](const Text& t) { return t.text.find_first_not_of('_') == std::string::npos; };
  if (underline(a) != underline(b))
    return std::abs(a.y - b.y) <= 4 && a.left <= b.right + 1 && b.left <= a.right + 1;
  return a.y == b.y && a.font == b.font && a.size == b.size && a.user == b.user &&
         (!a.user || (a.multX == b.multX && a.divX == b.divX && a.multY == b.multY && a.divY == b.divY));
}

// The same text up to three pixels away (bold, so a two-pixel shadow ends
// three pixels over), drawn earlier with other drawing in between: a
// title's shadow, or the text itself in another colour (a label that shows
// the focus); or the underline of a label's hot letter.
bool TextCheck::shadowOf(uint32_t id, const Text& t) const {
  const auto earlier = placed_.find(id);
  if (earlier == placed_.end()) return false;
  const Placed& e = earlier->second;
  if (e.text == t.text && std::abs(e.x - t.x) <= 3 && std::abs(e.y - t.y) <= 3) return true;
  // The underline of the label's hot letter, drawn before it.
  return e.text.find_first_not_of('_') == std::string::npos &&
         t.text.find_first_not_of('_') != std::string::npos && std::abs(e.y - t.y) <= 4 &&
         e.left <= t.right + 1 && t.left <= e.right + 1;
}

// Block and box characters are drawn to join their neighbours, as in the
// start screen's lettering; they are pictures rather than text in a box.
bool TextCheck::blockGraphics(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c != ' ' && (u < 0xB0 || u > 0xDF)) return false;
  }
  return true;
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
         nextId_++,
         0,
         {}};
  if (drawn.clipped) fault(t, "clipped");

  // The ring one pixel outside the text, less the pixels of its other parts.
  struct RingPixel {
    int x, y;
    uint8_t colour;
    int inward;  // for the sides: the step into the text; 0 above and below
  };
  std::vector<RingPixel> ring;
  std::map<uint8_t, int> ringColours;
  bool offScreen = false;
  auto partOfText = [&](int x, int y) {
    const int32_t part = lineOwner_[at(x, y)];
    return (part >= 0 && partsOfOneText(line_[static_cast<size_t>(part)], t)) ||
           shadowOf(owner_[at(x, y)], t);
  };
  auto look = [&](int x, int y, int inward) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
      offScreen = true;
      return;
    }
    if (partOfText(x, y)) return;
    const uint8_t c = canvas_.row(y)[x];
    ++ringColours[c];
    ring.push_back({x, y, c, inward});
  };
  for (int x = t.left - 1; x <= t.right + 1; ++x) look(x, t.top - 1, 0), look(x, t.bottom + 1, 0);
  for (int y = t.top; y <= t.bottom; ++y) look(t.left - 1, y, 1), look(t.right + 1, y, -1);
  uint8_t ground = 0;
  int most = -1;
  for (const auto& [colour, count] : ringColours)
    if (count > most) most = count, ground = colour;
  // A text drawn in the colour around it erases itself.
  const bool erasing = most > 0 && ground == t.colour;
  if (offScreen) fault(t, "touches the screen's edge");
  if (!erasing && !blockGraphics(t.text)) {
    // The text's own pixels, to tell a line that runs through its rows (it
    // shows inside the text's rectangle too) from an edge beside it.
    const int w = t.right - t.left + 1;
    std::vector<bool> own(static_cast<size_t>(w) * static_cast<size_t>(t.bottom - t.top + 1));
    for (const Point& p : t.pixels) own[static_cast<size_t>(p.y - t.top) * w + (p.x - t.left)] = true;
    auto crossing = [&](const RingPixel& r) {
      for (int x = r.x + r.inward; x >= t.left && x <= t.right; x += r.inward) {
        if (own[static_cast<size_t>(r.y - t.top) * w + (x - t.left)] || partOfText(x, r.y)) continue;
        return canvas_.row(r.y)[x] != ground;
      }
      // A row the text covers all across: a line through it shows on both sides.
      int beyond = r.inward > 0 ? t.right + 1 : t.left - 1;
      while (beyond >= 0 && beyond < width_ && partOfText(beyond, r.y)) beyond += r.inward;
      return beyond >= 0 && beyond < width_ && canvas_.row(r.y)[beyond] == r.colour;
    };
    // Above or below: part of a line may stand in a box of its own (a help
    // link's highlight) when that box runs on above and below it.
    auto colourAt = [&](int x, int y) {
      return x < 0 || y < 0 || x >= width_ || y >= height_ ? -1 : canvas_.row(y)[x];
    };
    auto inOwnBox = [&](const RingPixel& r) {
      if (r.inward != 0) {
        // Beside: the box goes on above and below the text and into it.
        return colourAt(r.x, t.top - 1) == r.colour && colourAt(r.x, t.bottom + 1) == r.colour && crossing(r);
      }
      const int other = r.y < t.top ? t.bottom + 1 : t.top - 1;
      if (colourAt(r.x, other) != r.colour) return false;
      if (r.x < t.left || r.x > t.right) return true;
      for (int y = t.top; y <= t.bottom; ++y)
        if (!own[static_cast<size_t>(y - t.top) * w + (r.x - t.left)] && !partOfText(r.x, y))
          return canvas_.row(y)[r.x] == r.colour;
      return true;
    };
    std::string side, ends;
    for (const RingPixel& r : ring) {
      if (r.colour == ground || inOwnBox(r)) continue;
      std::string& list = r.inward != 0 && !crossing(r) ? side : ends;
      const std::string entry = " " + std::to_string(r.colour);
      if (list.find(entry + " at") == std::string::npos)
        list += entry + " at (" + std::to_string(r.x) + "," + std::to_string(r.y) + ")";
    }
    if (!side.empty())
      fault(t, "touches something beside it (colours" + side + " on " + std::to_string(ground) + ")");
    if (!ends.empty())
      fault(t, "touches something above or below (colours" + ends + " on " + std::to_string(ground) + ")");
  }

  const auto part = static_cast<int32_t>(line_.size());
  for (const Point& p : t.pixels) {
    lineOwner_[at(p.x, p.y)] = part;
    owner_[at(p.x, p.y)] = t.id;
  }
  t.ground = ground;
  if (!erasing) sinceWait_.push_back(t);
  placed_[t.id] = {t.text, t.x, t.y, t.left, t.right};
  line_.push_back(std::move(t));
}

void TextCheck::blockPut(int x1, int y1, int x2, int y2) {
  std::erase_if(sinceWait_, [&](const Text& t) {
    return t.left <= x2 && t.right >= x1 && t.top <= y2 && t.bottom >= y1;
  });
}

void TextCheck::blockSaved(int x1, int y1, int x2, int y2) {
  for (Text& t : sinceWait_)
    if (t.left <= x2 && t.right >= x1 && t.top <= y2 && t.bottom >= y1) t.covered.push_back({x1, y1, x2, y2});
}

void TextCheck::areaFilled(int x1, int y1, int x2, int y2) {
  std::erase_if(sinceWait_, [&](const Text& t) {
    return t.left >= x1 && t.right <= x2 && t.top >= y1 && t.bottom <= y2;
  });
}

void TextCheck::screenShown() {
  if (sinceWait_.empty()) return;
  fitToScreen();
  // The arrow is drawn over whatever lies below it.
  const int px = pointer_.x, py = pointer_.y;
  auto underArrow = [&](const Point& p) {
    return pointer_.shown && p.x >= px - 1 && p.x <= px + 10 && p.y >= py - 1 && p.y <= py + 16;
  };
  for (const Text& t : sinceWait_) {
    int own = 0, lost = 0;
    Point first{};
    for (const Point& p : t.pixels) {
      if (owner_[at(p.x, p.y)] != t.id || underArrow(p)) continue;
      if (std::any_of(t.covered.begin(), t.covered.end(), [&](const Text::Area& a) {
            return p.x >= a.x1 && p.x <= a.x2 && p.y >= a.y1 && p.y <= a.y2;
          }))
        continue;
      ++own;
      // Drawn over in the colour around it: cleared by a fill of its own box.
      if (canvas_.row(p.y)[p.x] == t.ground && lost++ == 0) first = p;
    }
    if (lost > 0 && lost < own)
      fault(t, "partly cleared (" + std::to_string(lost) + " pixels, the first at (" +
                   std::to_string(first.x) + "," + std::to_string(first.y) + ") now " +
                   std::to_string(canvas_.row(first.y)[first.x]) + ")");
  }
  sinceWait_.clear();
}

}  // namespace spw
