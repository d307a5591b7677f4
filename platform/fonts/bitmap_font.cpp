/*
 * Builds one glyph table in code page order and turns text into solid boxes with it. parsePsf1
 * reads a font by mapping characters to glyph numbers and then asking for the character of each
 * code page byte. bitmapFont runs it on two embedded fonts and fills gaps in a fixed order: first
 * font, second font, hand-drawn glyphs. layoutBitmapText needs just the finished table and treats
 * a missing glyph as blank.
 */
#include "platform/fonts/bitmap_font.h"

#include <cstdlib>
#include <vector>

#include "platform/codepage437.h"
#include "platform/fonts/font_data.h"

namespace spw {

namespace {

// The characters DOS showed for the control bytes; codepage437 leaves those
// bytes as control codes.
constexpr std::array<char16_t, 32> kControlGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Byte 0 gives character 0, which parsePsf1 takes as having no glyph.
char32_t characterOf(int byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return 0x2302;
  return unicodeFromCp437(static_cast<uint8_t>(byte));
}

struct HandGlyph {
  uint8_t byte = 0;
  BitmapGlyph rows{};
};

// Characters the console font does not have.
constexpr HandGlyph kHandGlyphs[] = {
    {0x9E, {0xF0, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta
    {0xA9, {0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not
    {0xEC, {0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00}},  // infinity
    {0xEF, {0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00}},  // intersection
    {0xF0, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
};

}  // namespace

bool parsePsf1(std::string_view bytes, BitmapFont& font, std::string& error) {
  // Glyphs are stored only after all checks have passed, so on failure the font stays blank.
  font = {};
  if (bytes.size() < 4 || static_cast<uint8_t>(bytes[0]) != 0x36 || static_cast<uint8_t>(bytes[1]) != 0x04) {
    error = "not a PSF1 font";
    return false;
  }
  const uint8_t mode = static_cast<uint8_t>(bytes[2]);
  const size_t height = static_cast<uint8_t>(bytes[3]);
  const size_t count = (mode & 1) ? 512 : 256;
  if (height != 8) {
    error = "glyphs are " + std::to_string(height) + " rows high, not 8";
    return false;
  }
  // The header takes 4 bytes, so the table starts at 4 + 256 * 8 = 2052, or at 4100 with 512
  // glyphs.
  const size_t tableStart = 4 + count * height;
  if (bytes.size() < tableStart) {
    error = "truncated glyph data";
    return false;
  }
  // Does not check the index; the size check above covers every glyph below count.
  auto glyphAt = [&](size_t index) {
    BitmapGlyph g;
    for (size_t r = 0; r < 8; ++r) g[r] = static_cast<uint8_t>(bytes[4 + index * height + r]);
    return g;
  };
  // Without a table the glyph number is the byte, so a second 256 glyphs would go unused.
  if (!(mode & 2)) {
    for (size_t i = 0; i < 256; ++i) font.glyphs[i] = glyphAt(i), font.present[i] = true;
    return true;
  }
  // The table: for each glyph its characters as 16-bit words, then
  // sequences each introduced by 0xFFFE, ended by 0xFFFF. Sequences are
  // combinations and do not name a single character.
  std::vector<int> glyphOf(0x10000, -1);
  size_t pos = tableStart;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (pos + 2 > bytes.size()) {
        error = "truncated Unicode table";
        return false;
      }
      // The low byte comes first: 0x3A, 0x26 is the character 0x263A.
      const unsigned word = static_cast<uint8_t>(bytes[pos]) | static_cast<uint8_t>(bytes[pos + 1]) << 8;
      pos += 2;
      if (word == 0xFFFF) break;
      if (word == 0xFFFE) {
        inSequence = true;
        continue;
      }
      // The first glyph to name a character keeps it. Once a sequence has begun, the remaining
      // words up to 0xFFFF belong to sequences and are passed over.
      if (!inSequence && glyphOf[word] < 0) glyphOf[word] = static_cast<int>(glyph);
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t c = characterOf(byte);
    // The range test must stand before the lookup, as the table ends at 0xFFFF.
    if (c == 0 || c > 0xFFFF || glyphOf[c] < 0) continue;
    font.glyphs[byte] = glyphAt(static_cast<size_t>(glyphOf[c]));
    font.present[byte] = true;
  }
  return true;
}

const BitmapFont& bitmapFont() {
  // Built once, at the first call; the reference stays good for the rest of the program.
  static const BitmapFont font = [] {
    BitmapFont f, extra;
    std::string error;
    // The files are fixed at build time and the tests parse them.
    if (!parsePsf1(kBitmapFontPsf.text(), f, error) || !parsePsf1(kBitmapFontExtraPsf.text(), extra, error))
      std::abort();
    for (int byte = 0; byte < 256; ++byte)
      if (!f.present[byte] && extra.present[byte])
        f.glyphs[byte] = extra.glyphs[byte], f.present[byte] = true;
    for (const HandGlyph& hand : kHandGlyphs)
      if (!f.present[hand.byte]) f.glyphs[hand.byte] = hand.rows, f.present[hand.byte] = true;
    return f;
  }();
  return font;
}

// Appends to the boxes already in out, starting at x = 0 and y = 0.
void layoutBitmapText(const BitmapFont& font, std::string_view text, int size, TextPrimitives& out) {
  int64_t pen = 0;
  for (char ch : text) {
    const BitmapGlyph& g = font.glyphs[static_cast<uint8_t>(ch)];
    for (int r = 0; r < 8; ++r) {
      // One box per run of set pixels in the row.
      for (int c = 0; c < 8;) {
        // Shifting by c brings column c, counted from the left, to bit 7.
        if (!((g[r] << c) & 0x80)) {
          ++c;
          continue;
        }
        const int start = c;
        while (c < 8 && ((g[r] << c) & 0x80)) ++c;
        // Both corners belong to the box, hence the - 1. Row 2 of 0x6C has runs in columns 1 to 2
        // and 4 to 5; at size 2 the first gives x 2 to 5 and y 4 to 5.
        out.boxes.push_back({pen + int64_t{start} * size, int64_t{r} * size, pen + int64_t{c} * size - 1,
                             int64_t{r + 1} * size - 1, Shade::Solid});
      }
    }
    pen += 8 * size;
  }
}

}  // namespace spw
