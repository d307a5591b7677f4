/*
 * Renders pictures into a ScreenCanvas and compares them with separately computed reference
 * pixels, for double and for the 48-bit software real. The parameter record carries the progress:
 * nextLine is 0 for a new or finished picture and otherwise the row to go on from, so passing the
 * same record again continues a stopped picture. The key tests inject a keystroke from the pump
 * hook of the headless system, which the renderer reaches between rows.
 */
#include "engine/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/palette.h"
#include "platform/headless/headless_system.h"
#include "program/key_stop.h"
#include "tests/support/reference_40bit.h"
#include "tests/support/reference_renderer.h"

namespace spw {
namespace {

using testing::ReferencePicture;
using testing::referencePixels;

// The casts narrow, so limit, depth and start row must stay within 65535, and formula and scheme
// within 255. The start row becomes nextLine, which lets a test begin in the middle of a picture.
BasicPictureParams<double> paramsFor(const ReferencePicture& r) {
  BasicPictureParams<double> p;
  p.x1 = r.x1, p.x2 = r.x2, p.y1 = r.y1, p.y2 = r.y2;
  p.iterLimit = static_cast<uint16_t>(r.limit);
  p.depth = static_cast<uint16_t>(r.depth);
  p.formula = static_cast<uint8_t>(r.formula);
  p.scheme = static_cast<uint8_t>(r.scheme);
  p.nextLine = static_cast<uint16_t>(r.startRow);
  return p;
}

// Copies the pixels, so the result keeps its content when the canvas is drawn on again.
std::vector<uint8_t> screenPixels(const ScreenCanvas& canvas) {
  return std::vector<uint8_t>(canvas.pixels(), canvas.pixels() + canvas.width() * canvas.height());
}

// First differing pixel as text, for a readable failure.
std::string firstDifference(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                            int width) {
  // Pixels lie row by row: at width 640, index 1290 is x 10, y 2. The loop runs over actual, so
  // expected must be at least as long.
  for (size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i])
      return "first difference at x " + std::to_string(i % width) + " y " + std::to_string(i / width) + ": " +
             std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
  return "no difference";
}

struct RenderCase {
  // Also serves as the name of the gtest instance, so it must be unique and consist of letters,
  // digits and underscores.
  const char* name;
  ReferencePicture picture;
};

// A failing case names its picture, not the bytes of the record.
void PrintTo(const RenderCase& c, std::ostream* out) {
  *out << c.name;
}

class RendererMatchesReference : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RendererMatchesReference, PixelForPixel) {
  const ReferencePicture& r = GetParam().picture;
  ScreenCanvas canvas;
  // The mode must be set before rendering because the reference is computed for this width; a
  // wrong size would make the pixel comparison meaningless.
  ASSERT_TRUE(canvas.setMode(r.width));
  BasicPictureParams<double> params = paramsFor(r);
  RenderOutcome outcome = renderPicture(params, canvas, RenderHooks{});
  EXPECT_TRUE(outcome.finished);
  EXPECT_EQ(params.nextLine, 0);
  std::vector<uint8_t> expected = referencePixels(r);
  std::vector<uint8_t> actual = screenPixels(canvas);
  // Stops the test on a size mismatch, since firstDifference indexes both vectors with the same i.
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_TRUE(actual == expected) << firstDifference(actual, expected, r.width);
}

// The last number of the longer records is the start row. Pictures with y1 = -y2 compute only 240
// rows at width 640, so 236 leaves four rows to do; LongPeriods is not symmetric and starts at 476
// of 480.
INSTANTIATE_TEST_SUITE_P(
    Pictures, RendererMatchesReference,
    ::testing::Values(
        RenderCase{"AppleScheme1", {-0.9, 2.3, -1.2, 1.2, 100, 50, 1, 1, 640}},
        RenderCase{"DefaultScheme14At800", {-0.9, 2.3, -1.2, 1.2, 500, 200, 1, 14, 800}},
        RenderCase{"SpiralDynamic5", {0.741, 0.749, -0.116, -0.11, 500, 300, 1, 5, 640}},
        RenderCase{"SunScheme23", {0.745, 0.748, -0.1163, -0.114, 500, 300, 1, 23, 640}},
        RenderCase{"Formula2Dynamic8At1024", {-2, 2, -1.85, 1.85, 5000, 60, 2, 8, 1024}},
        RenderCase{"Formula2UnsymmetricDynamic6", {-1.5, 1.3, -0.9, 1.2, 3000, 80, 2, 6, 640}},
        RenderCase{"Formula2Scheme19", {-2, 2, -1.85, 1.85, 5000, 100, 2, 19, 640}},
        RenderCase{"LargestBoundDynamic7", {-0.9, 2.3, -1.2, 1.2, 65535, 60, 1, 7, 640}},
        RenderCase{"ZeroBound", {-0.9, 2.3, -1.2, 1.1, 0, 10, 1, 1, 640}},
        RenderCase{"Scheme24At1024", {0.741, 0.749, -0.116, -0.11, 500, 150, 1, 24, 1024}},
        // Deep pictures inside the set, where points are stopped on exact
        // cycles, from a row near their end so that the reference stays quick.
        RenderCase{"InsideDepth20000Dynamic5", {-0.9, 2.3, -1.2, 1.2, 500, 20000, 1, 5, 640, 0, 236}},
        RenderCase{"InsideDepth65535", {-0.9, 2.3, -1.2, 1.2, 500, 65535, 1, 22, 640, 0, 238}},
        RenderCase{"InsideFormula2Depth20000", {-2, 2, -1.85, 1.85, 5000, 20000, 2, 19, 640, 0, 236}},
        RenderCase{"LongPeriods", {-0.3037, -0.2977, 0.026052, 0.030552, 500, 5000, 1, 14, 640, 0, 476}},
        RenderCase{"NoExactCycleDynamic6",
                   {-0.2500002, -0.2499990, -0.0000004, 0.0000004, 500, 2000, 1, 6, 640, 0, 236}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Renderer, EdgeBoundsAndDepths) {
  ScreenCanvas canvas;
  // Depth 0: every point stops after one step with m = 0; nothing escapes.
  BasicPictureParams<double> p = paramsFor({-0.9, 2.3, -1.2, 1.2, 500, 0, 1, 1, 640});
  renderPicture(p, canvas, RenderHooks{});
  std::vector<uint8_t> pixels = screenPixels(canvas);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), static_cast<long>(pixels.size()));
  // Bound 0: every point but c = 0 escapes at k = 2, list[2] of scheme 1.
  p = paramsFor({-0.9, 2.3, -1.2, 1.2, 0, 200, 1, 1, 640});
  renderPicture(p, canvas, RenderHooks{});
  pixels = screenPixels(canvas);
  // The count takes in the whole screen, so it also relies on no grid point coming out as exactly
  // c = 0.
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 38), static_cast<long>(pixels.size()));
}

TEST(Renderer, DepthAtTheLargestValueDoesNotWrap) {
  // A point inside the set ends after 65536 iterations (without cycle
  // detection, which stops c = 0 at once: z stays 0).
  BasicPictureParams<double> p;
  // A point inside takes depth + 1 steps, here 65536. A 16-bit counter would wrap to 0 before
  // reaching that, so the count needs a wider type.
  p.depth = 65535;
  p.iterLimit = 4;
  RowKernel<double> kernel = makeRowKernel(p);
  kernel.cycles = false;
  double column[2] = {0.0, 3.0};
  uint8_t colours[2];
  uint64_t iterations = computeRow(kernel, 0.0, column, 2, colours);
  EXPECT_EQ(colours[0], 0);
  EXPECT_NE(colours[1], 0);
  EXPECT_EQ(iterations, 65536u + 2u);  // c = 3: |z1|^2 = 9 > 4 is seen at k = 2
}

// Mirroring needs y1 to be the exact negation of y2. The progress hook counts computed rows rather
// than screen rows, so its total tells which way was taken: 240 for the half, 480 for the whole
// picture.
TEST(Renderer, SymmetricPictureComputesTheUpperHalfAndMirrors) {
  ScreenCanvas canvas;
  BasicPictureParams<double> p = paramsFor({-0.9, 2.3, -1.2, 1.2, 500, 100, 1, 2, 640});
  int rowsReported = 0, rowsInAll = 0;
  RenderHooks hooks;
  hooks.progress = [&](int done, int total) {
    rowsReported = done;
    rowsInAll = total;
  };
  renderPicture(p, canvas, hooks);
  EXPECT_EQ(rowsReported, 240);
  EXPECT_EQ(rowsInAll, 240);
  // Row 0 pairs with 479 and row 239 with 240, so there is no middle row without a partner.
  for (int y = 0; y < 240; ++y)
    ASSERT_TRUE(std::equal(canvas.row(y), canvas.row(y) + 640, canvas.row(479 - y))) << y;
  // Slightly off the exact negation: the whole picture is computed.
  p = paramsFor({-0.9, 2.3, -1.2000000001, 1.2, 500, 100, 1, 2, 640});
  renderPicture(p, canvas, hooks);
  EXPECT_EQ(rowsReported, 480);
  EXPECT_EQ(rowsInAll, 480);
}

// Presses a key when the computation tests the keyboard after the given row.
void pressAfterRow(HeadlessSystem& system, int firstRow, int row, KeyStroke key) {
  // The hook outlives this function and therefore captures by copy. The comparison assumes one
  // keyboard test per computed row: with firstRow 0 and row 100, the key is pushed when 100 pumps
  // have gone before, which is right after row 100.
  system.setPumpHook([=](HeadlessSystem& s, uint64_t earlierPumps) {
    if (static_cast<int>(earlierPumps) == row - firstRow) s.keys().push(key);
  });
}

TEST(Renderer, KeyStopsAfterTheRowAndContinuationFinishes) {
  HeadlessSystem system;
  std::string error;
  ASSERT_TRUE(system.startGraphics(640, error));
  ScreenCanvas& canvas = system.screen();
  ReferencePicture r{0.741, 0.749, -0.116, -0.11, 500, 120, 1, 10, 640};
  BasicPictureParams<double> p = paramsFor(r);
  pressAfterRow(system, 0, 100, {' ', 0x39});
  KeyStopOutcome outcome = renderStoppedByKeys(p, canvas, system);
  EXPECT_FALSE(outcome.finished);
  EXPECT_TRUE(outcome.keyRead);
  EXPECT_EQ(outcome.lastKey, ' ');
  EXPECT_EQ(outcome.pendingCommand, Command::None);
  // Row 100 is still completed before the stop, so nextLine names the first row not yet drawn.
  EXPECT_EQ(p.nextLine, 101);
  EXPECT_TRUE(system.tones().empty());
  std::vector<uint8_t> full = referencePixels(r);
  EXPECT_TRUE(std::equal(full.begin(), full.begin() + 101 * 640, canvas.pixels()));
  // Rows 101 to 479 are 379 rows, which must still be blank.
  EXPECT_EQ(std::count(canvas.pixels() + 101 * 640, canvas.pixels() + 480 * 640, 0), 379 * 640);

  // The continuation does not clear: a mark in a finished row stays.
  canvas.putPixel(5, 5, 7);
  // With the hook gone no further key arrives, and the second call can run to the end.
  system.setPumpHook(nullptr);
  outcome = renderStoppedByKeys(p, canvas, system);
  EXPECT_TRUE(outcome.finished);
  EXPECT_EQ(p.nextLine, 0);
  EXPECT_EQ(canvas.getPixel(5, 5), 7);
  // It starts at y2 + 101 * dy, one multiplication.
  ReferencePicture rest = r;
  rest.startRow = 101;
  std::vector<uint8_t> continued = referencePixels(rest);
  // The reference also starts at row 101, so both sides reach the first y by the same calculation.
  // The rows above are left out; the mark at (5, 5) is among them.
  EXPECT_TRUE(std::equal(continued.begin() + 101 * 640, continued.end(), canvas.pixels() + 101 * 640));
  EXPECT_FALSE(system.tones().empty());
}

TEST(Renderer, ContinuingFromRow120OnAFreshScreen) {
  ScreenCanvas canvas;
  ReferencePicture r{-1.5, 1.3, -0.9, 1.2, 3000, 80, 2, 11, 640};
  r.startRow = 120;
  BasicPictureParams<double> p = paramsFor(r);
  // A mark above the start row shows that a continuation leaves the screen uncleared. It is set
  // back to 0 before the comparison, because the reference holds 0 in the rows it skips.
  canvas.putPixel(3, 3, 9);
  renderPicture(p, canvas, RenderHooks{});
  EXPECT_EQ(canvas.getPixel(3, 3), 9);
  canvas.putPixel(3, 3, 0);
  std::vector<uint8_t> expected = referencePixels(r);
  std::vector<uint8_t> actual = screenPixels(canvas);
  EXPECT_TRUE(actual == expected) << firstDifference(actual, expected, 640);
}

TEST(Renderer, ExtendedKeysAndExitRequests) {
  const struct {
    KeyStroke key;
    // For a key with character 0 this is the scan code, otherwise the character. Up therefore
    // gives 0x48, the same number as 'H'.
    uint8_t lastKey;
    Command command;
  } cases[] = {
      {{0, 45}, 45, Command::Exit},      // Alt-X
      {{0, 107}, 107, Command::Exit},    // Alt-F4
      {{0, 0x48}, 0x48, Command::None},  // Up only stops
      {{27, 1}, 27, Command::None},
  };
  for (const auto& c : cases) {
    HeadlessSystem system;
    ScreenCanvas canvas;
    BasicPictureParams<double> p = paramsFor({-0.9, 2.3, -1.2, 1.2, 100, 20, 1, 1, 640});
    pressAfterRow(system, 0, 10, c.key);
    KeyStopOutcome outcome = renderStoppedByKeys(p, canvas, system);
    EXPECT_EQ(outcome.lastKey, c.lastKey);
    EXPECT_EQ(outcome.pendingCommand, c.command);
    EXPECT_EQ(p.nextLine, 11);
    EXPECT_FALSE(system.keys().keyWaiting()) << "the key is consumed";
  }
}

// This symmetric picture computes rows 0 to 239, so a key after row 239 stops it with no work
// left: nextLine is 240, finished is false and the tune has not played. The next call has no row
// to compute; it only resets nextLine to 0, reports the picture as finished and plays the tune.
TEST(Renderer, KeyDuringTheLastRowFinishesOnTheNextStart) {
  HeadlessSystem system;
  ScreenCanvas canvas;
  BasicPictureParams<double> p = paramsFor({-0.9, 2.3, -1.2, 1.2, 100, 20, 1, 1, 640});
  pressAfterRow(system, 0, 239, {'a', 0x1E});
  KeyStopOutcome outcome = renderStoppedByKeys(p, canvas, system);
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(p.nextLine, 240);
  EXPECT_TRUE(system.tones().empty());

  std::vector<uint8_t> before = screenPixels(canvas);
  system.setPumpHook(nullptr);
  outcome = renderStoppedByKeys(p, canvas, system);
  EXPECT_TRUE(outcome.finished);
  EXPECT_EQ(p.nextLine, 0);
  EXPECT_TRUE(screenPixels(canvas) == before) << "nothing is drawn";
  // Each pair is a time and a frequency, where frequency 0 ends the note before it.
  const std::vector<ToneEvent> tune = {{0, 523},   {120, 0}, {160, 659},  {280, 0},
                                       {320, 784}, {440, 0}, {480, 1047}, {840, 0}};
  EXPECT_EQ(system.tones(), tune);
}

TEST(Renderer, DynamicNormaliserHeldAt48BitPrecision) {
  // The largest limit has a value of its own: the formula used in the loop below would give about
  // 4772185.9. That is why the loop stops at 65534.
  EXPECT_EQ(dynamicNormaliser<double>(65535), 4772331.0);
  EXPECT_EQ(dynamicNormaliser<Real48>(65535).toDouble(), 4772331.0);
  for (int limit : {0, 1, 29, 500, 5000, 65534}) {
    double n = dynamicNormaliser<double>(static_cast<uint16_t>(limit));
    // Exactly a 40-bit mantissa, and the nearest one to the double square.
    int exponent = 0;
    // frexp gives a mantissa from 0.5 up to but not including 1, so scaling it by 2^40 yields a
    // whole number exactly when 40 bits are enough.
    double mantissa = std::frexp(n, &exponent);
    EXPECT_EQ(std::ldexp(mantissa, 40), std::trunc(std::ldexp(mantissa, 40))) << limit;
    double square = ((limit + 1.0) / 30.0) * ((limit + 1.0) / 30.0);
    // One step of a 40-bit mantissa is 2^(exponent - 40), and the nearest value is at most half a
    // step away. For limit 29 the square is 1, the exponent is 1 and the allowed error is 2^-40.
    EXPECT_LE(std::fabs(n - square), std::ldexp(1.0, exponent - 41)) << limit;
    // The 48-bit program computes it in its own arithmetic: close, maybe not equal.
    double n48 = dynamicNormaliser<Real48>(static_cast<uint16_t>(limit)).toDouble();
    EXPECT_NEAR(n48, square, square * 1e-11) << limit;
  }
}

TEST(Renderer, SoftwareRealPicturesEqualTheFortyBitComputation) {
  const testing::Reference40Picture cases[] = {
      {"-0.9", "2.3", "-1.2", "1.2", 100, 50, 1, 22, 640},
      {"0.741", "0.749", "-0.116", "-0.11", 500, 300, 1, 5, 640},
      {"0.745", "0.748", "-0.1163", "-0.114", 500, 300, 1, 23, 640},
      {"-2", "2", "-1.85", "1.85", 5000, 100, 2, 8, 800},
      {"-1.5", "1.3", "-0.9", "1.2", 65535, 80, 2, 6, 640},
  };
  for (const auto& c : cases) {
    BasicPictureParams<Real48> p;
    // The bounds stay decimal text up to this point, so they are converted straight to the
    // software real and never pass through the 53 bits of a double.
    p.x1 = realConstant<Real48>(c.x1), p.x2 = realConstant<Real48>(c.x2);
    p.y1 = realConstant<Real48>(c.y1), p.y2 = realConstant<Real48>(c.y2);
    p.iterLimit = static_cast<uint16_t>(c.limit);
    p.depth = static_cast<uint16_t>(c.depth);
    p.formula = static_cast<uint8_t>(c.formula);
    p.scheme = static_cast<uint8_t>(c.scheme);
    ScreenCanvas canvas;
    canvas.setMode(c.width);
    renderPicture(p, canvas, RenderHooks{});
    // Only every 23rd row is compared, so entry r of rows belongs to screen row r * 23. In
    // symmetric pictures this covers the mirrored half too: entry 11 is row 253.
    const int step = 23;
    std::vector<std::vector<uint8_t>> rows = testing::reference40Rows(c, step);
    for (size_t r = 0; r < rows.size(); ++r) {
      const uint8_t* actual = canvas.row(static_cast<int>(r) * step);
      EXPECT_TRUE(std::equal(rows[r].begin(), rows[r].end(), actual))
          << c.x1 << " scheme " << c.scheme << ": row " << r * step << ", "
          << firstDifference(std::vector<uint8_t>(actual, actual + c.width), rows[r], c.width);
    }
  }
}

TEST(Renderer, SoftwareRealPicturesDifferFromDoubleInFewPoints) {
  for (const Preset& preset : presets) {
    BasicPictureParams<double> pd;
    storePreset(pd, preset);
    BasicPictureParams<Real48> p48;
    storePreset(p48, preset);
    // Overrides the presets' own scheme in both records, so that differing pixels come from the
    // arithmetic and not from the colouring.
    pd.scheme = p48.scheme = 22;
    ScreenCanvas a, b;
    renderPicture(pd, a, RenderHooks{});
    renderPicture(p48, b, RenderHooks{});
    long differing = 0;
    // Adds 1 for each unequal pixel; the fixed size relies on both canvases starting out at 640 by
    // 480. The limit below works out to 9216 points, three in a hundred.
    for (int i = 0; i < 640 * 480; ++i) differing += a.pixels()[i] != b.pixels()[i];
    // The spiral details sit on chaotic boundaries where 40 bits decide
    // differently than 53 bits in about one point of a hundred.
    EXPECT_LT(differing, 640 * 480 * 3 / 100) << preset.key;
  }
}

}  // namespace
}  // namespace spw
