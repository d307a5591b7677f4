// What the picture file fuzz targets share: a check that stops the run, and
// the screen a picture is loaded into.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "files/picture_file.h"

namespace spw::fuzz {

// A broken promise of the code under test: abort, so libFuzzer keeps the input.
inline void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

inline constexpr int kScreenWidths[3] = {640, 800, 1024};

// A cleared screen of the width; the same few for every input, as making a
// new one costs more than most reads.
inline ScreenCanvas& clearedScreen(int slot, int width) {
  static ScreenCanvas screens[2];
  screens[slot].setMode(width);
  return screens[slot];
}

// The screen a picture is loaded into, picked by the input's length so that
// a picture also goes onto a smaller or larger one, centred and clipped.
inline ScreenCanvas& loadScreen(size_t inputSize, int pictureWidth, int& xOff, int& yOff) {
  ScreenCanvas& screen = clearedScreen(0, kScreenWidths[inputSize % 3]);
  xOff = (screen.width() - pictureWidth) / 2;
  yOff = (screen.height() - pictureHeight(pictureWidth)) / 2;
  return screen;
}

}  // namespace spw::fuzz
