#include "engine/renderer.h"

#include <cmath>
#include <type_traits>

namespace spw {

namespace {

constexpr uint8_t kScanAltX = 45;
constexpr uint8_t kScanAltF4 = 107;

// The colour of a dynamic scheme: the base of the group picked by k, moved by
// the distance D = round(sqrt(m / N)) within the group.
template <PictureReal R>
uint8_t dynamicColour(const RowKernel<R>& kernel, uint32_t k, R m) {
  double distance = std::round(toDouble(realSqrt(m / kernel.normaliser)));
  int r = static_cast<int>(std::fmod(distance, 34.0));
  int base = kernel.colours.list[k % static_cast<uint32_t>(kernel.colours.count)];
  return static_cast<uint8_t>(kernel.scheme % 2 == 1 ? base - r : base + r);
}

template <PictureReal R, int Formula, bool Dynamic>
uint64_t computeRowWith(const RowKernel<R>& kernel, R cy, const R* columnX, int columns, uint8_t* colours) {
  const R threshold = kernel.threshold;
  const uint32_t depth = kernel.depth;
  const R two = realFromInt<R>(2);
  const R three = realFromInt<R>(3);
  const auto count = static_cast<uint32_t>(kernel.colours.count);
  uint64_t iterations = 0;
  for (int j = 0; j < columns; ++j) {
    const R cx = columnX[j];
    R zr{}, zi{}, m{};
    uint32_t k = 0;
    do {
      ++k;
      R t1 = zi * zi;
      R t2 = zr * zr;
      if constexpr (Formula == 1) {
        zi = (two * zi) * zr - cy;
        zr = (t2 - t1) - cx;
      } else {
        const R threeZr = three * zr;
        R newZi = (threeZr * zr) * zi - zi * t1 - cy;
        zr = zr * t2 - threeZr * t1 - cx;
        zi = newZi;
      }
      m = t2 + t1;
    } while (m <= threshold && k <= depth);
    iterations += k;
    if (!(m > threshold)) {
      colours[j] = 0;
    } else if constexpr (Dynamic) {
      colours[j] = dynamicColour(kernel, k, m);
    } else {
      colours[j] = kernel.colours.list[k % count];
    }
  }
  return iterations;
}

}  // namespace

template <PictureReal R>
R dynamicNormaliser(uint16_t iterLimit) {
  // T + 1 does not fit 16 bits for T = 65535; that bound has a fixed value.
  if (iterLimit == 65535) return realFromInt<R>(4772331);
  if constexpr (std::is_same_v<R, double>) {
    double n = (iterLimit + 1.0) / 30.0;
    return Real48::fromDouble(n * n).toDouble();
  } else {
    R n = (realFromInt<R>(iterLimit) + realFromInt<R>(1)) / realFromInt<R>(30);
    return n * n;
  }
}

template <PictureReal R>
RowKernel<R> makeRowKernel(const BasicPictureParams<R>& params) {
  RowKernel<R> kernel;
  kernel.formula = params.formula;
  kernel.depth = params.depth;
  kernel.threshold = realFromInt<R>(params.iterLimit);
  kernel.scheme = params.scheme;
  kernel.colours = schemeColours(params.scheme);
  if (kernel.colours.dynamic) kernel.normaliser = dynamicNormaliser<R>(params.iterLimit);
  return kernel;
}

template <PictureReal R>
std::vector<R> columnValues(R x1, R dx, int columns) {
  std::vector<R> values(static_cast<size_t>(columns));
  R cx = x1;
  for (int j = 0; j < columns; ++j) {
    values[static_cast<size_t>(j)] = cx;
    cx = cx + dx;
  }
  return values;
}

template <PictureReal R>
uint64_t computeRow(const RowKernel<R>& kernel, R cy, const R* columnX, int columns, uint8_t* colours) {
  bool dynamic = kernel.colours.dynamic;
  if (kernel.formula == 2)
    return dynamic ? computeRowWith<R, 2, true>(kernel, cy, columnX, columns, colours)
                   : computeRowWith<R, 2, false>(kernel, cy, columnX, columns, colours);
  return dynamic ? computeRowWith<R, 1, true>(kernel, cy, columnX, columns, colours)
                 : computeRowWith<R, 1, false>(kernel, cy, columnX, columns, colours);
}

template <PictureReal R>
RenderOutcome renderPicture(BasicPictureParams<R>& params, ScreenCanvas& screen, const RenderHooks& hooks) {
  RenderOutcome outcome;
  const RowKernel<R> kernel = makeRowKernel(params);
  const int maxX = screen.maxX();
  const int maxY = screen.maxY();
  const R dx = (params.x2 - params.x1) / realFromInt<R>(maxX);
  const R dy = (params.y1 - params.y2) / realFromInt<R>(maxY);
  const bool mirror = isSymmetric(params);
  const int lastRow = mirror ? maxY / 2 : maxY;

  R cy = params.y2;
  if (params.nextLine == 0)
    screen.clearViewport();
  else
    cy = params.y2 + realFromInt<R>(params.nextLine) * dy;

  auto finish = [&] {
    params.nextLine = 0;
    outcome.finished = true;
    if (hooks.system) playEndMelody(*hooks.system);
    return outcome;
  };
  if (params.nextLine > lastRow) return finish();

  const int columns = maxX + 1;
  const std::vector<R> columnX = columnValues(params.x1, dx, columns);
  std::vector<uint8_t> colours(static_cast<size_t>(columns));
  for (int i = params.nextLine; i <= lastRow; ++i) {
    outcome.iterations += computeRow(kernel, cy, columnX.data(), columns, colours.data());
    screen.putPixelsExceptZero(0, i, colours.data(), columns);
    if (mirror) screen.putPixelsExceptZero(0, maxY - i, colours.data(), columns);
    if (hooks.progress) hooks.progress(i + 1, lastRow + 1);
    if (hooks.system) hooks.system->rowFinished(i);
    if (hooks.system && hooks.system->keyPressed()) {
      outcome.keyRead = true;
      outcome.lastKey = hooks.system->readKey();
      if (outcome.lastKey == 0) {
        outcome.lastKey = hooks.system->readKey();
        if (outcome.lastKey == kScanAltX || outcome.lastKey == kScanAltF4) outcome.pendingCommand = CmdExit;
      }
      params.nextLine = static_cast<uint16_t>(i + 1);
      return outcome;
    }
    cy = cy + dy;
  }
  return finish();
}

void playEndMelody(System& system) {
  struct Note {
    int hz, ms;
  };
  constexpr Note tune[] = {{523, 120}, {0, 40}, {659, 120}, {0, 40}, {784, 120}, {0, 40}, {1047, 360}};
  for (const Note& note : tune) {
    if (note.hz)
      system.sound(note.hz);
    else
      system.noSound();
    system.delayMs(note.ms);
  }
  system.noSound();
}

#define SPW_INSTANTIATE_RENDERER(R)                                                 \
  template R dynamicNormaliser<R>(uint16_t);                                        \
  template RowKernel<R> makeRowKernel<R>(const BasicPictureParams<R>&);             \
  template std::vector<R> columnValues<R>(R, R, int);                               \
  template uint64_t computeRow<R>(const RowKernel<R>&, R, const R*, int, uint8_t*); \
  template RenderOutcome renderPicture<R>(BasicPictureParams<R>&, ScreenCanvas&, const RenderHooks&);
SPW_INSTANTIATE_RENDERER(double)
SPW_INSTANTIATE_RENDERER(Real48)

}  // namespace spw
