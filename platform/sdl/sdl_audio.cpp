#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace spw {

namespace {

#if defined(__linux__)
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// libasound writes to stderr when there is no sound card, before SDL can
// report failure; a machine without sound should stay quiet. The library
// stays loaded so the handler outlives SDL's own use of it.
void quietAlsa() {
  void* library = dlopen("libasound.so.2", RTLD_LAZY);
  if (!library) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
    set(&ignoreAlsaMessage);
}
#else
void quietAlsa() {}
#endif

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  if (device_ == 0) return;
  // Tones already asked for, such as the warning beep right before the
  // program ends, are still heard; the wait is bounded.
  bool waited = false;
  for (int ms = 0; ms < 250; ms += 5) {
    SDL_LockAudioDevice(device_);
    bool pending = synth_->pending();
    SDL_UnlockAudioDevice(device_);
    if (!pending) break;
    waited = true;
    SDL_Delay(5);
  }
  if (waited) SDL_Delay(30);      // the last buffer on its way to the speaker
  SDL_CloseAudioDevice(device_);  // waits for a running callback
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSpeaker::open() {
  if (tried_) return device_ != 0;
  tried_ = true;
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: short enough that tones follow the program closely
  want.callback = &SdlSpeaker::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  synth_ = std::make_unique<ToneSynth>(have.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSpeaker::setFrequency(int frequencyHz) {
  if (device_ == 0 && (frequencyHz <= 0 || !open())) return;
  SDL_LockAudioDevice(device_);
  synth_->change(SDL_GetTicks64(), frequencyHz);
  SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::fill(void* self, uint8_t* stream, int length) {
  auto* speaker = static_cast<SdlSpeaker*>(self);
  speaker->synth_->render(reinterpret_cast<int16_t*>(stream), length / 2, SDL_GetTicks64());
}

}  // namespace spw
