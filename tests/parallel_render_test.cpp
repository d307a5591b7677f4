// Pictures computed on several threads and with the vector kernels, with and
// without cycle detection, against the same pictures computed by the plain
// loop on one thread without it: every pixel, every iteration where nothing
// is stopped early, and the same stop and continuation after a key, for
// both reals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

#include "engine/renderer.h"
#include "engine/vector_rows.h"
#include "platform/headless/headless_system.h"
#include "program/key_stop.h"

namespace spw {
namespace {

// What cycle detection must do in a picture.
enum class Cycles {
  Any,       // not asserted
  Found,     // the plain loop stops points on exact cycles: fewer iterations
  NotFound,  // points run to the depth without an exact cycle: the same iterations
};

struct PictureCase {
  const char* name;
  const char *x1, *x2, *y1, *y2;
  uint16_t limit, depth;
  uint8_t formula, scheme;
  int width;
  // Deep pictures are computed from this row on (as a continuation), so
  // that the loop without detection stays quick.
  uint16_t firstRow = 0;
  Cycles cycles = Cycles::Any;
};

const PictureCase pictureCases[] = {
    {"AppleScheme1", "-0.9", "2.3", "-1.2", "1.2", 100, 50, 1, 1, 640},
    {"SpiralDynamic5", "0.741", "0.749", "-0.116", "-0.11", 500, 80, 1, 5, 640},
    {"Formula2Scheme19At1024", "-2", "2", "-1.85", "1.85", 5000, 40, 2, 19, 1024},
    {"Formula2UnsymmetricDynamic8At800", "-1.5", "1.3", "-0.9", "1.2", 3000, 80, 2, 8, 800},
    // Only 65 points stay inside: most lanes leave early, a few run to the depth.
    {"FewPointsReachTheDepth", "1.9", "2.0", "-0.0374", "0.0375", 100, 300, 1, 14, 640},
    // 1.3e-7 wide at c = -i, where a row is a few hundred units of the 40-bit mantissa.
    {"DeepZoomDynamic6", "-0.0000000667", "0.0000000667", "-1.00000005", "-0.99999995", 500, 1000, 1, 6, 640},
    {"LargestBoundDynamic7", "-0.9", "2.3", "-1.2", "1.1", 65535, 40, 1, 7, 640},
    // Half of these rows lies inside the set, where orbits fall onto exact
    // cycles of periods 1 to a few hundred steps long before the depth.
    {"StartPictureDepth20000Dynamic5", "-0.9", "2.3", "-1.2", "1.2", 500, 20000, 1, 5, 640, 236,
     Cycles::Found},
    {"StartPictureDepth65535", "-0.9", "2.3", "-1.2", "1.2", 500, 65535, 1, 22, 640, 238, Cycles::Found},
    {"Formula2Depth20000Dynamic8", "-2", "2", "-1.85", "1.85", 5000, 20000, 2, 8, 640, 236, Cycles::Found},
    // Beside the bulb of period 13: cycles of 13 to a few hundred steps.
    {"LongPeriodsScheme14", "-0.3037", "-0.2977", "0.026052", "0.030552", 500, 5000, 1, 14, 640, 476,
     Cycles::Found},
    // At the cusp, where orbits creep towards a parabolic point and never
    // repeat exactly within the depth.
    {"NoExactCycleDynamic6", "-0.2500002", "-0.2499990", "-0.0000004", "0.0000004", 500, 2000, 1, 6, 640, 236,
     Cycles::NotFound},
};

void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.name;
}

template <PictureReal R>
BasicPictureParams<R> paramsOf(const PictureCase& c) {
  BasicPictureParams<R> p;
  p.x1 = realConstant<R>(c.x1), p.x2 = realConstant<R>(c.x2);
  p.y1 = realConstant<R>(c.y1), p.y2 = realConstant<R>(c.y2);
  p.iterLimit = c.limit;
  p.depth = c.depth;
  p.formula = c.formula;
  p.scheme = c.scheme;
  p.nextLine = c.firstRow;
  return p;
}

struct Picture {
  std::vector<uint8_t> pixels;
  uint64_t iterations = 0;
  bool finished = false;
  uint16_t nextLine = 0;
};

template <PictureReal R>
Picture render(const PictureCase& c, RenderSettings settings) {
  ScreenCanvas canvas;
  canvas.setMode(c.width);
  BasicPictureParams<R> p = paramsOf<R>(c);
  RenderOutcome outcome = renderPicture(p, canvas, RenderHooks{}, settings);
  return {std::vector<uint8_t>(canvas.pixels(), canvas.pixels() + canvas.width() * canvas.height()),
          outcome.iterations, outcome.finished, p.nextLine};
}

std::string firstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                            int width) {
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
    if (actual[i] != expected[i])
      return "first difference at x " + std::to_string(i % width) + " y " + std::to_string(i / width) + ": " +
             std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
  return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}

// Unrestricts the vector kernel again however a test ends.
struct TargetRestriction {
  explicit TargetRestriction(int64_t target) { restrictVectorRows(target); }
  ~TargetRestriction() { restrictVectorRows(0); }
};

class ParallelPictures : public ::testing::TestWithParam<std::tuple<PictureCase, bool>> {
 protected:
  template <PictureReal R>
  void expectAllWaysAlike() {
    const PictureCase& c = std::get<0>(GetParam());
    const Picture plain = render<R>(c, {1, false, false});
    ASSERT_TRUE(plain.finished);
    const int all = defaultThreadCount();
    struct Way {
      int threads;
      bool vector;
      bool bands = false;
    };
    const Way ways[] = {{1, false},  {1, true},       {2, false},      {2, true},        {all, false},
                        {all, true}, {1, true, true}, {2, true, true}, {all, true, true}};
    for (const bool cycles : {false, true}) {
      // With detection a kernel stops each point at the same step whatever
      // the threads: [0] the plain loop, [1] the vector kernel.
      uint64_t detected[2] = {0, 0};
      for (const Way& way : ways) {
        if (!cycles && way.threads == 1 && !way.vector) continue;  // that is `plain`
        const Picture picture = render<R>(c, {way.threads, way.vector, cycles, way.bands});
        SCOPED_TRACE(std::to_string(way.threads) + " threads, " + (way.vector ? "vector" : "plain loop") +
                     (way.bands ? " in bands" : "") + (cycles ? ", cycle detection" : ""));
        EXPECT_TRUE(picture.finished);
        EXPECT_EQ(picture.nextLine, 0);
        EXPECT_TRUE(picture.pixels == plain.pixels) << firstDifference(picture.pixels, plain.pixels, c.width);
        if (!cycles) {
          EXPECT_EQ(picture.iterations, plain.iterations);
          continue;
        }
        EXPECT_LE(picture.iterations, plain.iterations);
        // In bands a point's checks fall at other steps, which depend on
        // the rows that share its band.
        uint64_t& same = detected[way.vector ? 1 : 0];
        if (same == 0 && !way.bands) same = picture.iterations;
        if (!way.bands) {
          EXPECT_EQ(picture.iterations, same);
        }
        if (c.cycles == Cycles::Found) {
          EXPECT_LT(picture.iterations, plain.iterations);
        }
        if (c.cycles == Cycles::NotFound) {
          EXPECT_EQ(picture.iterations, plain.iterations);
        }
      }
    }
    // The instruction sets of processors older than this one.
    for (int64_t target : vectorRowsTargets()) {
      if (target == vectorRowsTargets().front()) continue;  // done above
      TargetRestriction restriction(target);
      for (const bool cycles : {false, true}) {
        const Picture picture = render<R>(c, {all, true, cycles});
        SCOPED_TRACE(std::string(vectorTargetName(target)) + (cycles ? ", cycle detection" : ""));
        EXPECT_TRUE(picture.pixels == plain.pixels) << firstDifference(picture.pixels, plain.pixels, c.width);
        if (cycles)
          EXPECT_LE(picture.iterations, plain.iterations);
        else
          EXPECT_EQ(picture.iterations, plain.iterations);
      }
    }
  }
};

TEST_P(ParallelPictures, EqualThePlainLoopOnOneThread) {
  if (std::get<1>(GetParam()))
    expectAllWaysAlike<Real48>();
  else
    expectAllWaysAlike<double>();
}

INSTANTIATE_TEST_SUITE_P(Cases, ParallelPictures,
                         ::testing::Combine(::testing::ValuesIn(pictureCases), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "Real48" : "Double");
                         });

// The kernel on every instruction set, the emulated ones included, row by
// row against the plain loop without cycle detection: colours, and
// iteration counts (the same without detection, no more with it), for the
// plain loop with detection too.
template <PictureReal R>
void expectTheRowsOfThePlainLoop(const PictureCase& c, int everyNthRow) {
  const BasicPictureParams<R> p = paramsOf<R>(c);
  RowKernel<R> exact = makeRowKernel(p);
  exact.cycles = false;
  RowKernel<R> detecting = exact;
  detecting.cycles = true;
  const int columns = c.width;
  const int rows = c.width * 3 / 4;
  const R dx = (p.x2 - p.x1) / realFromInt<R>(columns - 1), dy = (p.y1 - p.y2) / realFromInt<R>(rows - 1);
  const std::vector<R> columnX = columnValues(p.x1, dx, columns);
  std::vector<uint8_t> expected(static_cast<size_t>(columns)), actual(static_cast<size_t>(columns));
  for (int64_t target : vectorRowsTargets()) {
    TargetRestriction restriction(target);
    ASSERT_EQ(vectorRowsTarget(), target);
    R cy = p.y2;
    for (int row = 0; row < rows; ++row, cy = cy + dy) {
      // Of a deep picture, which starts late, its first row only.
      if (row < c.firstRow || (row - c.firstRow) % everyNthRow != 0) continue;
      if (c.firstRow > 0 && row > c.firstRow) break;
      const uint64_t plainIterations = computeRow(exact, cy, columnX.data(), columns, expected.data());
      const std::string where = std::string(c.name) + " " + realKindName<R>() + " " +
                                vectorTargetName(target) + " row " + std::to_string(row);
      for (const RowKernel<R>* kernel : {&exact, &detecting}) {
        const std::string how = kernel->cycles ? ", cycle detection" : "";
        const uint64_t vectorIterations =
            computeRowVector(*kernel, cy, columnX.data(), columns, actual.data());
        ASSERT_TRUE(actual == expected) << where << how << ", " << firstDifference(actual, expected, columns);
        if (kernel->cycles)
          ASSERT_LE(vectorIterations, plainIterations) << where << how;
        else
          ASSERT_EQ(vectorIterations, plainIterations) << where;
      }
      const uint64_t detectingIterations = computeRow(detecting, cy, columnX.data(), columns, actual.data());
      ASSERT_TRUE(actual == expected)
          << where << ", plain loop, cycle detection, " << firstDifference(actual, expected, columns);
      ASSERT_LE(detectingIterations, plainIterations) << where;
    }
  }
}

TEST(VectorRows, EveryInstructionSetGivesThePlainLoopsRows) {
  for (const PictureCase& c : pictureCases) {
    expectTheRowsOfThePlainLoop<double>(c, 37);
    expectTheRowsOfThePlainLoop<Real48>(c, 71);
  }
}

TEST(VectorRows, FortyBitResultsBeyondTheRangeAndOnMidpoints) {
  // Far beyond what the dialog lets through: results under 2^-128 become 0
  // and results over the largest value saturate, both on Real48's slow way.
  const PictureCase extremes[] = {
      {"Underflow", "-1e-20", "1e-20", "-2e-20", "1e-20", 4, 60, 1, 22, 640},
      {"UnderflowFormula2", "-1e-13", "1e-13", "-2e-13", "1e-13", 4, 60, 2, 6, 640},
      {"Saturation", "-3e19", "3e19", "-2e19", "2e19", 65535, 20, 1, 6, 640},
      {"SaturationFormula2", "-3e12", "3e12", "-2e12", "2e12", 65535, 20, 2, 7, 640},
  };
  for (const PictureCase& c : extremes) expectTheRowsOfThePlainLoop<Real48>(c, 43);
}

template <PictureReal R>
void expectShortRowsOfThePlainLoop() {
  // Fewer columns than lanes, and a point inside the set that runs 65536
  // iterations beside ones that leave at once (without cycle detection;
  // with it, c = 0 stops at once: z stays 0).
  BasicPictureParams<R> p;
  p.depth = 65535;
  p.iterLimit = 4;
  RowKernel<R> kernel = makeRowKernel(p);
  const R columnX[] = {realConstant<R>("0"), realConstant<R>("3"), realConstant<R>("-3"),
                       realConstant<R>("0.1"), realConstant<R>("2.5")};
  for (int columns = 0; columns <= 5; ++columns) {
    uint8_t expected[5] = {}, actual[5] = {};
    kernel.cycles = false;
    const uint64_t plain = computeRow(kernel, R{}, columnX, columns, expected);
    EXPECT_EQ(computeRowVector(kernel, R{}, columnX, columns, actual), plain) << columns;
    EXPECT_TRUE(std::equal(actual, actual + columns, expected)) << columns;
    kernel.cycles = true;
    std::fill(actual, actual + 5, 0xFF);
    EXPECT_LE(computeRowVector(kernel, R{}, columnX, columns, actual), plain) << columns;
    EXPECT_TRUE(std::equal(actual, actual + columns, expected)) << columns << " with cycle detection";
    std::fill(actual, actual + 5, 0xFF);
    EXPECT_LE(computeRow(kernel, R{}, columnX, columns, actual), plain) << columns;
    EXPECT_TRUE(std::equal(actual, actual + columns, expected)) << columns << " plain, cycle detection";
  }
}

TEST(VectorRows, ShortRowsAndTheLargestDepth) {
  expectShortRowsOfThePlainLoop<double>();
  expectShortRowsOfThePlainLoop<Real48>();
}

// Presses a key when the computation tests the keyboard after the given row
// (one pump per row, whatever the threads do meanwhile).
void pressAfterRow(HeadlessSystem& system, int firstRow, int row, KeyStroke key) {
  system.setPumpHook([=](HeadlessSystem& s, uint64_t earlierPumps) {
    if (static_cast<int>(earlierPumps) == row - firstRow) s.keys().push(key);
  });
}

struct Stopped {
  std::vector<uint8_t> stoppedScreen, continuedScreen;
  uint16_t nextLine = 0;
  uint8_t lastKey = 0;
  Command command = Command::None;
  bool finished = false;
  size_t tones = 0;
};

// Stops the picture after the row, then continues it to its end.
template <PictureReal R>
Stopped stopAndContinue(const PictureCase& c, int row, KeyStroke key, RenderSettings settings) {
  HeadlessSystem system;
  std::string error;
  EXPECT_TRUE(system.startGraphics(c.width, error));
  ScreenCanvas& screen = system.screen();
  BasicPictureParams<R> p = paramsOf<R>(c);
  pressAfterRow(system, 0, row, key);
  Stopped s;
  KeyStopOutcome outcome = renderStoppedByKeys(p, screen, system, settings);
  s.stoppedScreen.assign(screen.pixels(), screen.pixels() + screen.width() * screen.height());
  s.nextLine = p.nextLine;
  s.lastKey = outcome.lastKey;
  s.command = outcome.pendingCommand;
  s.finished = outcome.finished;
  s.tones = system.tones().size();
  system.setPumpHook(nullptr);
  renderStoppedByKeys(p, screen, system, settings);
  s.continuedScreen.assign(screen.pixels(), screen.pixels() + screen.width() * screen.height());
  EXPECT_EQ(p.nextLine, 0);
  return s;
}

class ParallelStop : public ::testing::TestWithParam<bool> {
 protected:
  template <PictureReal R>
  void expectTheSameStop() {
    const struct {
      const PictureCase& picture;
      int row;
      KeyStroke key;
    } stops[] = {
        {pictureCases[0], 100, {' ', 0x39}},  // symmetric: rows and their mirrors
        {pictureCases[3], 7, {0, 45}},        // Alt-X
        {pictureCases[4], 478, {27, 0x01}},   // the last row but one
        {pictureCases[0], 239, {'a', 0x1E}},  // the last row
    };
    const int all = defaultThreadCount();
    for (const auto& stop : stops) {
      const Stopped plain = stopAndContinue<R>(stop.picture, stop.row, stop.key, {1, false});
      EXPECT_EQ(plain.nextLine, stop.row + 1);
      EXPECT_FALSE(plain.finished);
      EXPECT_EQ(plain.tones, 0u);
      for (const RenderSettings settings :
           {RenderSettings{1, true}, RenderSettings{2, true}, RenderSettings{all, true},
            RenderSettings{all, true, true, false}}) {
        SCOPED_TRACE(std::string(stop.picture.name) + " row " + std::to_string(stop.row) + ", " +
                     std::to_string(settings.threads) + " threads");
        const Stopped s = stopAndContinue<R>(stop.picture, stop.row, stop.key, settings);
        EXPECT_EQ(s.nextLine, plain.nextLine);
        EXPECT_EQ(s.lastKey, plain.lastKey);
        EXPECT_EQ(s.command, plain.command);
        EXPECT_FALSE(s.finished);
        EXPECT_EQ(s.tones, 0u) << "no tune after a stop";
        EXPECT_TRUE(s.stoppedScreen == plain.stoppedScreen)
            << firstDifference(s.stoppedScreen, plain.stoppedScreen, stop.picture.width);
        EXPECT_TRUE(s.continuedScreen == plain.continuedScreen)
            << firstDifference(s.continuedScreen, plain.continuedScreen, stop.picture.width);
      }
    }
  }
};

TEST_P(ParallelStop, AKeyLeavesTheScreenAndNextLineOfThePlainLoop) {
  if (GetParam())
    expectTheSameStop<Real48>();
  else
    expectTheSameStop<double>();
}

INSTANTIATE_TEST_SUITE_P(Reals, ParallelStop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Real48" : "Double"; });

TEST(ThreadCount, ComesFromSpwThreadsWhenItHoldsAUsableNumber) {
  const char* saved = std::getenv("SPW_THREADS");
  const std::string savedValue = saved ? saved : "";
  unsetenv("SPW_THREADS");
  const int cores = defaultThreadCount();
  EXPECT_GE(cores, 1);
  const struct {
    const char* text;
    int threads;
  } cases[] = {{"1", 1},      {"3", 3},      {"256", 256}, {"0", cores}, {"257", cores},
               {"-2", cores}, {"4x", cores}, {"", cores},  {" 2", cores}};
  for (const auto& c : cases) {
    setenv("SPW_THREADS", c.text, 1);
    EXPECT_EQ(defaultThreadCount(), c.threads) << "'" << c.text << "'";
  }
  if (saved)
    setenv("SPW_THREADS", savedValue.c_str(), 1);
  else
    unsetenv("SPW_THREADS");
}

}  // namespace
}  // namespace spw
