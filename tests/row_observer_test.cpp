// The renderer leaves the decision to stop to whoever computes the picture:
// it asks after every row, in order, and stops exactly where it is told.
#include <gtest/gtest.h>

#include <vector>

#include "engine/picture.h"
#include "engine/renderer.h"

namespace spw {
namespace {

// Keeps every row number it is asked about, in call order, and answers true for the one row it was
// given. Rows count from 0, so StopAt(-1) never matches and lets a render run to its end.
class StopAt final : public RowObserver {
 public:
  explicit StopAt(int row) : row_(row) {}
  bool stopAfterRow(int row) override {
    asked.push_back(row);
    return row == row_;
  }
  std::vector<int> asked;

 private:
  int row_;
};

BasicPictureParams<double> picture() {
  BasicPictureParams<double> p;
  p.x1 = -0.9, p.x2 = 2.3, p.y1 = -1.2, p.y2 = 1.2;
  p.iterLimit = 100;
  p.depth = 20;
  p.formula = 1;
  p.scheme = 1;
  return p;
}

TEST(RowObserver, AskedAfterEveryRowInOrderAndObeyed) {
  const struct {
    int threads;
    int stopRow;
  } cases[] = {{1, 0}, {1, 57}, {4, 57}, {4, 239}, {1, -1}, {4, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, stop after " << c.stopRow);
    ScreenCanvas canvas;
    BasicPictureParams<double> p = picture();  // symmetric: rows 0..239
    StopAt observer(c.stopRow);
    RenderHooks hooks;
    hooks.rows = &observer;
    RenderSettings settings;
    settings.threads = c.threads;
    const RenderOutcome outcome = renderPicture(p, canvas, hooks, settings);
    // Without a stop the last question is for row 239. A stop after row 239 asks the same rows,
    // yet it must report an unfinished picture.
    const int lastAsked = c.stopRow >= 0 ? c.stopRow : 239;
    std::vector<int> expected;
    for (int row = 0; row <= lastAsked; ++row) expected.push_back(row);
    EXPECT_EQ(observer.asked, expected);
    EXPECT_EQ(outcome.finished, c.stopRow < 0);
    // A stopped render records the row to go on with, 58 after a stop at 57, while a finished one
    // goes back to 0.
    EXPECT_EQ(p.nextLine, c.stopRow < 0 ? 0 : c.stopRow + 1);
  }
}

// Both calls share p and canvas: the first leaves p.nextLine at 100, and the second starts there,
// which gives 239 - 100 + 1 = 140 questions.
TEST(RowObserver, ContinuationAsksFromTheRecordedRow) {
  ScreenCanvas canvas;
  BasicPictureParams<double> p = picture();
  StopAt first(99);
  RenderHooks hooks;
  hooks.rows = &first;
  renderPicture(p, canvas, hooks);
  StopAt rest(-1);
  hooks.rows = &rest;
  EXPECT_TRUE(renderPicture(p, canvas, hooks).finished);
  ASSERT_FALSE(rest.asked.empty());
  EXPECT_EQ(rest.asked.front(), 100);
  EXPECT_EQ(rest.asked.back(), 239);
  EXPECT_EQ(rest.asked.size(), 140u);
}

}  // namespace
}  // namespace spw
