#include "platform/sdl/sdl_system.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/sdl_audio.h"

namespace spw {

namespace {

constexpr uint64_t kFrameMs = 16;  // at most about 60 pictures a second
constexpr uint32_t kDelaySliceMs = 5;

// The largest whole factor that fits the desktop, at least 1.
int fittingScale(int display, int width, int height) {
  SDL_Rect usable;
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / width, usable.h / height));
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
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlSystem::openWindow(int width, int height, std::string& errorText) {
  int scale = fittingScale(0, width, height);
  window_ = SDL_CreateWindow("SPIRALWERK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                             height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!window_) {
    errorText = SDL_GetError();
    return false;
  }
  // No vsync: presenting must never hold up the caller.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    errorText = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  return true;
}

bool SdlSystem::installDriver(std::string& errorText) {
  if (videoUp_) return true;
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
  if (!window_) {
    if (!openWindow(width, height, errorText)) return false;
  } else if (width != textureWidth_ || height != textureHeight_) {
    // A new mode gets the window size that suits it, unless the user made the
    // window maximized or full screen.
    Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) == 0) {
      int display = SDL_GetWindowDisplayIndex(window_);
      int scale = fittingScale(display, width, height);
      SDL_SetWindowSize(window_, width * scale, height * scale);
      int where = SDL_WINDOWPOS_CENTERED_DISPLAY(std::max(display, 0));
      SDL_SetWindowPosition(window_, where, where);
    }
  }
  SDL_SetWindowMinimumSize(window_, width, height);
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
  texture_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) return false;
  textureWidth_ = width;
  textureHeight_ = height;
  // Whole-factor scaling keeps every canvas pixel square and equally wide;
  // whatever is left over stays black.
  SDL_RenderSetLogicalSize(renderer_, width, height);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  uploadNeeded_ = true;
  return true;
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
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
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
        // With a logical size set, SDL gives the position in screen pixels;
        // outside the picture (on the borders) it is clamped.
        mouseMovedTo(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        mouseMovedTo(event.button.x, event.button.y);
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
        if (auto stroke = translator_.keyDown(hostKey(event.key.keysym))) keys_.push(*stroke);
        break;
      case SDL_TEXTINPUT:
        for (KeyStroke stroke : translator_.text(event.text.text)) keys_.push(stroke);
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The texture went with the device.
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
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
  // Screen pixels to window coordinates through the scaling in use.
  int windowX = 0, windowY = 0;
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &windowX, &windowY);
  SDL_WarpMouseInWindow(window_, windowX, windowY);
}

void SdlSystem::toggleFullScreen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
