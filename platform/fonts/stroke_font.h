// The stroked fonts: Hershey glyphs in code page 437 order, completed with
// the German letters, a few signs and the box, block and shade characters
// the program uses. Coordinates are font units, y down, as in the .jhf files.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/fonts/hershey.h"
#include "platform/fonts/text_primitives.h"

namespace spw {

// How a box, block or shade character fills its cell instead of strokes.
enum class CellFill : uint8_t { None, Lines, Full, Upper, Lower, Left, Right, Light, Medium, Dark };

struct StrokeGlyph {
  int left = 0;  // the advance is right - left
  int right = 0;
  std::vector<std::vector<Point>> strokes;
  // Centres of umlaut dots. They are placed in pixels, kept apart and clear
  // of the letter however small the text.
  std::vector<Point> dots;
  CellFill fill = CellFill::None;
  // For Lines, the arms from the cell centre, 0 none, 1 single, 2 double.
  uint8_t leftArm = 0, rightArm = 0, upArm = 0, downArm = 0;
};

struct StrokeFont {
  // The text box runs from the top of the capitals to the baseline.
  int capTop = -12;
  int baseline = 9;
  // Box characters fill this band and join across it.
  int cellTop = -16;
  int cellBottom = 16;
  int middle = 0;
  // Pixels per unit at size 4, the font's own size: nativeNum / nativeDen.
  int nativeNum = 1;
  int nativeDen = 1;
  // The size of the dot of the i, which umlaut dots copy.
  int dotWidth = 2;
  int dotHeight = 2;
  std::array<StrokeGlyph, 256> glyphs;
};

// Pixels per font unit, across and down.
struct TextScale {
  int64_t numX = 1, denX = 1, numY = 1, denY = 1;
};

// Builds a font from the 95 printable ASCII glyphs of a .jhf file (space
// first). duplex: the font draws its strokes twice, one unit apart, and the
// added characters do the same.
StrokeFont makeStrokeFont(const std::vector<HersheyGlyph>& ascii, bool duplex);

// The program's two fonts, made from the embedded Hershey files: the small
// font from the simplex sans, the sans-serif font from the duplex sans.
const StrokeFont& smallStrokeFont();
const StrokeFont& sansStrokeFont();

// Each glyph advances by its own width rounded to pixels, so a glyph looks
// the same wherever it stands and the width is the sum of the advances.
int64_t strokeTextWidth(const StrokeFont& font, std::string_view text, const TextScale& scale);
// Rows from the top of the capitals to the baseline, both included.
int64_t strokeTextHeight(const StrokeFont& font, const TextScale& scale);
void layoutStrokeText(const StrokeFont& font, std::string_view text, const TextScale& scale,
                      TextPrimitives& out);

}  // namespace spw
