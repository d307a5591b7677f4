// The inks of a colour ribbon and what they make together on white paper.
#pragma once

#include <array>
#include <cstdint>

namespace spw {

// One bit an ink (ink 1 yellow, 2 cyan, 3 magenta, 4 black).
constexpr uint8_t kYellowBit = 1, kCyanBit = 2, kMagentaBit = 4, kBlackBit = 8;

constexpr uint8_t inkBit(int ink) {
  return static_cast<uint8_t>(1u << (ink - 1));
}

// The colour of an ink mix: yellow takes blue, cyan red, magenta green;
// black covers everything.
constexpr std::array<uint8_t, 3> inkMixColour(int bits) {
  if (bits & kBlackBit) return {0, 0, 0};
  return {static_cast<uint8_t>(bits & kCyanBit ? 0 : 255), static_cast<uint8_t>(bits & kMagentaBit ? 0 : 255),
          static_cast<uint8_t>(bits & kYellowBit ? 0 : 255)};
}

}  // namespace spw
