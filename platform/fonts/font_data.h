// The font files the build embeds into the program (see fonts.cmake): the
// program reads no font file at run time.
#pragma once

#include <cstddef>
#include <string_view>

namespace spw {

struct EmbeddedFile {
  const unsigned char* data = nullptr;
  size_t size = 0;
  std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

extern const EmbeddedFile kSmallFontJhf;  // Hershey simplex sans (futural.jhf)
extern const EmbeddedFile kSansFontJhf;   // Hershey duplex sans (futuram.jhf)
// 8x8 PSF1 console fonts, decompressed: the second fills in what the first
// lacks.
extern const EmbeddedFile kBitmapFontPsf;
extern const EmbeddedFile kBitmapFontExtraPsf;

}  // namespace spw
