/*
 * Finds a preset by exact, case-sensitive key; callers must handle null.
 */
#include "engine/picture.h"

namespace spw {

const Preset* findPreset(char key) {
  for (const Preset& preset : presets)
    if (preset.key == key) return &preset;
  return nullptr;
}

}  // namespace spw
