// The one fixed palette: 16 interface colours, then seven groups of 34
// brightness levels for pictures (blue, cyan, green, yellow, red, magenta,
// grey to white), then two unused black entries.
#pragma once

#include "platform/canvas.h"

namespace spw {

// Interface colour numbers.
enum : uint8_t {
  ColourBlack = 0,
  ColourDarkGrey = 1,
  ColourGrey = 2,
  ColourLightGrey = 3,
  ColourLighterGrey = 4,
  ColourLightestGrey = 5,
  ColourDarkCyan = 6,
  ColourCyan = 7,
  ColourBrightCyan = 8,
  ColourDarkRed = 9,
  ColourRed = 10,
  ColourBrightRed = 11,
  ColourDarkUser = 12,
  ColourMiddleUser = 13,
  ColourUser = 14,
  ColourWhite = 15,
};

// The configured user colour (6-bit levels); 63, 54, 0 unless configured.
struct UserColour {
  uint8_t r = 63, g = 54, b = 0;
};

// The full 256-entry table for the given user colour.
DacPalette makePaletteTable(UserColour user);

// Loads count consecutive DAC entries starting at first.
void setDacBlock(ScreenCanvas& screen, int first, int count, const DacColour* colours);

// Builds the table into `table` and loads all of it; called after every
// start of the graphics mode.
void buildPalette(ScreenCanvas& screen, UserColour user, DacPalette& table);

}  // namespace spw
