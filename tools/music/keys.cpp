// Harmony instruments: the bass (two detuned saws and a sine sub through a
// driven low-pass, sounding an octave below its written note; a slow "reese"
// beat and more drive in the heaviest part), the pad (root, fifth and octave,
// three detuned saws each, spread across the stereo field) and the strings
// (one held colour tone from four detuned saws with delayed vibrato; in the
// climax they play the theme with a quick attack).
// Every voice starts at zero through its attack and releases after its gate.
#include <algorithm>

#include "music/voices.h"

namespace gen {
namespace {

bool isHeavy(int pattern) { return pattern >= 20 && pattern < 24; }
bool isLush(int pattern) { return pattern >= 24 && pattern < 28; }
bool isIntro(int pattern) { return pattern < 4; }

// Starting phase in [0, 1) drawn from the note's generator, so stacked saws
// never start in step (which would sound like one loud saw for a moment).
float startPhase(Noise& noise) { return noise.unit(); }

}  // namespace

void renderBass(const NoteEvent& e, const VoiceOut& out) {
  const int64_t attack = 66;    // 3 ms
  const int64_t release = 551;  // 25 ms
  const int64_t length = voiceLength(e, out, e.gate + release);
  const bool heavy = isHeavy(e.pattern);
  const float hz = noteHz(static_cast<float>(e.note - 12));
  const float detune = centsRatio(heavy ? 16.0f : 5.0f);
  const float drive = heavy ? 3.2f : 1.6f;
  const float baseCutoff = (heavy ? 320.0f : 180.0f) + 2.0f * hz;
  const float envelopeCutoff = (heavy ? 1300.0f : 1000.0f) * e.velocity;
  Noise noise(e.seed);
  Oscillator sawA(startPhase(noise)), sawB(startPhase(noise)), sub;
  sawA.setHz(hz / detune);
  sawB.setHz(hz * detune);
  sub.setHz(hz);
  Decay filterEnvelope(heavy ? 0.25f : 0.11f);
  Svf filter;
  const float level = 0.55f + 0.45f * e.velocity;
  for (int64_t i = 0; i < length; ++i) {
    const float env = filterEnvelope.next();
    if ((i & 7) == 0) filter.set(baseCutoff + envelopeCutoff * env, heavy ? 0.7f : 1.1f);
    filter.run(0.5f * (sawA.saw() + sawB.saw()));
    const float s = saturate(drive * (filter.low + 0.6f * sub.sine())) / saturate(drive);
    const float y = 0.8f * s * level * attackRamp(i, attack) * releaseRamp(i, e.gate, release);
    out.left[e.start + i] += y;
    out.right[e.start + i] += y;
  }
}

void renderPad(const NoteEvent& e, const VoiceOut& out) {
  const int64_t attack = secondsToSamples(isIntro(e.pattern) ? 1.2f : 0.25f);
  const int64_t release = secondsToSamples(0.9f);
  const int64_t length = voiceLength(e, out, e.gate + release);
  const float cutoff = isIntro(e.pattern) ? 700.0f + 250.0f * static_cast<float>(e.pattern)
                       : isLush(e.pattern) ? 3000.0f
                       : isHeavy(e.pattern) ? 2300.0f
                                            : 1700.0f;
  constexpr int kVoices = 9;
  constexpr float kInterval[3] = {0.0f, 7.0f, 12.0f};
  constexpr float kDetuneCents[3] = {-8.0f, 0.0f, 8.0f};
  constexpr float kLeft[3] = {0.85f, 0.5f, 0.15f};  // share of each detuned saw on the left
  Noise noise(e.seed);
  Oscillator saws[kVoices];
  float left[kVoices];
  for (int v = 0; v < kVoices; ++v) {
    saws[v] = Oscillator(startPhase(noise));
    saws[v].setHz(noteHz(static_cast<float>(e.note) + kInterval[v / 3]) * centsRatio(kDetuneCents[v % 3]));
    left[v] = kLeft[(v + v / 3) % 3];  // each chord tone spreads its saws differently
  }
  Svf filterLeft, filterRight;
  const float level = 0.12f * (0.4f + 0.6f * e.velocity);
  const double lfoStep = 0.15 / kSampleRate;  // cycles per sample, counted from the song's start
  for (int64_t i = 0; i < length; ++i) {
    if ((i & 15) == 0) {
      const float sweep = cutoff * (1.0f + 0.18f * sineCycle(lfoStep * static_cast<double>(e.start + i)));
      filterLeft.set(sweep, 1.3f);
      filterRight.set(sweep * 1.05f, 1.3f);
    }
    float l = 0.0f, r = 0.0f;
    for (int v = 0; v < kVoices; ++v) {
      const float s = saws[v].saw();
      l += s * left[v];
      r += s * (1.0f - left[v]);
    }
    filterLeft.run(l);
    filterRight.run(r);
    const float envelope = level * attackRamp(i, attack) * releaseRamp(i, e.gate, release);
    out.left[e.start + i] += filterLeft.low * envelope;
    out.right[e.start + i] += filterRight.low * envelope;
  }
}

void renderStrings(const NoteEvent& e, const VoiceOut& out) {
  // Slow swells for chord tones; in the climax the strings sing the theme and speak faster.
  const bool theme = e.pattern >= 28 && e.pattern < 31;
  const int64_t attack = secondsToSamples(theme ? 0.03f : (isIntro(e.pattern) ? 0.8f : 0.3f));
  const int64_t release = secondsToSamples(theme ? 0.3f : 0.7f);
  const int64_t length = voiceLength(e, out, e.gate + release);
  constexpr int kVoices = 4;
  constexpr float kDetuneCents[kVoices] = {-12.0f, -4.0f, 4.0f, 12.0f};
  constexpr float kLeft[kVoices] = {0.8f, 0.35f, 0.65f, 0.2f};
  Noise noise(e.seed);
  Oscillator saws[kVoices];
  for (int v = 0; v < kVoices; ++v) saws[v] = Oscillator(startPhase(noise));
  const float hz = noteHz(static_cast<float>(e.note));
  Svf body;
  body.set(isLush(e.pattern) ? 3200.0f : 2400.0f, 1.0f);
  OnePole thinLeft, thinRight, sideTone;
  sideTone.setCutoff(2500.0f);
  thinLeft.setCutoff(180.0f);
  thinRight.setCutoff(180.0f);
  const float level = 0.2f * (0.4f + 0.6f * e.velocity);
  const double vibratoStep = 5.2 / kSampleRate;  // cycles per sample
  const int64_t vibratoDelay = secondsToSamples(0.35f);
  for (int64_t i = 0; i < length; ++i) {
    if ((i & 15) == 0) {
      const float depth = 14.0f * attackRamp(std::max<int64_t>(0, i - vibratoDelay), vibratoDelay);
      const float bend = centsRatio(depth * sineCycle(vibratoStep * static_cast<double>(i)));
      for (int v = 0; v < kVoices; ++v) saws[v].setHz(hz * bend * centsRatio(kDetuneCents[v]));
    }
    float l = 0.0f, r = 0.0f;
    for (int v = 0; v < kVoices; ++v) {
      const float s = saws[v].saw();
      l += s * kLeft[v];
      r += s * (1.0f - kLeft[v]);
    }
    // One filter for the sum keeps the voices' timbre alike; the sides differ by their mix.
    body.run(l + r);
    const float mid = body.low;
    const float side = 0.35f * sideTone.lowPass(l - r);
    const float envelope = level * attackRamp(i, attack) * releaseRamp(i, e.gate, release);
    out.left[e.start + i] += thinLeft.highPass(0.5f * mid + side) * envelope;
    out.right[e.start + i] += thinRight.highPass(0.5f * mid - side) * envelope;
  }
}

}  // namespace gen
