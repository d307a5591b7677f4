// The engine's pictures of any size, row by row into a sink: at a screen's
// size they are the screen's picture for both reals, the rows come in order
// however many threads compute them, and the sink can stop them.
#include "engine/row_sink.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/real48.h"

namespace spw {
namespace {

// Every row the engine hands over, in the order it came, with the
// mirrored rows of a symmetric picture filled in as the sink must.
template <PictureReal R>
class CollectingRows : public RowSink {
 public:
  CollectingRows(int width, int stopAfter = -1) : width_(width), stopAfter_(stopAfter) {}
  bool takeRow(int y, const uint8_t* colours) override {
    order.push_back(y);
    pixels.insert(pixels.end(), colours, colours + width_);
    return y != stopAfter_;
  }
  std::vector<uint8_t> picture(const BasicPictureParams<R>& params, int height) const {
    std::vector<uint8_t> all(pixels);
    for (int r = computedRows(params, height); r < height; ++r) {
      const auto source = static_cast<long>(height - 1 - r) * width_;
      all.insert(all.end(), pixels.begin() + source, pixels.begin() + source + width_);
    }
    return all;
  }
  std::vector<int> order;
  std::vector<uint8_t> pixels;

 private:
  int width_, stopAfter_;
};

template <PictureReal R>
BasicPictureParams<R> picture(const char* x1, const char* x2, const char* y1, const char* y2, int limit,
                              int depth, int formula, int scheme) {
  BasicPictureParams<R> p;
  storePicture(p, realConstant<R>(x1), realConstant<R>(x2), realConstant<R>(y1), realConstant<R>(y2),
               static_cast<uint16_t>(limit), static_cast<uint16_t>(depth), static_cast<uint8_t>(formula));
  p.scheme = static_cast<uint8_t>(scheme);
  return p;
}

template <PictureReal R>
void expectTheScreensPictures() {
  const BasicPictureParams<R> pictures[] = {
      picture<R>("-0.9", "2.3", "-1.2", "1.2", 500, 60, 1, 1),          // symmetric
      picture<R>("0.741", "0.749", "-0.116", "-0.11", 500, 300, 1, 6),  // not, dynamic scheme
      picture<R>("-2", "2", "-1.85", "1.85", 5000, 30, 2, 17),          // formula 2
  };
  for (const int width : {640, 800, 1024}) {
    for (const auto& params : pictures) {
      for (const int threads : {1, 3}) {
        ScreenCanvas canvas;
        ASSERT_TRUE(canvas.setMode(width));
        BasicPictureParams<R> onScreen = params;
        renderPicture(onScreen, canvas, {}, {threads, true});
        CollectingRows<R> rows(width);
        const RenderOutcome outcome = renderRows(params, width, canvas.height(), rows, {threads, true});
        EXPECT_TRUE(outcome.finished);
        const std::vector<uint8_t> screen(canvas.pixels(), canvas.pixels() + width * canvas.height());
        EXPECT_TRUE(rows.picture(params, canvas.height()) == screen)
            << width << " wide, formula " << int{params.formula} << ", " << threads << " threads";
      }
    }
  }
}

TEST(RowSink, AtAScreensSizeTheRowsAreTheScreensPicture) {
  expectTheScreensPictures<double>();
  expectTheScreensPictures<Real48>();
}

TEST(RowSink, SymmetricPicturesComputeTheUpperHalfAndTheMiddleRow) {
  const auto symmetric = picture<double>("-0.9", "2.3", "-1.2", "1.2", 500, 20, 1, 1);
  const auto lopsided = picture<double>("-0.9", "2.3", "-1.2", "1.3", 500, 20, 1, 1);
  EXPECT_EQ(computedRows(symmetric, 480), 240);
  EXPECT_EQ(computedRows(symmetric, 777), 389);
  EXPECT_EQ(computedRows(symmetric, 12), 6);
  EXPECT_EQ(computedRows(lopsided, 777), 777);
}

// Wide rows: the rows are computed a band at a time, and the bands join
// without a row lost, doubled or out of order.
TEST(RowSink, RowsComeInOrderAcrossBandsWhateverTheThreads) {
  const auto params = picture<double>("-0.9", "2.3", "-1.1", "1.2", 500, 8, 1, 1);
  const int width = 16384, height = 2300;
  CollectingRows<double> plain(width);
  ASSERT_TRUE(renderRows(params, width, height, plain, {1, false}).finished);
  for (const int threads : {2, 7}) {
    CollectingRows<double> rows(width);
    ASSERT_TRUE(renderRows(params, width, height, rows, {threads, true}).finished);
    std::vector<int> expected(height);
    for (int y = 0; y < height; ++y) expected[static_cast<size_t>(y)] = y;
    EXPECT_EQ(rows.order, expected) << threads;
    EXPECT_TRUE(rows.pixels == plain.pixels) << threads;
  }
}

TEST(RowSink, ASinkStopsTheComputationAfterItsRow) {
  const auto params = picture<double>("-0.9", "2.3", "-1.1", "1.2", 500, 50, 1, 1);
  for (const int threads : {1, 4}) {
    CollectingRows<double> rows(3000, 1500);
    const RenderOutcome outcome = renderRows(params, 3000, 4000, rows, {threads, true});
    EXPECT_FALSE(outcome.finished);
    ASSERT_EQ(rows.order.size(), 1501u) << threads;
    EXPECT_EQ(rows.order.back(), 1500);
  }
}

}  // namespace
}  // namespace spw
