/*
 * Puts a new picture into the program state and hands back Command::Compute, leaving the
 * computation itself to a later renderPicture call, which turns the keys read meanwhile into
 * program state.
 */
#include "program/current_picture.h"

#include "program/key_stop.h"
#include "ui/graphics_screen.h"

namespace spw {

Command setPicture(ProgramState& program, Real x1, Real x2, Real y1, Real y2, uint16_t iterLimit,
                   uint16_t depth, uint8_t formula) {
  storePicture(program.pictureParams, x1, x2, y1, y2, iterLimit, depth, formula);
  program.helpTopic = 1;
  return Command::Compute;
}

Command setPicture(ProgramState& program, const PictureParams& picture) {
  program.pictureParams = picture;
  program.helpTopic = 1;
  return Command::Compute;
}

Command setPreset(ProgramState& program, const Preset& preset) {
  return setPicture(program, realConstant<Real>(preset.x1), realConstant<Real>(preset.x2),
                    realConstant<Real>(preset.y1), realConstant<Real>(preset.y2), preset.iterLimit,
                    preset.depth, preset.formula);
}

void renderPicture(ProgramState& program) {
  program.picturePresent = true;
  const KeyStopOutcome outcome =
      renderStoppedByKeys(program.pictureParams, program.ui.system.screen(), program.ui.system);
  // Without a key read, lastKey keeps its former value.
  if (outcome.keyRead) program.lastKey = outcome.lastKey;
  // The flag is only set here, not cleared, so an end asked for earlier stays in force.
  if (outcome.pendingCommand == Command::Exit) program.ui.exitRequested = true;
}

}  // namespace spw
