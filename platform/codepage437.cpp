/*
 * Converts text between UTF-8 and single-byte code page 437, both ways through one table for the
 * upper 128 bytes. Decoding indexes the table directly, while encoding searches it linearly after
 * a few special cases. The string converters walk their input once, hold no state and put a
 * question mark where encoding finds no byte.
 */
#include "platform/codepage437.h"

#include <array>
#include <cstddef>

namespace spw {

namespace {

// Unicode of the code page's bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

}  // namespace

// Returns 0 when there is no byte for c, which includes control characters and 0x7F; callers must
// test for it.
uint8_t cp437FromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  switch (c) {
    case 0x00B6:
      return 0x14;  // pilcrow and section sign live among the control codes
    case 0x00A7:
      return 0x15;
    case 0x03B2:
      return 0xE1;  // beta looks like sharp s, which is where DOS put both
    case 0x03BC:
      return 0xE6;  // Greek mu, same glyph as the micro sign
    default:
      break;
  }
  // The smallest table entry is 0x00A0, so nothing lower can match.
  if (c < 0xA0) return 0;
  for (size_t i = 0; i < kCp437High.size(); ++i)
    if (kCp437High[i] == c) return static_cast<uint8_t>(0x80 + i);
  return 0;
}

char32_t unicodeFromCp437(uint8_t byte) {
  if (byte < 0x80) return byte;
  return kCp437High[byte - 0x80];
}

std::string cp437ToUtf8(std::string_view text) {
  std::string out;
  for (char ch : text) {
    char32_t c = unicodeFromCp437(static_cast<uint8_t>(ch));
    // Three bytes are enough because table entries are 16 bits wide. Byte 0x80 becomes U+00C7 and
    // is written as C3 87.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string utf8ToCp437(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<uint8_t>(text[i]);
    // Counts the continuation bytes the lead byte calls for; -1 marks a stray continuation byte.
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    bool complete = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; complete && k <= extra; ++k)
      complete = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    // Skipping a single byte lets decoding resume at the next lead byte, so a cut-off E2 96 gives
    // two question marks.
    if (!complete) {
      out += '?';
      ++i;
      continue;
    }
    // The shift leaves the lead byte's payload bits: masks 0x1F, 0x0F and 0x07 for one, two and
    // three extra bytes.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    // Copied directly so that newlines and other control characters survive; cp437FromUnicode
    // would return 0 for them.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      uint8_t b = cp437FromUnicode(c);
      out += b ? static_cast<char>(b) : '?';
    }
  }
  return out;
}

}  // namespace spw
