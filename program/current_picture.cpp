#include "program/current_picture.h"

#include "program/key_stop.h"
#include "ui/graphics_screen.h"

namespace spw {

PictureParams pictureParams = defaultPictureParams<Real>();
bool picturePresent = false;
uint8_t lastKey = 0;
uint8_t helpTopic = 1;
DacPalette paletteTable{};

void setPicture(Real x1, Real x2, Real y1, Real y2, uint16_t iterLimit, uint16_t depth, uint8_t formula) {
  storePicture(pictureParams, x1, x2, y1, y2, iterLimit, depth, formula);
  helpTopic = 1;
  pendingCommand = CmdCompute;
}

void setPreset(const Preset& preset) {
  setPicture(realConstant<Real>(preset.x1), realConstant<Real>(preset.x2), realConstant<Real>(preset.y1),
             realConstant<Real>(preset.y2), preset.iterLimit, preset.depth, preset.formula);
}

void renderPicture() {
  pendingCommand = CmdNone;
  picturePresent = true;
  const KeyStopOutcome outcome = renderStoppedByKeys(pictureParams, machine().screen(), machine());
  if (outcome.keyRead) lastKey = outcome.lastKey;
  pendingCommand = outcome.pendingCommand;
}

}  // namespace spw
