// The 24 colour schemes. Palette indices 16..253 form seven groups of 34
// levels (group 6 is grey to white). A scheme number combines the steps per
// group, whether the grey group takes part and the order of brightness.
#pragma once

#include <array>
#include <cstdint>

namespace spw {

constexpr int kGroupCount = 7;
constexpr int kGroupSize = 34;
constexpr int kFirstGroupIndex = 16;

enum class SchemeSteps : uint8_t { Four, Dynamic, Eight, Twelve, Seventeen, ThirtyFour };

struct SchemeChoice {
  SchemeSteps steps = SchemeSteps::Four;
  bool white = false;
  bool inverse = true;
  bool operator==(const SchemeChoice&) const = default;
};

SchemeChoice schemeChoice(int scheme);         // scheme 1..24
int schemeNumber(const SchemeChoice& choice);  // back to 1..24
inline bool isDynamicScheme(int scheme) {
  return scheme >= 5 && scheme <= 8;
}

// For a static scheme the ordered palette indices the iteration count cycles
// through; for a dynamic scheme the base index of each group (top entries
// for 5 and 7, bottom entries for 6 and 8), six or seven of them.
struct SchemeColours {
  std::array<uint8_t, kGroupCount * kGroupSize> list{};
  int count = 0;
  bool dynamic = false;
};

SchemeColours schemeColours(int scheme);

}  // namespace spw
