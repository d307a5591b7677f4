// Code page 437, the character set of every text the program shows or
// writes, and its conversion to and from the host's UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace spw {

// The code page byte for a character; 0 for control characters and for
// characters the code page lacks.
uint8_t cp437FromUnicode(char32_t c);
// The character a byte of 0x20 and above stands for; control bytes stand
// for themselves.
char32_t unicodeFromCp437(uint8_t byte);

std::string cp437ToUtf8(std::string_view text);
// Characters the code page lacks become '?'.
std::string utf8ToCp437(std::string_view text);

}  // namespace spw
