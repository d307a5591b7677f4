/*
 * Reads glyphs from Hershey text: a header with number and pair count, then pairs of characters
 * for the side bounds and the pen's path. A glyph may run over several lines, so a line reader
 * shared by the outer loop and the vertex loop keeps position and line number. The first bad glyph
 * stops the reading with an error, and the glyphs before it stay in the list.
 */
#include "platform/fonts/hershey.h"

#include <cctype>

namespace spw {

namespace {

// Accepts leading blanks, then digits up to the end; a blank field or a sign fails.
bool parseField(std::string_view field, int& value) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i == field.size()) return false;
  value = 0;
  for (; i < field.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(field[i]))) return false;
    value = value * 10 + (field[i] - '0');
  }
  return true;
}

}  // namespace

bool parseHershey(std::string_view text, std::vector<HersheyGlyph>& glyphs, std::string& error) {
  glyphs.clear();
  size_t pos = 0;
  int line = 0;
  auto nextLine = [&](std::string_view& out) {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    out = text.substr(pos, end - pos);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    pos = end + 1;
    ++line;
    return true;
  };
  std::string_view current;
  while (nextLine(current)) {
    if (current.find_first_not_of(' ') == std::string_view::npos) continue;
    // Continuation lines advance the counter, but errors should name the header's line.
    const int firstLine = line;
    HersheyGlyph glyph;
    int count = 0;
    if (current.size() < 8 || !parseField(current.substr(0, 5), glyph.number) ||
        !parseField(current.substr(5, 3), count) || count < 1) {
      error = "line " + std::to_string(firstLine) + ": bad glyph header";
      return false;
    }
    // The count includes the pair of side bounds, so a count of 1 is a glyph without strokes.
    std::string pairs(current.substr(8));
    std::string_view more;
    while (pairs.size() < static_cast<size_t>(2 * count) && nextLine(more)) pairs += more;
    // Lines are appended whole, so too many characters are caught here as well as too few.
    if (pairs.size() != static_cast<size_t>(2 * count)) {
      error = "line " + std::to_string(firstLine) + ": glyph " + std::to_string(glyph.number) + " has " +
              std::to_string(pairs.size()) + " characters of vertices, " + std::to_string(2 * count) +
              " expected";
      return false;
    }
    // R is zero: M gives -5 and W gives 5.
    auto coordinate = [](char c) { return static_cast<unsigned char>(c) - 'R'; };
    for (char c : pairs) {
      if (c < ' ' || c > '~') {
        error = "line " + std::to_string(firstLine) + ": bad vertex character";
        return false;
      }
    }
    glyph.left = coordinate(pairs[0]);
    glyph.right = coordinate(pairs[1]);
    bool penUp = true;
    for (size_t i = 2; i < pairs.size(); i += 2) {
      // A blank and R lift the pen. The next stroke is opened only by a following vertex, so
      // repeated or final lifts leave no empty strokes.
      if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
        penUp = true;
        continue;
      }
      if (penUp) glyph.strokes.emplace_back();
      penUp = false;
      glyph.strokes.back().push_back({coordinate(pairs[i]), coordinate(pairs[i + 1])});
    }
    glyphs.push_back(std::move(glyph));
  }
  return true;
}

}  // namespace spw
