#include "platform/tone_synth.h"

namespace spw {

void ToneSynth::change(uint64_t atMs, int frequencyHz) {
  if (frequencyHz < 0 || frequencyHz >= rate_ / 2) frequencyHz = 0;
  if (frequencyHz == scheduledHz_) return;
  scheduledHz_ = frequencyHz;
  if (count_ == kQueueSize) {
    // Far more changes than the lag can hold: the oldest one is due anyway.
    apply(queue_[head_].hz);
    head_ = (head_ + 1) % kQueueSize;
    --count_;
  }
  queue_[(head_ + count_) % kQueueSize] = {atMs, frequencyHz};
  ++count_;
}

void ToneSynth::apply(int hz) {
  if (hz == 0) phase_ = 0;  // every tone starts at the beginning of a period
  hz_ = hz;
}

void ToneSynth::render(int16_t* out, int count, uint64_t nowMs) {
  if (count <= 0) return;
  const double stepMs = 1000.0 / rate_;
  const double bufferMs = count * stepMs;
  // Samples rendered now are heard about one buffer later; two buffers of lag
  // leave room for the device calling at uneven moments.
  const double target = static_cast<double>(nowMs) - 2 * bufferMs;
  if (!clockSet_ || clockMs_ < target - 2 * bufferMs || clockMs_ > static_cast<double>(nowMs)) {
    clockMs_ = target;  // first call, or the device stalled or raced ahead
    clockSet_ = true;
  }
  double step = static_cast<double>(hz_) / rate_;
  for (int i = 0; i < count; ++i) {
    while (count_ > 0 && static_cast<double>(queue_[head_].atMs) <= clockMs_) {
      apply(queue_[head_].hz);
      head_ = (head_ + 1) % kQueueSize;
      --count_;
      step = static_cast<double>(hz_) / rate_;
    }
    if (hz_ == 0) {
      out[i] = 0;
    } else {
      out[i] = phase_ < 0.5 ? kAmplitude : static_cast<int16_t>(-kAmplitude);
      phase_ += step;
      if (phase_ >= 1) phase_ -= 1;
    }
    clockMs_ += stepMs;
  }
  // Pull gently towards the ideal lag so the two clocks cannot drift apart.
  clockMs_ += 0.05 * (target + bufferMs - clockMs_);
}

}  // namespace spw
