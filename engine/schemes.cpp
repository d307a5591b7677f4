/*
 * Turns a scheme number into its three choices and back, and builds the palette indices that
 * belong to it. The numbers run in fours, one four for each entry of the step table, and the place
 * within the four tells the order of brightness and whether the grey group takes part.
 */
#include "engine/schemes.h"

#include <cstddef>
#include <vector>

namespace spw {

namespace {

constexpr SchemeSteps stepsByRow[] = {SchemeSteps::Four,   SchemeSteps::Dynamic,   SchemeSteps::Eight,
                                      SchemeSteps::Twelve, SchemeSteps::Seventeen, SchemeSteps::ThirtyFour};

// Offsets from a group's darkest entry, dark to bright.
std::vector<int> groupOffsets(SchemeSteps steps) {
  switch (steps) {
    case SchemeSteps::Four:
      return {0, 11, 22, 33};
    case SchemeSteps::Eight:
      return {0, 5, 10, 14, 19, 24, 28, 33};
    case SchemeSteps::Twelve:
    case SchemeSteps::Seventeen:
    case SchemeSteps::ThirtyFour: {
      // Strides 3, 2 and 1 give 12, 17 and 34 offsets; stride 2 ends at 32, one short of the
      // brightest entry.
      int stride = steps == SchemeSteps::Twelve ? 3 : steps == SchemeSteps::Seventeen ? 2 : 1;
      std::vector<int> offsets;
      for (int offset = 0; offset < kGroupSize; offset += stride) offsets.push_back(offset);
      return offsets;
    }
    case SchemeSteps::Dynamic:
      break;
  }
  return {};
}

}  // namespace

// Scheme 11 is odd, so inverse; 10 % 4 = 2 makes it white and 10 / 4 = 2 picks Eight. schemeNumber
// leads back: 4 * 2 + 1 + 0 + 2 = 11.
SchemeChoice schemeChoice(int scheme) {
  SchemeChoice choice;
  choice.inverse = scheme % 2 == 1;
  choice.white = (scheme - 1) % 4 >= 2;
  choice.steps = stepsByRow[(scheme - 1) / 4];
  return choice;
}

int schemeNumber(const SchemeChoice& choice) {
  int row = 0;
  while (stepsByRow[row] != choice.steps) ++row;
  return 4 * row + 1 + (choice.inverse ? 0 : 1) + (choice.white ? 2 : 0);
}

SchemeColours schemeColours(int scheme) {
  SchemeColours colours;
  SchemeChoice choice = schemeChoice(scheme);
  int groups = choice.white ? kGroupCount : kGroupCount - 1;
  if (choice.steps == SchemeSteps::Dynamic) {
    colours.dynamic = true;
    // 5 and 7 start bright and go darker, 6 and 8 the other way.
    int baseOffset = choice.inverse ? kGroupSize - 1 : 0;
    for (int g = 0; g < groups; ++g)
      colours.list[g] = static_cast<uint8_t>(kFirstGroupIndex + kGroupSize * g + baseOffset);
    colours.count = groups;
    return colours;
  }
  std::vector<int> offsets = groupOffsets(choice.steps);
  int n = 0;
  for (int g = 0; g < groups; ++g) {
    int first = kFirstGroupIndex + kGroupSize * g;
    for (std::size_t r = 0; r < offsets.size(); ++r) {
      // Scheme 1 lists group 0 as 16, 27, 38, 49 and scheme 2 as 49, 38, 27, 16.
      int offset = choice.inverse ? offsets[r] : offsets[offsets.size() - 1 - r];
      colours.list[n++] = static_cast<uint8_t>(first + offset);
    }
  }
  // At most 7 * 34 = 238 entries, which fill the list exactly.
  colours.count = n;
  return colours;
}

}  // namespace spw
