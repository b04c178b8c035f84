// Small signal-processing building blocks of the synthesizer, all in float at
// 22050 Hz. Nothing here reads a clock or a global random state: noise comes
// from a 32-bit xorshift generator seeded with integers taken from the score,
// so every render is the same, sample for sample.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "music/song.h"

namespace gen {

constexpr float kPi = 3.14159265358979f;
constexpr float kSampleSeconds = 1.0f / kSampleRate;

// sin(2 * pi * cycles) from a 4096-entry table with linear interpolation
// (error below 3e-7), for any cycles >= 0. The table is filled once, before
// main, from double-precision sin, so every run reads the same values.
constexpr int kSineSteps = 4096;
extern const std::array<float, kSineSteps + 1> kSineTable;  // one extra entry: no wrap when interpolating
inline float sineCycle(float cycles) {
  const float position = (cycles - std::floor(cycles)) * kSineSteps;
  int index = static_cast<int>(position);            // truncation: position >= 0
  if (index >= kSineSteps) index = kSineSteps - 1;   // cycles just below a whole number can round up
  const float fraction = position - static_cast<float>(index);
  return kSineTable[index] + (kSineTable[index + 1] - kSineTable[index]) * fraction;
}
// Same for a phase given as a double, e.g. an LFO over a whole song.
inline float sineCycle(double cycles) { return sineCycle(static_cast<float>(cycles - std::floor(cycles))); }

// Frequency of a note value counted in semitones from C-0 (16.35 Hz); A4 = 57 = 440 Hz.
inline float noteHz(float note) { return 440.0f * std::exp2((note - 57.0f) / 12.0f); }
inline float centsRatio(float cents) { return std::exp2(cents / 1200.0f); }

// Seconds -> samples, rounded to nearest.
inline int64_t secondsToSamples(float seconds) { return static_cast<int64_t>(seconds * kSampleRate + 0.5f); }

// xorshift32: a deterministic white-noise source. The seed is mixed so that
// neighbouring integers give unrelated sequences; 0 is never the state.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u ^ 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
    for (int i = 0; i < 4; ++i) next();
  }
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [-1, 1).
  float white() { return static_cast<float>(static_cast<int32_t>(next())) * (1.0f / 2147483648.0f); }
  // Uniform in [0, 1).
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint32_t state_;
};

// One-pole low-pass; highPass() returns the input minus the low-passed part.
class OnePole {
 public:
  void setCutoff(float hz) { coefficient_ = 1.0f - std::exp(-2.0f * kPi * hz * kSampleSeconds); }
  float lowPass(float x) {
    state_ += coefficient_ * (x - state_);
    return state_;
  }
  float highPass(float x) { return x - lowPass(x); }

 private:
  float coefficient_ = 1.0f;
  float state_ = 0.0f;
};

// State-variable filter in the trapezoidal (zero-delay) form: stable for any
// cutoff below Nyquist and for modulated cutoffs. damping = 1/Q (2 = no resonance).
class Svf {
 public:
  void set(float hz, float damping) {
    const float limited = hz < 20.0f ? 20.0f : (hz > 0.45f * kSampleRate ? 0.45f * kSampleRate : hz);
    g_ = std::tan(kPi * limited * kSampleSeconds);
    k_ = damping;
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
  }
  // Advances the filter; the three outputs are then read from low/band/high.
  void run(float x) {
    const float v3 = x - ic2_;
    const float v1 = a1_ * (ic1_ + g_ * v3);
    const float v2 = ic2_ + g_ * v1;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    low = v2;
    band = v1;
    high = x - k_ * v1 - v2;
  }
  float low = 0.0f, band = 0.0f, high = 0.0f;

 private:
  float g_ = 0.1f, k_ = 2.0f, a1_ = 1.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// Band-limited sawtooth and square by polyBLEP: the step of a naive waveform
// is smoothed over the two samples around it, which keeps aliasing low at
// 22050 Hz. phase is in cycles [0, 1).
class Oscillator {
 public:
  explicit Oscillator(float startPhase = 0.0f) : phase_(startPhase) {}
  void setHz(float hz) { increment_ = hz * kSampleSeconds; }
  float phase() const { return phase_; }
  // Sawtooth in [-1, 1], falling step at phase 0.
  float saw() {
    float y = 2.0f * phase_ - 1.0f - blep(phase_);
    advance();
    return y;
  }
  // Square in [-1, 1] with pulse width 0.5.
  float square() {
    float half = phase_ + 0.5f;
    if (half >= 1.0f) half -= 1.0f;
    float y = (phase_ < 0.5f ? 1.0f : -1.0f) + blep(phase_) - blep(half);
    advance();
    return y;
  }
  float sine() {
    float y = sineCycle(phase_);
    advance();
    return y;
  }

 private:
  float blep(float t) const {
    const float dt = increment_;
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
      t = (t - 1.0f) / dt;
      return t * t + t + t + 1.0f;
    }
    return 0.0f;
  }
  void advance() {
    phase_ += increment_;
    if (phase_ >= 1.0f) phase_ -= 1.0f;
  }
  float phase_;
  float increment_ = 0.0f;
};

// Six naive square waves at the inharmonic ratios of the classic analogue
// cymbal, summed: the metallic part of hats and crash. Their aliasing only
// adds more inharmonic partials, so no band-limiting is spent on them.
class MetalCluster {
 public:
  explicit MetalCluster(float scale) {
    constexpr float kHz[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    for (int k = 0; k < 6; ++k) increment_[k] = kHz[k] * scale * kSampleSeconds;
  }
  // Sum of the six squares, in [-6, 6].
  float next() {
    float sum = 0.0f;
    for (int k = 0; k < 6; ++k) {
      phase_[k] += increment_[k];
      if (phase_[k] >= 1.0f) phase_[k] -= 1.0f;
      sum += phase_[k] < 0.5f ? 1.0f : -1.0f;
    }
    return sum;
  }

 private:
  float phase_[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  float increment_[6];
};

// Soft saturation close to tanh: odd, monotonic, slope 1 at 0, reaching
// exactly +-1 at |x| = 3 and staying there (a rational form, cheaper than tanh).
inline float saturate(float x) {
  if (x >= 3.0f) return 1.0f;
  if (x <= -3.0f) return -1.0f;
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Linear ramp 0 -> 1 over `samples` samples: the attack that keeps a note's
// first samples near zero so it never starts with a step.
inline float attackRamp(int64_t i, int64_t samples) {
  return i >= samples ? 1.0f : static_cast<float>(i) / static_cast<float>(samples);
}
// Gate release: 1 until the gate ends, then a linear ramp to 0 over `samples`.
inline float releaseRamp(int64_t i, int64_t gate, int64_t samples) {
  if (i < gate) return 1.0f;
  const int64_t past = i - gate;
  return past >= samples ? 0.0f : 1.0f - static_cast<float>(past) / static_cast<float>(samples);
}

}  // namespace gen
