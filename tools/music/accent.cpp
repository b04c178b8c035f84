// The accent channel's instrument. Note 1 is the big hit that opens a phrase:
// a kick whose sweep falls into a sliding sub, with a gated noise burst
// driven into the same saturation (a dense body, loud for its peak level),
// and a crash that blooms behind it. Any other note (the score uses 11) is
// the glitch: a stream of half-row slices, each chosen by the note's own
// noise generator (crushed square, sample-and-hold noise, a stutter of the
// previous slice, a ring-modulated tone or a short gap), sounding until the
// gate ends at the channel's note-off.
#include <algorithm>
#include <array>

#include "music/voices.h"

namespace gen {
namespace {

void renderHit(const NoteEvent& e, const VoiceOut& out) {
  const int64_t natural = secondsToSamples(3.0f);
  const int64_t choke = secondsToSamples(0.03f);
  const int64_t length = voiceLength(e, out, std::min(natural, e.gate + choke));
  const int64_t fade = secondsToSamples(0.3f);
  const int64_t burstHold = secondsToSamples(0.055f);
  const int64_t burstGate = secondsToSamples(0.012f);
  // The crash swells in over the body's first 60 ms: its noise peaks would
  // otherwise make the limiter turn the body down.
  const int64_t bloom = secondsToSamples(0.06f);
  const float level = 0.5f + 0.5f * e.velocity;
  Noise noiseLeft(e.seed), noiseRight(e.seed + 7919u), noiseBurst(e.seed + 104729u);
  Svf cutLeft, cutRight, ring, burstTone;
  cutLeft.set(3200.0f, 1.2f);
  cutRight.set(3200.0f, 1.2f);
  ring.set(6200.0f, 0.7f);
  burstTone.set(1400.0f, 1.0f);
  OnePole round;
  round.setCutoff(2500.0f);
  MetalCluster metal(2.3f);
  Decay pitch(0.045f), drop(0.25f), body(0.12f), crashBurst(0.09f), crashTail(1.0f);
  float phase = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    // The kick's click sweep falls into a sub that slides down from 70 Hz to 42 Hz.
    phase += (42.0f + 28.0f * drop.next() + 190.0f * pitch.next()) * kSampleSeconds;
    if (phase >= 1.0f) phase -= 1.0f;
    // A gated burst of band-passed noise in the centre: full for 55 ms, then cut in 12 ms.
    burstTone.run(noiseBurst.white());
    const float burst = 0.5f * burstTone.band * releaseRamp(i, burstHold, burstGate);
    // Kick and burst are driven into one saturation: a dense body whose peaks
    // stay put. The low-pass rounds its corners, which the codec would
    // otherwise turn into overshoot.
    const float driven = saturate(2.6f * sineCycle(phase) * body.next() + burst);
    const float kick = round.lowPass(1.8f * driven * attackRamp(i, 6));
    ring.run(metal.next());
    cutLeft.run(noiseLeft.white());
    cutRight.run(noiseRight.white());
    const float crashEnv = (0.6f * crashBurst.next() + 0.25f * crashTail.next()) * attackRamp(i, bloom);
    const float shimmer = 0.08f * ring.band;
    const float envelope = level * releaseRamp(i, e.gate, choke) *
                           (i + fade > natural ? static_cast<float>(natural - i) / static_cast<float>(fade) : 1.0f);
    out.left[e.start + i] += envelope * (kick + crashEnv * (cutLeft.high + shimmer));
    out.right[e.start + i] += envelope * (kick + crashEnv * (cutRight.high - shimmer));
  }
}

void renderGlitch(const NoteEvent& e, const VoiceOut& out) {
  constexpr int kSlice = 459;  // half a row, rounded
  constexpr int kEdge = 33;    // 1.5 ms fades at slice edges
  const int64_t release = 110;
  const int64_t length = voiceLength(e, out, e.gate + release);
  Noise noise(e.seed);
  std::array<float, kSlice> previous{}, current{};
  int mode = 0, hold = 1;
  float hz = 440.0f, gain = 0.0f, pan = 0.5f, held = 0.0f, phase = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    const int inSlice = static_cast<int>(i % kSlice);
    if (inSlice == 0) {
      previous = current;
      const int lastMode = mode;
      mode = static_cast<int>(noise.next() % 6);
      if (mode == 5 && lastMode == 5) mode = 0;  // never two gaps in a row
      if (i == 0) mode = 0;                       // sound at once: no gap or empty stutter first
      hold = 2 + static_cast<int>(noise.next() % 10);
      hz = 150.0f * std::exp2(4.0f * noise.unit());
      gain = 0.55f + 0.45f * noise.unit();
      pan = 0.2f + 0.6f * noise.unit();
    }
    float s = 0.0f;
    switch (mode) {
      case 0:
      case 1:  // crushed square: the waveform is read only every `hold` samples
        phase += hz * kSampleSeconds;
        if (phase >= 1.0f) phase -= 1.0f;
        if (inSlice % hold == 0) held = (phase < 0.5f ? 0.7f : -0.7f) + 0.3f * noise.white();
        s = held;
        break;
      case 2:  // sample-and-hold noise
        if (inSlice % hold == 0) held = noise.white();
        s = held;
        break;
      case 3:  // stutter: the previous slice again
        s = previous[inSlice];
        break;
      case 4:  // ring-modulated tone
        phase += hz * kSampleSeconds;
        if (phase >= 1.0f) phase -= 1.0f;
        s = sineCycle(phase) * (phase * 3.0f - std::floor(phase * 3.0f) < 0.5f ? 1.0f : -1.0f);
        break;
      default:  // gap
        s = 0.0f;
        break;
    }
    current[inSlice] = s;
    const float edge = std::min({1.0f, static_cast<float>(inSlice) / kEdge,
                                 static_cast<float>(kSlice - inSlice) / kEdge});
    const float y = s * gain * edge * e.velocity * attackRamp(i, 22) * releaseRamp(i, e.gate, release);
    out.left[e.start + i] += y * (1.0f - pan) * 1.4f;
    out.right[e.start + i] += y * pan * 1.4f;
  }
}

}  // namespace

void renderAccent(const NoteEvent& e, const VoiceOut& out) {
  if (e.note == kNoteAccent) {
    renderHit(e, out);
  } else {
    renderGlitch(e, out);
  }
}

}  // namespace gen
