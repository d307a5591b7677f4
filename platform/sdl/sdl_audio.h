// The speaker on the sound card. The device opens on the first tone; where
// there is none (a machine without sound, a test run) the speaker stays
// silent without complaint.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/tone_synth.h"

namespace spw {

class SdlSpeaker {
 public:
  SdlSpeaker() = default;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;
  ~SdlSpeaker();

  // 0 is silence.
  void setFrequency(int frequencyHz);

 private:
  bool open();
  static void fill(void* self, uint8_t* stream, int length);

  bool tried_ = false;
  uint32_t device_ = 0;
  std::unique_ptr<ToneSynth> synth_;
};

}  // namespace spw
