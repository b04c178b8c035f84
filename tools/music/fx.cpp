// The effects instrument, three sounds by register:
//   below C4 (note < 48): impact, a sine boom falling an octave under a burst
//                         of noise whose low-pass closes;
//   C4..B6 (48..83):      wind swell, resonant band-passed noise at the
//                         note's pitch, growing towards the end of its gate;
//   C7 and up (>= 84):    riser, band-passed noise sweeping up four octaves
//                         to the note's pitch over the gate, growing louder,
//                         then dropping away over its last 120 ms so the
//                         next downbeat lands in a breath of space.
// Swells and risers are shaped by their gate (the time to the channel's next
// cell), which is what lets the score aim them at a chord change or a drop.
#include <algorithm>

#include "music/voices.h"

namespace gen {
namespace {

void renderImpact(const NoteEvent& e, const VoiceOut& out) {
  const int64_t natural = secondsToSamples(2.5f);
  const int64_t release = secondsToSamples(0.3f);
  const int64_t length = voiceLength(e, out, std::min(natural, e.gate + release));
  const float hz = noteHz(static_cast<float>(e.note));
  Noise noise(e.seed);
  Svf wash;
  Decay boom(0.5f), burst(0.35f), fall(0.6f);
  float phase = 0.0f;
  for (int64_t i = 0; i < length; ++i) {
    const float f = fall.next();
    phase += hz * (0.5f + 0.5f * f) * kSampleSeconds;
    if (phase >= 1.0f) phase -= 1.0f;
    if ((i & 7) == 0) wash.set(200.0f + 4000.0f * f * f, 1.4f);
    wash.run(noise.white());
    const float y = (0.7f * sineCycle(phase) * boom.next() + 0.6f * wash.low * burst.next()) *
                    e.velocity * attackRamp(i, 44) * releaseRamp(i, e.gate, release) *
                    releaseRamp(i, natural - release, release);
    out.left[e.start + i] += y;
    out.right[e.start + i] += y;
  }
}

void renderSwell(const NoteEvent& e, const VoiceOut& out) {
  const int64_t release = secondsToSamples(1.2f);
  const int64_t length = voiceLength(e, out, e.gate + release);
  const float hz = noteHz(static_cast<float>(e.note));
  Noise noiseLeft(e.seed), noiseRight(e.seed + 104729u);
  Svf left, right;
  const float gate = static_cast<float>(std::max<int64_t>(e.gate, 1));
  const double driftStep = 0.3 / kSampleRate;  // cycles per sample
  for (int64_t i = 0; i < length; ++i) {
    if ((i & 15) == 0) {
      const float drift = sineCycle(driftStep * static_cast<double>(i));
      left.set(hz * (1.0f + 0.25f * drift), 0.35f);
      right.set(hz * (1.0f - 0.25f * drift), 0.35f);
    }
    left.run(noiseLeft.white());
    right.run(noiseRight.white());
    const float grow = std::min(1.0f, static_cast<float>(i) / gate);
    const float envelope = 0.5f * e.velocity * grow * std::sqrt(grow) * releaseRamp(i, e.gate, release);
    out.left[e.start + i] += left.band * envelope;
    out.right[e.start + i] += right.band * envelope;
  }
}

void renderRiser(const NoteEvent& e, const VoiceOut& out) {
  const int64_t breath = std::min<int64_t>(2646, e.gate / 4);  // 120 ms, less for short gates
  const int64_t length = voiceLength(e, out, e.gate);
  const float hz = noteHz(static_cast<float>(e.note));
  Noise noiseLeft(e.seed), noiseRight(e.seed + 15485863u);
  Svf left, right;
  const float gate = static_cast<float>(std::max<int64_t>(e.gate, 1));
  for (int64_t i = 0; i < length; ++i) {
    const float progress = std::min(1.0f, static_cast<float>(i) / gate);
    if ((i & 7) == 0) {
      const float sweep = hz * std::exp2(4.0f * (progress - 1.0f));
      left.set(sweep, 0.5f);
      right.set(sweep * 1.03f, 0.5f);
    }
    left.run(noiseLeft.white());
    right.run(noiseRight.white());
    const float envelope = 0.35f * e.velocity * progress * progress * releaseRamp(i, e.gate - breath, breath);
    out.left[e.start + i] += left.band * envelope;
    out.right[e.start + i] += right.band * envelope;
  }
}

}  // namespace

void renderFx(const NoteEvent& e, const VoiceOut& out) {
  if (e.note < 48) {
    renderImpact(e, out);
  } else if (e.note < 84) {
    renderSwell(e, out);
  } else {
    renderRiser(e, out);
  }
}

}  // namespace gen
