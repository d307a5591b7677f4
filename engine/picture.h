// The description of the picture on the screen: rectangle, escape bound,
// depth, formula, colour scheme and the row where an interrupted computation
// goes on. The screen holds the pixels; this record says how they were made.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/real_text.h"

namespace spw {

template <PictureReal R>
struct BasicPictureParams {
  R x1{};                    // real part at column 0
  R x2{};                    // real part at column maxX
  R y1{};                    // imaginary part at the bottom row maxY
  R y2{};                    // imaginary part at the top row 0
  uint16_t iterLimit = 500;  // escape bound for the squared modulus
  uint16_t depth = 200;      // largest iteration count still tested
  uint8_t formula = 1;       // 1: z^2 - c, 2: z^3 - c
  uint16_t nextLine = 0;     // first row not yet computed; 0: nothing pending
  uint8_t scheme = 1;        // colour scheme 1..24
};

// The record as the program starts: -0.9 2.3 -1.2 1.2, 500, 200, formula 1.
template <PictureReal R>
BasicPictureParams<R> defaultPictureParams() {
  BasicPictureParams<R> p;
  p.x1 = realConstant<R>("-0.9");
  p.x2 = realConstant<R>("2.3");
  p.y1 = realConstant<R>("-1.2");
  p.y2 = realConstant<R>("1.2");
  return p;
}

// Symmetric about the real axis: y1 is exactly -y2.
template <PictureReal R>
bool isSymmetric(const BasicPictureParams<R>& p) {
  return p.y1 == -p.y2;
}

// The ready-made pictures of the computation menu. Texts are code page 437.
struct Preset {
  std::string_view itemText;
  char key = 0;
  std::string_view x1, x2, y1, y2;
  uint16_t iterLimit = 0;
  uint16_t depth = 0;
  uint8_t formula = 0;
};

inline constexpr std::array<Preset, 4> presets{{
    {"Apfelm\x84nnchen", 'A', "-0.9", "2.3", "-1.2", "1.2", 100, 50, 1},
    {"Spirale + Sonne", 'S', "0.741", "0.749", "-0.116", "-0.11", 500, 300, 1},
    {"Sonne", 'O', "0.745", "0.748", "-0.1163", "-0.114", 500, 300, 1},
    {"Apfel Formel 2", 'F', "-2", "2", "-1.85", "1.85", 5000, 300, 2},
}};

// The preset chosen by its key letter (upper case), or null.
const Preset* findPreset(char key);

// Stores a new picture: nextLine 0 so the next computation starts afresh;
// the scheme stays. The caller sets the help topic and asks for the computation.
template <PictureReal R>
void storePicture(BasicPictureParams<R>& p, R x1, R x2, R y1, R y2, uint16_t iterLimit, uint16_t depth,
                  uint8_t formula) {
  p.x1 = x1;
  p.x2 = x2;
  p.y1 = y1;
  p.y2 = y2;
  p.iterLimit = iterLimit;
  p.depth = depth;
  p.formula = formula;
  p.nextLine = 0;
}

template <PictureReal R>
void storePreset(BasicPictureParams<R>& p, const Preset& preset) {
  storePicture(p, realConstant<R>(preset.x1), realConstant<R>(preset.x2), realConstant<R>(preset.y1),
               realConstant<R>(preset.y2), preset.iterLimit, preset.depth, preset.formula);
}

}  // namespace spw
