// 8-bit paletted PNG files: pixel value = palette index, palette entries the
// 6-bit DAC triples scaled to 8 bits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace spw {

// A DAC level 0..63 as an 8-bit level, so that 63 becomes 255.
constexpr uint8_t dacTo8Bit(uint8_t level) {
  return static_cast<uint8_t>((level << 2) | (level >> 4));
}

struct PngText {
  std::string key, value;
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;                  // row by row
  std::vector<std::array<uint8_t, 3>> palette;  // 8-bit RGB entries
  std::vector<PngText> texts;
};

// Writes the canvas with its DAC palette; the texts go into tEXt chunks.
// Once `cancelled` answers true the old file stays (see OutputFile).
bool writeIndexedPng(const std::string& path, const ScreenCanvas& canvas, const std::vector<PngText>& texts,
                     std::string& error, bool (*cancelled)() = nullptr);
inline bool writeIndexedPng(const std::string& path, const ScreenCanvas& canvas, std::string& error) {
  return writeIndexedPng(path, canvas, {}, error);
}
bool readIndexedPng(const std::string& path, IndexedImage& image, std::string& error);

}  // namespace spw
