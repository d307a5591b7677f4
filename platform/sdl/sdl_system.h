// The real machine through SDL: a window showing the screen at 4:3 in
// whatever size the user gives it (a whole factor first, then smoothed to
// the window), keys from the window as the BIOS would queue them, the
// speaker on the sound card and the wall clock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/key_mapping.h"
#include "platform/system.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace spw {

class SdlSpeaker;

class SdlSystem : public System {
 public:
  SdlSystem();
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;
  ~SdlSystem() override;

  bool installDriver(std::string& errorText) override;
  bool startGraphics(int width, std::string& errorText) override;
  void closeGraphics() override;
  void pump() override;
  void waitForInput() override;
  void waitForInputUpTo(int maxMs) override;
  void sound(int frequencyHz) override;
  void noSound() override;
  void delayMs(int milliseconds) override;
  uint64_t millis() override;

  // How many times the window was painted, to check the throttle.
  uint64_t presentCount() const { return presents_; }
  // The window, for tests that resize it or send it events through SDL.
  SDL_Window* window() const { return window_; }

 private:
  bool openWindow(int width, int height, std::string& errorText);
  bool fitTexture(int width, int height);
  bool upload();
  void pollEvents();
  void warpHostPointer(int x, int y) override;
  void toggleFullScreen();
  void presentIfDue(uint64_t now);
  void present();
  SDL_Texture* scaledBy(int factor);
  void updateViewport();
  void mouseAtWindow(int windowX, int windowY);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the canvas in true colour, one texel a pixel
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  SDL_Texture* scaled_ = nullptr;  // the canvas enlarged by a whole factor
  int scaledFactor_ = 0;
  // Where the screen lies in the window's drawable, in its pixels, and how
  // many of those make one window coordinate (more than 1 on dense displays).
  int viewX_ = 0, viewY_ = 0, viewW_ = 0, viewH_ = 0;
  float pixelsPerPoint_ = 1.0f;
  // F11: the window's place and size before it covered the display, and
  // whether the covering is the window system's own full screen.
  bool fullScreen_ = false;
  bool systemFullScreen_ = false;
  int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;
  bool videoUp_ = false;
  bool graphicsOn_ = false;

  uint64_t startTicks_ = 0;
  uint64_t nextPresentAt_ = 0;
  uint64_t lastPollAt_ = ~uint64_t{0};
  uint64_t uploadedChanges_ = 0;
  bool uploadNeeded_ = true;  // the texture does not hold the canvas yet
  bool repaint_ = false;      // the window lost its contents (exposed, resized)
  uint64_t presents_ = 0;

  KeyTranslator translator_;
  std::unique_ptr<SdlSpeaker> speaker_;
  std::array<uint32_t, 256> colours_{};
};

}  // namespace spw
