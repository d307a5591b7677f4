/*
 * Checks the 256-entry colour table made from a user colour and its loading into the canvas's DAC,
 * with levels from 0 to 63. Entries 0 to 15 serve the interface, and 12 to 14 of them are shades
 * of the user colour. Seven colour groups of 34 entries follow from 16 to 253, and the last two
 * entries are black.
 */
#include "engine/palette.h"

#include <gtest/gtest.h>

namespace spw {
namespace {

TEST(Palette, InterfaceEntriesAndUserShades) {
  DacPalette table = makePaletteTable(UserColour{});
  const struct {
    int index;
    DacColour colour;
  } expected[] = {
      {0, {0, 0, 0}},     {1, {23, 23, 23}}, {2, {31, 31, 31}}, {3, {40, 40, 40}}, {4, {45, 45, 45}},
      {5, {50, 50, 50}},  {6, {0, 31, 31}},  {7, {0, 43, 43}},  {8, {0, 63, 63}},  {9, {31, 0, 0}},
      {10, {43, 0, 0}},   {11, {63, 0, 0}},  {12, {28, 24, 0}}, {13, {43, 37, 0}}, {14, {63, 54, 0}},
      {15, {63, 63, 63}}, {254, {0, 0, 0}},  {255, {0, 0, 0}},
  };
  for (const auto& e : expected) EXPECT_EQ(table[e.index], e.colour) << e.index;

  // Entry 14 is the user colour itself, the two before it are darker: green 33 becomes 15 and 22.
  DacPalette other = makePaletteTable(UserColour{10, 33, 63});
  EXPECT_EQ(other[12], (DacColour{4, 15, 28}));
  EXPECT_EQ(other[13], (DacColour{7, 22, 43}));
  EXPECT_EQ(other[14], (DacColour{10, 33, 63}));
}

TEST(Palette, GroupsRunFromLevelThirtyToSixtyThree) {
  DacPalette table = makePaletteTable(UserColour{});
  const struct {
    int first;
    DacColour darkest, brightest;
  } groups[] = {
      {16, {0, 0, 30}, {0, 0, 63}},      {50, {0, 30, 30}, {0, 63, 63}}, {84, {0, 30, 0}, {0, 63, 0}},
      {118, {30, 30, 0}, {63, 63, 0}},   {152, {30, 0, 0}, {63, 0, 0}},  {186, {30, 0, 30}, {63, 0, 63}},
      {220, {30, 30, 30}, {63, 63, 63}},
  };
  for (const auto& g : groups) {
    EXPECT_EQ(table[g.first], g.darkest) << g.first;
    EXPECT_EQ(table[g.first + 33], g.brightest) << g.first;
  }
  // Entry 128 is ten steps into the group starting at 118, so its level is 30 + 10 = 40.
  EXPECT_EQ(table[16 + 34 * 3 + 10], (DacColour{40, 40, 0}));
}

TEST(Palette, BuildLoadsTheWholeTableIntoTheDac) {
  ScreenCanvas canvas;
  DacPalette table{};
  buildPalette(canvas, UserColour{}, table);
  EXPECT_EQ(canvas.dac(), table);
  DacColour three[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // Three colours from 100 on fill 100 to 102; entry 103 must keep its old value.
  setDacBlock(canvas, 100, 3, three);
  EXPECT_EQ(canvas.dac()[101], (DacColour{4, 5, 6}));
  EXPECT_EQ(canvas.dac()[103], table[103]);
}

}  // namespace
}  // namespace spw
