// The speaker as a sample generator: a square wave whose frequency changes at
// stamped moments. The program thread stamps each change with its clock; the
// audio thread renders each change a fixed lag after its stamp, so a tone of a
// few milliseconds keeps its length whatever the audio buffer size. Not
// thread-safe by itself: the owner holds its audio lock around both calls.
#pragma once

#include <array>
#include <cstdint>

namespace spw {

class ToneSynth {
 public:
  static constexpr int16_t kAmplitude = 3000;  // about a tenth of full scale: a square wave is loud

  explicit ToneSynth(int sampleRate) : rate_(sampleRate) {}

  // From atMs on, sound the given frequency; 0, or a frequency the sample
  // rate cannot carry, is silence.
  void change(uint64_t atMs, int frequencyHz);
  // Fills count mono samples; nowMs is the clock when the device asks.
  void render(int16_t* out, int count, uint64_t nowMs);

  // True while changes wait to be rendered.
  bool pending() const { return count_ > 0; }
  // The audio time of the next sample, for tests.
  double clockMs() const { return clockMs_; }

 private:
  struct Change {
    uint64_t atMs = 0;
    int hz = 0;
  };
  static constexpr int kQueueSize = 64;

  void apply(int hz);

  std::array<Change, kQueueSize> queue_{};
  int head_ = 0;
  int count_ = 0;
  int scheduledHz_ = 0;  // the frequency after every queued change
  int rate_ = 0;
  int hz_ = 0;
  double phase_ = 0;  // position in the period, 0..1
  double clockMs_ = 0;
  bool clockSet_ = false;
};

}  // namespace spw
