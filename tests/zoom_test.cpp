#include "engine/zoom.h"

#include <gtest/gtest.h>

namespace spw {
namespace {

TEST(ZoomFrame, GrowsAsFourToThreeAndStaysOnTheScreen) {
  const struct {
    int ax, ay, px, py, maxX;
    int rx, ty;
  } cases[] = {
      {100, 300, 200, 280, 639, 220, 210},  // 100 right and 20 up: width 120, height 90
      {50, 100, 600, 100, 639, 183, 0},     // anchor at y 100: the top is reached, width 133
      {500, 300, 800, 300, 639, 639, 196},  // the right edge cuts first
      {0, 479, 639, 479, 639, 638, 0},      // the largest frame at 640 x 480
      {700, 300, 798, 300, 799, 799, 227},  // 798 becomes 799 (the height was taken before)
      {10, 50, 10, 50, 639, 10, 50},        // no movement: an empty frame
      {10, 50, 11, 50, 639, 11, 50},        // one column has no height
  };
  for (const auto& c : cases) {
    ZoomFrame f = zoomFrameFor(c.ax, c.ay, c.px, c.py, c.maxX);
    EXPECT_EQ(f.rx, c.rx) << c.ax << "," << c.ay << " to " << c.px << "," << c.py;
    EXPECT_EQ(f.ty, c.ty) << c.ax << "," << c.ay << " to " << c.px << "," << c.py;
  }
}

template <class R>
class ZoomBounds : public ::testing::Test {};
using BothReals = ::testing::Types<double, Real48>;
TYPED_TEST_SUITE(ZoomBounds, BothReals);

TYPED_TEST(ZoomBounds, FramedPixelsBecomeTheNewRectangle) {
  using R = TypeParam;
  BasicPictureParams<R> p = defaultPictureParams<R>();  // -0.9 2.3 -1.2 1.2
  p.nextLine = 77;
  applyZoomBounds(p, 100, 300, 220, 210, 639, 479);
  // dx = 3.2 / 639, dy = -2.4 / 479, each bound through its ten-decimal text.
  EXPECT_EQ(formatReal(p.x1), "-0.3992175274");
  EXPECT_EQ(formatReal(p.x2), " 0.2017214397");
  EXPECT_EQ(formatReal(p.y1), "-0.3031315240");
  EXPECT_EQ(formatReal(p.y2), " 0.1478079332");
  EXPECT_EQ(p.nextLine, 0);
  EXPECT_TRUE(roundReal(p.x1) == p.x1);
}

TYPED_TEST(ZoomBounds, NearlySymmetricRectangles) {
  using R = TypeParam;
  BasicPictureParams<R> p;
  p.y1 = realConstant<R>("-0.50");
  p.y2 = realConstant<R>("0.53");
  EXPECT_TRUE(isNearlySymmetric(p));
  makeSymmetric(p);
  EXPECT_EQ(formatReal(p.y1), "-0.5150000000");
  EXPECT_TRUE(isSymmetric(p));
  EXPECT_FALSE(isNearlySymmetric(p)) << "an exactly symmetric rectangle is not asked about";
  p.y1 = realConstant<R>("-0.40");
  p.y2 = realConstant<R>("0.60");
  EXPECT_FALSE(isNearlySymmetric(p));
}

}  // namespace
}  // namespace spw
