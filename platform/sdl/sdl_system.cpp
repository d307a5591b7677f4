#include "platform/sdl/sdl_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/x11_errors.h"

namespace spw {

namespace {

constexpr uint64_t kFrameMs = 16;  // at most about 60 pictures a second
constexpr uint32_t kDelaySliceMs = 5;
constexpr int kSmallestWindowWidth = 320, kSmallestWindowHeight = 240;

// The first window's size, the same whatever the resolution: the largest
// whole multiple of the smallest screen that fits the desktop, or the start
// screen itself when that fits and is larger.
void firstWindowSize(int width, int height, int& windowW, int& windowH) {
  SDL_Rect usable{0, 0, width, height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, width, height};
  const int factor = std::max(1, std::min(usable.w / 640, usable.h / 480));
  windowW = 640 * factor;
  windowH = 480 * factor;
  if (width > windowW && width <= usable.w && height <= usable.h) {
    windowW = width;
    windowH = height;
  }
}

// Whether the renderer is GL that a software rasterizer (llvmpipe and
// its kin) carries out.
bool drawsGlOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, software)) return true;
  return false;
}

// Texels as 0xXXRRGGBB, in the window's own order where it has one, so
// that drawing into it converts nothing.
Uint32 texelFormat(SDL_Window* window) {
  return SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_RGB888 ? SDL_PIXELFORMAT_RGB888
                                                                    : SDL_PIXELFORMAT_ARGB8888;
}

// A 6-bit DAC level stretched to 8 bits so that 63 becomes 255.
uint32_t level8(uint8_t v) {
  return static_cast<uint32_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

HostKey hostKey(const SDL_Keysym& sym) {
  HostKey key;
  key.usage = static_cast<int>(sym.scancode);
  if ((sym.sym & SDLK_SCANCODE_MASK) == 0 && sym.sym > 0) key.symbol = static_cast<char32_t>(sym.sym);
  key.mods.shift = (sym.mod & KMOD_SHIFT) != 0;
  key.mods.ctrl = (sym.mod & KMOD_CTRL) != 0;
  key.mods.alt = (sym.mod & KMOD_LALT) != 0;
  key.mods.altGr = (sym.mod & (KMOD_RALT | KMOD_MODE)) != 0;
  key.mods.numLock = (sym.mod & KMOD_NUM) != 0;
  return key;
}

}  // namespace

SdlSystem::SdlSystem() {
  // Defaults only: the environment may still override any of these.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Ctrl-C in the terminal should end the program as usual, not become a key.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The close button becomes a key; SDL must not add a quit event of its own.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Long computations are watched, not played: let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  startTicks_ = SDL_GetTicks64();
}

SdlSystem::~SdlSystem() {
  speaker_.reset();
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlSystem::openWindow(int width, int height, std::string& errorText) {
  int windowW = 0, windowH = 0;
  firstWindowSize(width, height, windowW, windowH);
  window_ = SDL_CreateWindow("SPIRALWERK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) {
    errorText = SDL_GetError();
    return false;
  }
  // No vsync: presenting must never hold up the caller.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ && drawsGlOnTheProcessor(renderer_) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    // GL computed by the processor spreads every picture over a dozen
    // threads that wake for it: SDL's own drawing does the same work in one,
    // straight into the window.
    SDL_DestroyRenderer(renderer_);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    errorText = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kSmallestWindowWidth, kSmallestWindowHeight);
  return true;
}

bool SdlSystem::installDriver(std::string& errorText) {
  if (videoUp_) return true;
  ignoreEventsSentToGoneWindows();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    errorText = SDL_GetError();
    return false;
  }
  // Without any display SDL quietly falls back to drawing into memory; that
  // is only wanted when asked for (test runs), not as an invisible program.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    errorText = "Keine Grafikanzeige gefunden";
    return false;
  }
  videoUp_ = true;
  SDL_StartTextInput();
  return true;
}

bool SdlSystem::startGraphics(int width, std::string& errorText) {
  if (!isScreenWidth(width)) {
    errorText = "Grafikmodus nicht vorhanden";
    return false;
  }
  if (!installDriver(errorText)) return false;
  const int height = screenHeightFor(width);
  // A new mode keeps the window as it is: the screen is scaled into it.
  if (!window_ && !openWindow(width, height, errorText)) return false;
  if (!fitTexture(width, height)) {
    errorText = SDL_GetError();
    return false;
  }
  screen_.setMode(width);
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer
  graphicsOn_ = true;
  uploadNeeded_ = true;
  nextPresentAt_ = 0;
  presentIfDue(SDL_GetTicks64());
  return true;
}

void SdlSystem::closeGraphics() {
  if (window_) SDL_HideWindow(window_);
  graphicsOn_ = false;
}

bool SdlSystem::fitTexture(int width, int height) {
  if (texture_ && width == textureWidth_ && height == textureHeight_) return true;
  if (texture_) SDL_DestroyTexture(texture_);
  textureWidth_ = textureHeight_ = 0;
  // Indexed textures are not offered and indexed surfaces cannot be scaled, so
  // the canvas goes through a colour table into a true-colour texture.
  texture_ = SDL_CreateTexture(renderer_, texelFormat(window_), SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) return false;
  textureWidth_ = width;
  textureHeight_ = height;
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  scaledFactor_ = 0;
  uploadNeeded_ = true;
  return true;
}

SDL_Texture* SdlSystem::scaledBy(int factor) {
  if (scaled_ && scaledFactor_ == factor) return scaled_;
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaledFactor_ = 0;
  scaled_ = SDL_CreateTexture(renderer_, texelFormat(window_), SDL_TEXTUREACCESS_TARGET,
                              textureWidth_ * factor, textureHeight_ * factor);
  if (scaled_) scaledFactor_ = factor;
  return scaled_;
}

void SdlSystem::updateViewport() {
  int outputW = 0, outputH = 0, windowW = 0, windowH = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputW, &outputH) != 0 || outputW <= 0 || outputH <= 0) return;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  pixelsPerPoint_ = windowW > 0 ? static_cast<float>(outputW) / static_cast<float>(windowW) : 1.0f;
  // The largest 4:3 rectangle, centred; the rest stays black.
  viewW_ = std::min(outputW, outputH * 4 / 3);
  viewH_ = viewW_ * 3 / 4;
  viewX_ = (outputW - viewW_) / 2;
  viewY_ = (outputH - viewH_) / 2;
}

void SdlSystem::present() {
  updateViewport();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Sharp scaling: the largest whole factor that fits, pixel for pixel, and
  // only the last step to the window's size smoothed, so that letters stay
  // crisp at any size and every pixel comes out equally wide.
  const int factor = std::max(1, std::min(viewW_ / textureWidth_, viewH_ / textureHeight_));
  const bool whole = viewW_ == textureWidth_ * factor;
  SDL_Texture* source = texture_;
  SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  if (!whole && factor > 1 && SDL_RenderTargetSupported(renderer_)) {
    if (SDL_Texture* scaled = scaledBy(factor); scaled && SDL_SetRenderTarget(renderer_, scaled) == 0) {
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
      source = scaled;
    }
  }
  const SDL_Rect view{viewX_, viewY_, viewW_, viewH_};
  SDL_RenderCopy(renderer_, source, nullptr, &view);
  SDL_RenderPresent(renderer_);
}

void SdlSystem::mouseAtWindow(int windowX, int windowY) {
  if (viewW_ <= 0 || viewH_ <= 0 || textureWidth_ <= 0 || textureHeight_ <= 0) return;
  // Window coordinates to screen pixels through the same rectangle the
  // screen is drawn into; beside it the pointer stays at the edge.
  const float px = static_cast<float>(windowX) * pixelsPerPoint_ - static_cast<float>(viewX_);
  const float py = static_cast<float>(windowY) * pixelsPerPoint_ - static_cast<float>(viewY_);
  const int x =
      static_cast<int>(std::floor(px * static_cast<float>(textureWidth_) / static_cast<float>(viewW_)));
  const int y =
      static_cast<int>(std::floor(py * static_cast<float>(textureHeight_) / static_cast<float>(viewH_)));
  mouseMovedTo(std::clamp(x, 0, textureWidth_ - 1), std::clamp(y, 0, textureHeight_ - 1));
}

bool SdlSystem::upload() {
  const int width = screen_.width();
  const int height = screen_.height();
  if (!fitTexture(width, height)) return false;
  const DacPalette& dac = screen_.dac();
  for (size_t i = 0; i < colours_.size(); ++i)
    colours_[i] = 0xFF000000u | level8(dac[i].r) << 16 | level8(dac[i].g) << 8 | level8(dac[i].b);
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = screen_.row(y);
    auto* target =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
    for (int x = 0; x < width; ++x) target[x] = colours_[source[x]];
  }
  SDL_UnlockTexture(texture_);
  uploadedChanges_ = screen_.changeCount();
  uploadNeeded_ = false;
  return true;
}

void SdlSystem::presentIfDue(uint64_t now) {
  if (!graphicsOn_ || !renderer_) return;
  const bool changed = uploadNeeded_ || screen_.changeCount() != uploadedChanges_;
  if (!changed && !repaint_) return;
  if (now < nextPresentAt_) return;
  if (changed && !upload()) return;
  present();
  ++presents_;
  repaint_ = false;
  nextPresentAt_ = now + kFrameMs;
}

void SdlSystem::pump() {
  if (!videoUp_) return;
  const uint64_t now = SDL_GetTicks64();
  // Asking the window system costs microseconds and callers may pump per
  // pixel, so events are fetched at most once per clock tick.
  if (now != lastPollAt_) {
    lastPollAt_ = now;
    pollEvents();
  }
  presentIfDue(now);
}

void SdlSystem::waitForInput() {
  waitForInputUpTo(kInputWaitMs);
}

void SdlSystem::waitForInputUpTo(int maxMs) {
  releaseTaps();
  if (!videoUp_) {
    SDL_Delay(static_cast<uint32_t>(std::clamp(maxMs, 1, kInputWaitMs)));
    return;
  }
  pump();
  // Sleep in the window system until an event comes, but wake in time for
  // a picture that the throttle holds back.
  uint64_t timeout = static_cast<uint64_t>(std::max(maxMs, 1));
  const uint64_t now = SDL_GetTicks64();
  const bool presentWaiting =
      graphicsOn_ && (uploadNeeded_ || repaint_ || screen_.changeCount() != uploadedChanges_);
  if (presentWaiting) timeout = std::min(timeout, nextPresentAt_ > now ? nextPresentAt_ - now : 1);
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<uint64_t>(timeout, 1)));
  lastPollAt_ = ~uint64_t{0};  // what woke the wait is fetched now
  pump();
}

void SdlSystem::pollEvents() {
  bool closeQueued = false;
  auto requestClose = [&] {
    if (!closeQueued) keys_.push(KeyTranslator::kCloseRequest);
    closeQueued = true;
  };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        requestClose();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            requestClose();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            repaint_ = true;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION:
        mouseAtWindow(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouseAtWindow(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT)
          mouseButton(event.button.button == SDL_BUTTON_LEFT ? 0 : 1, event.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL:
        // Whole steps; SDL keeps the fractions of smooth wheels. A flipped
        // ("natural") wheel is left as the desktop turned it: that is the
        // way its user wants lists to move.
        wheelTurned(event.wheel.y);
        break;
      case SDL_KEYDOWN:
        // F11 belongs to the window: full screen and back, as desktop
        // programs do; the program never sees it.
        if (event.key.keysym.scancode == SDL_SCANCODE_F11 &&
            (event.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT)) == 0) {
          if (!event.key.repeat) toggleFullScreen();
          break;
        }
        // F12 is the screenshot, taken beside whatever the program does.
        if (event.key.keysym.scancode == SDL_SCANCODE_F12 &&
            (event.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT)) == 0) {
          if (!event.key.repeat) takeScreenshot();
          break;
        }
        if (auto stroke = translator_.keyDown(hostKey(event.key.keysym))) keys_.push(*stroke);
        break;
      case SDL_TEXTINPUT:
        for (KeyStroke stroke : translator_.text(event.text.text)) keys_.push(stroke);
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The texture went with the device.
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        if (scaled_) SDL_DestroyTexture(scaled_);
        scaled_ = nullptr;
        scaledFactor_ = 0;
        textureWidth_ = textureHeight_ = 0;
        uploadNeeded_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        repaint_ = true;
        break;
      default:
        break;
    }
  }
}

void SdlSystem::warpHostPointer(int x, int y) {
  if (!window_ || !renderer_ || !graphicsOn_) return;
  updateViewport();
  if (viewW_ <= 0 || textureWidth_ <= 0) return;
  // Screen pixels to window coordinates: the middle of the pixel, through
  // the rectangle the screen is drawn into.
  const float px = static_cast<float>(viewX_) + (static_cast<float>(x) + 0.5f) * static_cast<float>(viewW_) /
                                                    static_cast<float>(textureWidth_);
  const float py = static_cast<float>(viewY_) + (static_cast<float>(y) + 0.5f) * static_cast<float>(viewH_) /
                                                    static_cast<float>(textureHeight_);
  SDL_WarpMouseInWindow(window_, static_cast<int>(px / pixelsPerPoint_),
                        static_cast<int>(py / pixelsPerPoint_));
}

void SdlSystem::toggleFullScreen() {
  if (!window_) return;
  if (!fullScreen_) {
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    // A window manager that frames the window also keeps its full-screen
    // state. Without one nobody would: the window itself is then laid over
    // the whole display, without a frame.
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool managed = SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
                         (top > 0 || left > 0 || bottom > 0 || right > 0);
    systemFullScreen_ = managed && SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    if (!systemFullScreen_) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &bounds) != 0) return;
      SDL_SetWindowBordered(window_, SDL_FALSE);
      SDL_SetWindowPosition(window_, bounds.x, bounds.y);
      SDL_SetWindowSize(window_, bounds.w, bounds.h);
      SDL_RaiseWindow(window_);
    }
    fullScreen_ = true;
  } else {
    if (systemFullScreen_)
      SDL_SetWindowFullscreen(window_, 0);
    else
      SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedW_, windowedH_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    fullScreen_ = false;
  }
  repaint_ = true;
}

void SdlSystem::sound(int frequencyHz) {
  if (frequencyHz <= 0) {
    noSound();
    return;
  }
  if (!speaker_) speaker_ = std::make_unique<SdlSpeaker>();
  speaker_->setFrequency(frequencyHz);
}

void SdlSystem::noSound() {
  if (speaker_) speaker_->setFrequency(0);
}

void SdlSystem::delayMs(int milliseconds) {
  const uint64_t end = SDL_GetTicks64() + static_cast<uint64_t>(std::max(milliseconds, 0));
  pump();
  // Small slices keep the window answering while the program waits.
  for (uint64_t now = SDL_GetTicks64(); now < end; now = SDL_GetTicks64()) {
    SDL_Delay(static_cast<uint32_t>(std::min<uint64_t>(end - now, kDelaySliceMs)));
    pump();
  }
}

uint64_t SdlSystem::millis() {
  return SDL_GetTicks64() - startTicks_;
}

}  // namespace spw
