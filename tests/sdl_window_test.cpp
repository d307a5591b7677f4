// The SDL backend on SDL's offscreen driver: clicks queued before one read,
// the pointer mapped through the 4:3 picture in any window, and the window
// keeping its size when the resolution changes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_system.h"

namespace spw {
namespace {

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Drawing into memory needs no GL library: SDL would unload it at the
    // end, and the sanitizer take what it still held for leaks.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    system_ = std::make_unique<SdlSystem>();
    std::string error;
    ASSERT_TRUE(system_->startGraphics(640, error)) << error;
  }

  void resize(int w, int h) {
    SDL_SetWindowSize(system_->window(), w, h);
    system_->pump();
  }

  // A button event as the window system would queue it, in window coordinates.
  void queueButton(bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(system_->window());
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void queueMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(system_->window());
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  // Waits past the picture throttle, so the next pump paints.
  void paint() {
    system_->screen().markChanged();
    system_->delayMs(20);
    system_->pump();
  }

  std::unique_ptr<SdlSystem> system_;
};

TEST_F(SdlWindow, APressAndReleaseQueuedBeforeOneReadCountOnce) {
  resize(1280, 960);
  paint();
  queueButton(true, 640, 480);
  queueButton(false, 640, 480);
  system_->waitForInput();  // both are fetched in one go, before any read
  System::MouseReading first = system_->readMouse();
  EXPECT_EQ(first.buttons, 1);
  EXPECT_EQ(first.x, 320);
  EXPECT_EQ(first.y, 240);
  // Down for every read until the program waits again, so that a dialog
  // whose part ended on the click still finds it; then up.
  EXPECT_EQ(system_->readMouse().buttons, 1);
  system_->waitForInput();
  EXPECT_EQ(system_->readMouse().buttons, 0);

  // A press that is still held reads as held; its release is seen as usual.
  queueButton(true, 10, 10);
  system_->waitForInput();
  EXPECT_EQ(system_->readMouse().buttons, 1);
  EXPECT_EQ(system_->readMouse().buttons, 1);
  queueButton(false, 10, 10);
  system_->waitForInput();
  EXPECT_EQ(system_->readMouse().buttons, 0);
}

TEST_F(SdlWindow, ThePointerIsMappedThroughTheFourByThreePicture) {
  const struct {
    int windowW, windowH, width;
    int wx, wy, x, y;
  } cases[] = {
      {1000, 600, 640, 100, 0, 0, 0},        // the picture starts 100 from the left
      {1000, 600, 640, 899, 599, 639, 479},  // and ends 100 before the right
      {1000, 600, 640, 500, 300, 320, 240},
      {1000, 600, 640, 20, 300, 0, 240},  // the black border holds the edge
      {1000, 600, 640, 990, 10, 639, 8},
      {800, 900, 800, 0, 150, 0, 0},  // above and below when too tall
      {800, 900, 800, 799, 749, 799, 599},
      {800, 900, 800, 400, 450, 400, 300},
      {1280, 960, 1024, 640, 480, 512, 384},
      {1280, 960, 1024, 5, 5, 4, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " at " << c.width << ": " << c.wx
                                    << "," << c.wy);
    std::string error;
    ASSERT_TRUE(system_->startGraphics(c.width, error)) << error;
    system_->setMouseRangeX(0, c.width - 1);
    system_->setMouseRangeY(0, system_->screen().height() - 1);
    resize(c.windowW, c.windowH);
    paint();
    queueMotion(c.wx, c.wy);
    system_->waitForInput();
    System::MouseReading reading = system_->readMouse();
    EXPECT_EQ(reading.x, c.x);
    EXPECT_EQ(reading.y, c.y);
  }
}

TEST_F(SdlWindow, TheWindowKeepsItsSizeWhenTheResolutionChanges) {
  int w0 = 0, h0 = 0;
  SDL_GetWindowSize(system_->window(), &w0, &h0);
  EXPECT_EQ(w0 * 3, h0 * 4);
  std::string error;
  for (int width : {800, 1024, 640}) {
    ASSERT_TRUE(system_->startGraphics(width, error)) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(system_->window(), &w, &h);
    EXPECT_EQ(w, w0) << width;
    EXPECT_EQ(h, h0) << width;
  }
  // The size the user gave it stays too.
  resize(900, 500);
  for (int width : {1024, 800}) {
    ASSERT_TRUE(system_->startGraphics(width, error)) << error;
    int w = 0, h = 0;
    SDL_GetWindowSize(system_->window(), &w, &h);
    EXPECT_EQ(w, 900) << width;
    EXPECT_EQ(h, 500) << width;
  }
}

TEST_F(SdlWindow, TheScreenFillsTheLargestFourByThreeRectangle) {
  // A white screen in a window of another shape: black beside it only.
  ScreenCanvas& canvas = system_->screen();
  const DacColour white{63, 63, 63};
  canvas.loadDac(15, 1, &white);
  canvas.setFillStyle(FillPattern::Solid, 15);
  canvas.fillBar(0, 0, canvas.maxX(), canvas.maxY());
  const struct {
    int windowW, windowH;
    int left, top, right, bottom;  // of the white area, inclusive
  } cases[] = {
      {1000, 600, 100, 0, 899, 599},
      {700, 900, 0, 187, 699, 711},
      {1400, 1050, 0, 0, 1399, 1049},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH);
    resize(c.windowW, c.windowH);
    paint();
    SDL_Renderer* renderer = SDL_GetRenderer(system_->window());
    ASSERT_NE(renderer, nullptr);
    int w = 0, h = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &w, &h), 0);
    ASSERT_EQ(w, c.windowW);
    ASSERT_EQ(h, c.windowH);
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    // What was presented is still in the back buffer of the software renderer.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0)
        << SDL_GetError();
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(bottom, c.bottom);
  }
}

TEST_F(SdlWindow, TheScreenIsEnlargedByAWholeFactorAndOnlyThenSmoothed) {
  // Columns of one pixel, white and black in turn: enlarged twice pixel for
  // pixel and then smoothed from 1280 to 1400, half the window's pixels are
  // pure white or black and the rest blends of the two. Smoothing straight
  // from 640 would blend nearly all; no smoothing would blend none.
  ScreenCanvas& canvas = system_->screen();
  const DacColour white{63, 63, 63};
  canvas.loadDac(15, 1, &white);
  for (int x = 0; x <= canvas.maxX(); ++x) {
    canvas.setColor(x % 2 == 0 ? 15 : 0);
    canvas.drawLine(x, 0, x, canvas.maxY());
  }
  resize(1400, 1050);
  paint();
  SDL_Renderer* renderer = SDL_GetRenderer(system_->window());
  ASSERT_NE(renderer, nullptr);
  std::vector<uint32_t> row(1400);
  const SDL_Rect middle{0, 525, 1400, 1};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &middle, SDL_PIXELFORMAT_ARGB8888, row.data(), 1400 * 4), 0)
      << SDL_GetError();
  int pure = 0, blended = 0;
  for (uint32_t pixel : row) {
    const uint32_t rgb = pixel & 0xFFFFFF;
    if (rgb == 0 || rgb == 0xFFFFFF)
      ++pure;
    else
      ++blended;
  }
  EXPECT_GT(pure, 1400 * 4 / 10);
  EXPECT_GT(blended, 1400 * 3 / 10);
}

}  // namespace
}  // namespace spw
