// The escape-time computation. A picture is computed row by row straight into
// the screen; any key stops it after the current row, and it can be continued
// later from the row recorded in nextLine.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/picture.h"
#include "engine/schemes.h"
#include "platform/canvas.h"
#include "platform/system.h"

namespace spw {

// Everything the computation of a row needs, fixed for one picture.
template <PictureReal R>
struct RowKernel {
  uint8_t formula = 1;
  uint32_t depth = 0;
  R threshold{};   // iterLimit as a real
  R normaliser{};  // dynamic schemes: ((T + 1) / 30)^2 at 48-bit precision
  int scheme = 1;
  SchemeColours colours;
};

template <PictureReal R>
RowKernel<R> makeRowKernel(const BasicPictureParams<R>& params);

// The normaliser of the dynamic schemes for an escape bound T.
template <PictureReal R>
R dynamicNormaliser(uint16_t iterLimit);

// The real part of every column, reached by repeated addition of dx from x1.
template <PictureReal R>
std::vector<R> columnValues(R x1, R dx, int columns);

// One row: the colour of each escaped point, 0 where a point did not escape
// (such a point is not drawn). A pure function of its arguments. Returns the
// number of iterations computed.
template <PictureReal R>
uint64_t computeRow(const RowKernel<R>& kernel, R cy, const R* columnX, int columns, uint8_t* colours);

struct RenderOutcome {
  uint8_t pendingCommand = CmdNone;  // CmdExit after Alt-X or Alt-F4
  bool keyRead = false;              // stopped by a key
  uint8_t lastKey = 0;               // the key (second code of an extended key)
  bool finished = false;             // the picture is complete
  uint64_t iterations = 0;
};

struct RenderHooks {
  // Key test after every row and the tune at the end; null for batch runs,
  // which compute the whole picture silently.
  System* system = nullptr;
  // Called after every finished row with the rows done and the rows in all.
  std::function<void(int done, int total)> progress;
};

// Computes rows nextLine..last of the picture into the screen: from row 0 it
// clears the screen first; a symmetric picture computes the upper half and
// mirrors it. Updates params.nextLine.
template <PictureReal R>
RenderOutcome renderPicture(BasicPictureParams<R>& params, ScreenCanvas& screen, const RenderHooks& hooks);

// The tune played when a picture is finished.
void playEndMelody(System& system);

}  // namespace spw
