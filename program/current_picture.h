// The program's one record of the current picture and the flags that belong
// with it.
#pragma once

#include <cstdint>

#include "engine/palette.h"
#include "engine/picture.h"
#include "engine/real.h"
#include "ui/pending_command.h"

namespace spw {

using PictureParams = BasicPictureParams<Real>;

extern PictureParams pictureParams;
extern bool picturePresent;      // a computed or loaded picture is on the screen
extern uint8_t lastKey;          // last key read by the main loop or the key stop
extern uint8_t helpTopic;        // the help page F1 opens
extern DacPalette paletteTable;  // what every palette index looks like

// Stores a new picture; the next computation starts from row 0.
void setPicture(Real x1, Real x2, Real y1, Real y2, uint16_t iterLimit, uint16_t depth, uint8_t formula);
void setPreset(const Preset& preset);

// Computes the current picture on the program's screen from nextLine on,
// testing the keyboard after every row.
void renderPicture();

}  // namespace spw
