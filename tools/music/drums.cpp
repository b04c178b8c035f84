// Drum instruments: kick (a sine swept down in pitch with a short noise
// click), snare (a pitched body and band-limited noise) and hi-hats (noise
// and a metallic square cluster, high-passed; the open hat rings longer).
// Each is a one-shot: it decays by itself and is choked by the channel's next
// cell with a short linear fade, as a tracker channel would cut it.
#include <algorithm>

#include "music/voices.h"

namespace gen {
namespace {

constexpr int64_t kChokeSamples = 132;  // 6 ms fade when the next hit cuts a ringing one

// Linear fade over the last `fade` samples of a voice of `length` samples,
// so a decayed tail ends at exactly zero.
float tailFade(int64_t i, int64_t length, int64_t fade) {
  const int64_t left = length - i;
  return left >= fade ? 1.0f : static_cast<float>(left) / static_cast<float>(fade);
}

}  // namespace

void renderKick(const NoteEvent& e, const VoiceOut& out) {
  const float tune = std::exp2(static_cast<float>(e.note - 36) / 12.0f);
  const int64_t natural = secondsToSamples(0.55f);
  const int64_t length = voiceLength(e, out, std::min(natural, e.gate + kChokeSamples));
  const float level = 0.45f + 0.55f * e.velocity;
  Noise noise(e.seed);
  OnePole clickTone;
  clickTone.setCutoff(3500.0f);
  Decay pitch(0.028f), body(0.19f), click(0.003f);
  float phase = 0.0f;  // cycles; the sine starts at its zero crossing
  for (int64_t i = 0; i < length; ++i) {
    const float hz = tune * (46.0f + 150.0f * pitch.next());
    phase += hz * kSampleSeconds;
    if (phase >= 1.0f) phase -= 1.0f;
    // The beater's click fades in over 1 ms so even the transient starts from silence.
    const float beater = 0.5f * clickTone.lowPass(noise.white()) * click.next() * attackRamp(i, 22);
    const float s = sineCycle(phase) * body.next() + beater;
    const float y = saturate(1.6f * s) * level * attackRamp(i, 6) * releaseRamp(i, e.gate, kChokeSamples) *
                    tailFade(i, natural, 440);
    out.left[e.start + i] += y;
    out.right[e.start + i] += y;
  }
}

void renderSnare(const NoteEvent& e, const VoiceOut& out) {
  const int64_t natural = secondsToSamples(0.5f);
  const int64_t length = voiceLength(e, out, std::min(natural, e.gate + kChokeSamples));
  const float level = 0.15f + 0.85f * e.velocity;
  Noise noise(e.seed);
  OnePole lowCut;
  lowCut.setCutoff(900.0f);
  Svf highCut;
  highCut.set(5000.0f, 1.4f);
  Decay pitch(0.012f), tone(0.055f), rattle(0.12f), snap(0.02f);
  float phase = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    phase += (180.0f + 90.0f * pitch.next()) * kSampleSeconds;
    if (phase >= 1.0f) phase -= 1.0f;
    highCut.run(lowCut.highPass(noise.white()));
    const float s = 0.8f * sineCycle(phase) * tone.next() + highCut.low * (0.75f * rattle.next() + 0.8f * snap.next());
    const float y = saturate(1.3f * s) * level * attackRamp(i, 22) * releaseRamp(i, e.gate, kChokeSamples) *
                    tailFade(i, natural, 440);
    out.left[e.start + i] += y;
    out.right[e.start + i] += y;
  }
}

void renderHats(const NoteEvent& e, const VoiceOut& out) {
  const bool open = e.note >= 46;
  const int64_t natural = secondsToSamples(open ? 0.9f : 0.18f);
  const int64_t length = voiceLength(e, out, std::min(natural, e.gate + kChokeSamples));
  const float level = 0.2f + 0.8f * e.velocity;
  Noise noise(e.seed);
  Svf highPass, shimmer;
  highPass.set(6500.0f, 1.4f);
  shimmer.set(8500.0f, 0.9f);
  MetalCluster metal(1.7f);
  Decay amp(open ? 0.22f : 0.028f);
  for (int64_t i = 0; i < length; ++i) {
    shimmer.run(0.12f * metal.next() + noise.white());
    highPass.run(shimmer.band + 0.5f * noise.white());
    const float y = highPass.high * amp.next() * level * 0.9f * attackRamp(i, 22) *
                    releaseRamp(i, e.gate, kChokeSamples) * tailFade(i, natural, 220);
    out.left[e.start + i] += 0.8f * y;
    out.right[e.start + i] += y;
  }
}

}  // namespace gen
