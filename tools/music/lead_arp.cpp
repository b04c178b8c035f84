// Melody instruments. The lead: two detuned saws and a square an octave
// below, gliding from the note it follows when that note still sounds,
// delayed vibrato, a low-pass that opens on each note; driven harder in the
// heaviest part. The arpeggio: a plucked saw-and-square with a fast filter
// decay, short enough for sixteenths.
#include <algorithm>

#include "music/voices.h"

namespace gen {

void renderLead(const NoteEvent& e, const VoiceOut& out) {
  const int64_t attack = 110;    // 5 ms
  const int64_t release = 1544;  // 70 ms
  const int64_t length = voiceLength(e, out, e.gate + release);
  const bool heavy = e.pattern >= 20 && e.pattern < 24;
  const bool lush = e.pattern >= 24 && e.pattern < 28;
  const float target = static_cast<float>(e.note);
  const float from = e.previousNote >= 0 ? static_cast<float>(e.previousNote) : target;
  const int64_t glide = 770;  // 35 ms
  const int64_t vibratoDelay = secondsToSamples(0.25f);
  const double vibratoStep = 5.5 / kSampleRate;  // cycles per sample
  const float drive = heavy ? 2.6f : 1.2f;
  const float baseCutoff = lush ? 700.0f : (heavy ? 1500.0f : 1000.0f);
  const float envelopeCutoff = (lush ? 1800.0f : 3200.0f) * e.velocity;
  Noise noise(e.seed);
  Oscillator sawA(noise.unit()), sawB(noise.unit()), square(noise.unit());
  Decay filterEnvelope(0.25f);
  Svf filter;
  const float level = 0.3f * (0.5f + 0.5f * e.velocity);
  for (int64_t i = 0; i < length; ++i) {
    const float env = filterEnvelope.next();
    if ((i & 7) == 0) {
      const float slide = attackRamp(i, glide);
      const float depth = 15.0f * attackRamp(std::max<int64_t>(0, i - vibratoDelay), vibratoDelay);
      const float note = from + (target - from) * slide;
      const float hz = noteHz(note) * centsRatio(depth * sineCycle(vibratoStep * static_cast<double>(i)));
      sawA.setHz(hz * centsRatio(-6.0f));
      sawB.setHz(hz * centsRatio(6.0f));
      square.setHz(0.5f * hz);
      filter.set(baseCutoff + 1.5f * hz + envelopeCutoff * env, 1.0f);
    }
    filter.run(0.4f * (sawA.saw() + sawB.saw()) + 0.3f * square.square());
    const float y = saturate(drive * filter.low) / saturate(drive) * level * attackRamp(i, attack) *
                    releaseRamp(i, e.gate, release);
    out.left[e.start + i] += y;
    out.right[e.start + i] += y;
  }
}

void renderArp(const NoteEvent& e, const VoiceOut& out) {
  const int64_t attack = 22;    // 1 ms
  const int64_t release = 882;  // 40 ms
  const int64_t length = voiceLength(e, out, std::min(e.gate + release, secondsToSamples(1.2f)));
  const float hz = noteHz(static_cast<float>(e.note));
  Noise noise(e.seed);
  Oscillator saw(noise.unit()), square(noise.unit());
  saw.setHz(hz);
  square.setHz(hz * centsRatio(7.0f));
  Decay filterEnvelope(0.07f), amp(0.3f);
  Svf filter;
  const float level = 0.35f * (0.3f + 0.7f * e.velocity);
  const float envelopeCutoff = 600.0f + 4200.0f * e.velocity;
  for (int64_t i = 0; i < length; ++i) {
    const float env = filterEnvelope.next();
    if ((i & 7) == 0) filter.set(400.0f + hz + envelopeCutoff * env, 1.2f);
    filter.run(saw.saw() + 0.5f * square.square());
    const float y = filter.low * amp.next() * level * attackRamp(i, attack) * releaseRamp(i, e.gate, release) *
                    releaseRamp(i, secondsToSamples(1.2f) - 441, 441);
    out.left[e.start + i] += y;
    out.right[e.start + i] += y;
  }
}

}  // namespace gen
