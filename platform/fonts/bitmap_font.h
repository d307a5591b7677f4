// The 8x8 bitmap font in code page 437 order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fonts/text_primitives.h"

namespace spw {

using BitmapGlyph = std::array<uint8_t, 8>;  // rows top down, bit 7 the left column

struct BitmapFont {
  std::array<BitmapGlyph, 256> glyphs{};
  std::array<bool, 256> present{};  // the font file had the character
};

// Reads an uncompressed PSF1 font of 8x8 glyphs. With a Unicode table each
// code page byte gets the glyph of its character (bytes whose character the
// font lacks stay blank); without one the glyphs are taken in order.
bool parsePsf1(std::string_view bytes, BitmapFont& font, std::string& error);

// The embedded fonts merged, completed by hand where both lack a character
// of the code page.
const BitmapFont& bitmapFont();

// Every glyph 8 by 8 cells of size by size pixels.
void layoutBitmapText(const BitmapFont& font, std::string_view text, int size, TextPrimitives& out);

}  // namespace spw
