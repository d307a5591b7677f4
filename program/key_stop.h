// How the program stops a computation: any key after any row. The key is
// kept for the main loop, and Alt-X or Alt-F4 asks for the exit.
#pragma once

#include <cstdint>

#include "engine/picture.h"
#include "engine/renderer.h"
#include "platform/system.h"
#include "program/command.h"

namespace spw {

class KeyStop final : public RowObserver {
 public:
  explicit KeyStop(System& system) : system_(system) {}
  bool stopAfterRow(int row) override;
  void whileWaiting() override;

  bool keyRead = false;  // stopped by a key
  uint8_t lastKey = 0;   // the key (second code of an extended key)
  Command command = Command::None;

 private:
  System& system_;
};

struct KeyStopOutcome {
  Command pendingCommand = Command::None;  // Command::Exit after Alt-X or Alt-F4
  bool keyRead = false;
  uint8_t lastKey = 0;
  bool finished = false;  // the picture is complete, and its tune played
  uint64_t iterations = 0;
};

// Computes the picture as the program does: stopped by a key, with the tune
// at its end.
template <PictureReal R>
KeyStopOutcome renderStoppedByKeys(BasicPictureParams<R>& params, ScreenCanvas& screen, System& system,
                                   const RenderSettings& settings = {}) {
  KeyStop keys(system);
  RenderHooks hooks;
  hooks.rows = &keys;
  const RenderOutcome rendered = renderPicture(params, screen, hooks, settings);
  if (rendered.finished) playEndMelody(system);
  return {keys.command, keys.keyRead, keys.lastKey, rendered.finished, rendered.iterations};
}

}  // namespace spw
