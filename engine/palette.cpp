/*
 * Computes all 256 colour entries in memory from fixed colours and the user colour, then loads
 * them into the screen in one call. The caller's table is filled before the load and keeps the
 * same levels afterwards.
 */
#include "engine/palette.h"

#include <cmath>

#include "engine/schemes.h"

namespace spw {

namespace {

constexpr DacColour interfaceColours[12] = {
    {0, 0, 0},   {23, 23, 23}, {31, 31, 31}, {40, 40, 40}, {45, 45, 45}, {50, 50, 50},
    {0, 31, 31}, {0, 43, 43},  {0, 63, 63},  {31, 0, 0},   {43, 0, 0},   {63, 0, 0},
};

// Which of red, green, blue a group lights at its level.
struct GroupMix {
  bool r = false, g = false, b = false;
};
constexpr GroupMix groupMix[kGroupCount] = {
    {false, false, true}, {false, true, true}, {false, true, false}, {true, true, false},
    {true, false, false}, {true, false, true}, {true, true, true},
};

// Rounds to nearest: level 63 at factor 0.44 is 27.72 and gives 28. Factors up to 1 keep a 6-bit
// level within 63.
uint8_t shade(uint8_t level, double factor) {
  return static_cast<uint8_t>(std::lround(level * factor));
}

}  // namespace

DacPalette makePaletteTable(UserColour user) {
  DacPalette table{};
  for (int i = 0; i < 12; ++i) table[i] = interfaceColours[i];
  const double factors[3] = {0.44, 0.68, 1.0};
  for (int s = 0; s < 3; ++s)
    table[12 + s] = {shade(user.r, factors[s]), shade(user.g, factors[s]), shade(user.b, factors[s])};
  table[15] = {63, 63, 63};
  for (int g = 0; g < kGroupCount; ++g) {
    for (int i = 0; i < kGroupSize; ++i) {
      // With 34 steps the levels run from 30 to 63, the 6-bit maximum, so a larger group would
      // exceed it.
      auto level = static_cast<uint8_t>(30 + i);
      const GroupMix& mix = groupMix[g];
      table[kFirstGroupIndex + kGroupSize * g + i] = {mix.r ? level : uint8_t{0}, mix.g ? level : uint8_t{0},
                                                      mix.b ? level : uint8_t{0}};
    }
  }
  // The groups end at 16 + 7 * 34 - 1 = 253.
  table[254] = table[255] = {0, 0, 0};
  return table;
}

void setDacBlock(ScreenCanvas& screen, int first, int count, const DacColour* colours) {
  screen.loadDac(first, count, colours);
}

void buildPalette(ScreenCanvas& screen, UserColour user, DacPalette& table) {
  table = makePaletteTable(user);
  setDacBlock(screen, 0, 256, table.data());
}

}  // namespace spw
