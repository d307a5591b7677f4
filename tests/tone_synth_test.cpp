/*
 * Checks the tone synth without a sound device: play takes the device's part and asks for a buffer
 * every 10 ms of made-up time, while change sets a frequency at a given millisecond, with 0 for
 * silence. The tests then count non-zero samples for the length of a tone and sign changes for its
 * frequency. No real time passes, so the results do not depend on the machine's speed.
 */
#include "platform/tone_synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace spw {
namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 480;  // 10 ms

// Renders the device's calls at nowMs = from, from+10, ... up to (excluding) to.
std::vector<int16_t> play(ToneSynth& synth, uint64_t from, uint64_t to) {
  std::vector<int16_t> samples;
  for (uint64_t now = from; now < to; now += 10) {
    size_t at = samples.size();
    samples.resize(at + kBuffer);
    synth.render(samples.data() + at, kBuffer, now);
  }
  return samples;
}

int soundingSamples(const std::vector<int16_t>& samples) {
  int n = 0;
  for (int16_t s : samples) n += s != 0;
  return n;
}

int signChanges(const std::vector<int16_t>& samples) {
  int n = 0;
  // Zero counts as not positive, so a step from silence to a positive sample is a change, but one
  // from silence to a negative sample is not.
  for (size_t i = 1; i < samples.size(); ++i) n += (samples[i] > 0) != (samples[i - 1] > 0);
  return n;
}

TEST(ToneSynth, ShortToneKeepsItsLengthAcrossBuffers) {
  ToneSynth synth(kRate);
  play(synth, 1000, 1010);
  // A 5 ms beep that starts and ends between two device calls.
  synth.change(1003, 1000);
  synth.change(1008, 0);
  auto samples = play(synth, 1010, 1100);
  // 5 ms at 48000 samples a second are 240 samples; rounding at the two ends may shift that by 2.
  EXPECT_NEAR(soundingSamples(samples), 5 * kRate / 1000, 2);
}

TEST(ToneSynth, SquareWaveHasTheRequestedFrequency) {
  ToneSynth synth(kRate);
  play(synth, 1000, 1010);
  synth.change(1000, 1000);
  play(synth, 1010, 1050);
  auto samples = play(synth, 1050, 1150);  // 100 ms of steady tone
  EXPECT_EQ(soundingSamples(samples), static_cast<int>(samples.size()));
  // Two sign changes per period: 1000 Hz over 100 ms.
  EXPECT_NEAR(signChanges(samples), 200, 1);
  // The window may begin in either half of the wave, so only the size of the first sample is
  // certain.
  EXPECT_EQ(samples[0] > 0 ? samples[0] : -samples[0], ToneSynth::kAmplitude);
}

TEST(ToneSynth, FrequencyChangeTakesEffectOnTheNextBuffers) {
  ToneSynth synth(kRate);
  play(synth, 1000, 1010);
  synth.change(1000, 500);
  play(synth, 1010, 1050);
  synth.change(1050, 2000);
  play(synth, 1050, 1080);
  auto samples = play(synth, 1080, 1180);
  // 2000 Hz over 100 ms are 200 periods, so 400 changes; the old 500 Hz would give about 100.
  EXPECT_NEAR(signChanges(samples), 400, 1);
}

TEST(ToneSynth, TooHighFrequencyIsSilence) {
  ToneSynth synth(kRate);
  play(synth, 1000, 1010);
  // At 24000 Hz each half period would be a single sample.
  synth.change(1000, kRate / 2);
  EXPECT_EQ(soundingSamples(play(synth, 1010, 1100)), 0);
}

TEST(ToneSynth, StalledDeviceCatchesUpInsteadOfLaggingBehind) {
  ToneSynth synth(kRate);
  play(synth, 1000, 1010);
  synth.change(1500, 440);
  // The device did not ask for two seconds; the tone is already due.
  auto samples = play(synth, 3000, 3010);
  EXPECT_EQ(soundingSamples(samples), kBuffer);
  // Two buffers hold only 20 ms of sound, so a clock that merely counted rendered samples would
  // stand near 1020.
  EXPECT_GT(synth.clockMs(), 2900.0);
}

TEST(ToneSynth, FloodOfChangesEndsOnTheLastOne) {
  ToneSynth synth(kRate);
  play(synth, 1000, 1010);
  // Tones and silences alternate within the same millisecond, and i = 199 ends on silence. The
  // 1000 Hz set afterwards must win although it has the same time.
  for (int i = 0; i < 200; ++i) synth.change(1010, i % 2 ? 0 : 300 + i);
  synth.change(1010, 1000);
  play(synth, 1010, 1050);
  auto samples = play(synth, 1050, 1150);
  EXPECT_EQ(soundingSamples(samples), static_cast<int>(samples.size()));
  EXPECT_NEAR(signChanges(samples), 200, 1);
}

}  // namespace
}  // namespace spw
