// The editor of one real in a 13-character field, as the parameter dialog
// uses it for the picture's bounds, and its helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/real.h"
#include "ui/toolkit_state.h"

namespace spw {

// The value as the field shows it: ten decimals shortened by trimNumberText,
// right-aligned so that a one-digit value has its sign column in front.
std::string realFieldText(Real value);

// Each character in a 10-pixel grid from x, a "." two pixels further right.
void drawSpacedText(Toolkit& ui, int x, int y, std::string_view text);
// Where a real field's text stands below the well's top edge: a row lower
// than the old layout's 9, as our digits are a row taller.
constexpr int kRealTextDy = 10;

// Leading blanks and a sign are fine; a second point, or a sign or gap after
// the first digit, is not. An empty text is bad too.
bool isBadRealText(std::string_view text);

// Edits value in the well whose top-left corner is (x, y); key is the key
// that ended the edit, as editWordField hands it back.
void editRealField(Toolkit& ui, int x, int y, Real& value, uint8_t& key);

}  // namespace spw
