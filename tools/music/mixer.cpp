// The mix; see mixer.h. Channel levels were set by measuring the loudness of
// each pattern and of octave bands per section, so the drums lead, the
// melody sits above the pads, the sections rise and fall, and the limiter
// only trims the peaks of the loudest moments (the big hits). Around every
// big hit the rest of the mix takes a breath (breath depths, kWetBreath), so
// the hit stands out of even the densest sections.
#include "music/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "music/effects.h"
#include "music/limiter.h"

namespace gen {
namespace {

struct ChannelMix {
  float gain;    // level into the mix (the master level is folded in)
  float pan;     // -1 left .. 1 right
  float reverb;  // send to the reverb
  float echo;    // send to the echo
  float duck;    // how deep the kick pushes the channel down, 0..1
  float breath;  // how deep the channel falls silent around a big hit, 0..1
};

constexpr std::array<ChannelMix, kChannels> kMix = {{
    {0.36f, 0.00f, 0.04f, 0.00f, 0.00f, 0.80f},  // kick
    {0.32f, 0.05f, 0.25f, 0.00f, 0.00f, 0.80f},  // snare
    {0.23f, 0.25f, 0.08f, 0.00f, 0.00f, 0.85f},  // hats
    {0.25f, 0.00f, 0.00f, 0.00f, 0.55f, 0.85f},  // bass
    {0.36f, 0.00f, 0.45f, 0.00f, 0.45f, 0.80f},  // pad
    {0.34f, 0.00f, 0.50f, 0.00f, 0.35f, 0.80f},  // strings
    {0.34f, 0.00f, 0.30f, 0.28f, 0.15f, 0.75f},  // lead
    {0.20f, -0.30f, 0.25f, 0.35f, 0.30f, 0.80f}, // arpeggio
    {0.27f, 0.00f, 0.50f, 0.00f, 0.00f, 0.60f},  // effects
    {0.30f, 0.00f, 0.25f, 0.05f, 0.00f, 0.00f},  // accent and glitch
}};

// The reverb and echo returns fall silent around a big hit as deep as this,
// so the room does not fill the breath the dry channels leave.
constexpr float kWetBreath = 0.8f;
constexpr int kBreathRows = 4;  // the breath starts half a beat before the hit

// Outro fade: full level until row 4224 (the start of pattern 33), then
// (1 - x)^2 down to silence at row 4464, 16 rows (0.67 s) before the song's end.
constexpr int kFadeFirstRow = 33 * kRowsPerPattern;
constexpr int kFadeLastRow = kSongRows - 16;

// Seed of a note's noise: its channel and song row, so every note has its own.
uint32_t noteSeed(int channel, int songRow) {
  return static_cast<uint32_t>(songRow) * 16u + static_cast<uint32_t>(channel) + 1u;
}

// The kick's side-chain: 0 most of the time, rising to 1 over 5 ms on every
// kick and every big hit, falling back with a 0.12 s time constant.
std::vector<float> duckingShape(const Song& song) {
  std::vector<float> shape(kTrackSamples, 0.0f);
  const int64_t rise = 110;
  const float fall = std::exp(-1.0f / (0.12f * kSampleRate));
  for (int channel : {static_cast<int>(kKick), static_cast<int>(kAccent)}) {
    for (const NoteEvent& e : channelEvents(song, channel)) {
      if (channel == kAccent && e.note != kNoteAccent) continue;
      float level = 1.0f;
      for (int64_t i = 0; e.start + i < kTrackSamples && (i < rise || level > 0.001f); ++i) {
        const float v = i < rise ? static_cast<float>(i) / rise : (level *= fall);
        shape[e.start + i] = std::max(shape[e.start + i], v);
      }
    }
  }
  return shape;
}

// The breath around a big hit: 0 most of the time; over the half beat
// before every big hit it rises along a smoothstep to 1 in the first two
// rows, holds 1 through the last two, and falls back to 0 along a smoothstep
// over the two rows after the hit. The music steps aside for a sixteenth
// before the hit and lets it strike alone, then comes back under its tail.
std::vector<float> breathShape(const Song& song) {
  std::vector<float> shape(kTrackSamples, 0.0f);
  auto smooth = [](int64_t i, int64_t from, int64_t to) {
    const float x = static_cast<float>(i - from) / static_cast<float>(to - from);
    return x * x * (3.0f - 2.0f * x);
  };
  for (int row = kBreathRows; row < kSongRows; ++row) {
    if (song.cell(row / kRowsPerPattern, kAccent, row % kRowsPerPattern) != kNoteAccent + 1) continue;
    const int64_t begin = rowStartSample(row - kBreathRows);
    const int64_t held = rowStartSample(row - kBreathRows / 2);
    const int64_t hit = rowStartSample(row);
    const int64_t back = std::min(rowStartSample(row + kBreathRows / 2), kTrackSamples);
    for (int64_t i = begin; i < back; ++i) {
      const float v = i < held ? smooth(i, begin, held) : (i < hit ? 1.0f : 1.0f - smooth(i, hit, back));
      shape[i] = std::max(shape[i], v);
    }
  }
  return shape;
}

}  // namespace

std::vector<NoteEvent> channelEvents(const Song& song, int channel) {
  std::vector<NoteEvent> events;
  int lastNote = -1;  // the note sounding before a cell, -1 after a note-off
  for (int row = 0; row < kSongRows; ++row) {
    const int pattern = row / kRowsPerPattern;
    const uint8_t cell = song.cell(pattern, channel, row % kRowsPerPattern);
    if (cell == kCellEmpty) continue;
    const int64_t at = rowStartSample(row);
    if (!events.empty() && events.back().gate == 0) events.back().gate = at - events.back().start;
    if (cell == kCellNoteOff) {
      lastNote = -1;
      continue;
    }
    NoteEvent e;
    e.note = cell - 1;
    e.velocity = static_cast<float>(song.velocity(pattern, channel, row % kRowsPerPattern)) / 127.0f;
    e.start = at;
    e.gate = 0;  // set by the next cell
    e.pattern = pattern;
    e.previousNote = lastNote;
    e.seed = noteSeed(channel, row);
    events.push_back(e);
    lastNote = e.note;
  }
  if (!events.empty() && events.back().gate == 0) events.back().gate = kSongEndSample - events.back().start;
  return events;
}

void renderChannel(const Song& song, int channel, Stereo& out) {
  out.left.assign(kTrackSamples, 0.0f);
  out.right.assign(kTrackSamples, 0.0f);
  const VoiceOut voiceOut{out.left.data(), out.right.data(), kTrackSamples};
  for (const NoteEvent& e : channelEvents(song, channel)) renderNote(channel, e, voiceOut);
  // Constant-power balance around the centre.
  const ChannelMix& mix = kMix[channel];
  const float angle = (mix.pan + 1.0f) * 0.25f * kPi;
  const float gainLeft = mix.gain * std::cos(angle) * std::sqrt(2.0f);
  const float gainRight = mix.gain * std::sin(angle) * std::sqrt(2.0f);
  for (int64_t i = 0; i < kTrackSamples; ++i) {
    out.left[i] *= gainLeft;
    out.right[i] *= gainRight;
  }
}

namespace {

// The buses one group of channels feeds.
struct Buses {
  Stereo mix;
  std::vector<float> reverbSend, echoSend;
  Buses() : reverbSend(kTrackSamples, 0.0f), echoSend(kTrackSamples, 0.0f) {
    mix.left.assign(kTrackSamples, 0.0f);
    mix.right.assign(kTrackSamples, 0.0f);
  }
};

// Renders the listed channels one after another and adds them into `buses`.
void renderGroup(const Song& song, const std::vector<int>& channels, const std::vector<float>& duck,
                 const std::vector<float>& breath, Buses& buses) {
  Stereo channelOut;
  for (int channel : channels) {
    renderChannel(song, channel, channelOut);
    const ChannelMix& m = kMix[channel];
    for (int64_t i = 0; i < kTrackSamples; ++i) {
      const float g = (1.0f - m.duck * duck[i]) * (1.0f - m.breath * breath[i]);
      const float l = channelOut.left[i] * g;
      const float r = channelOut.right[i] * g;
      buses.mix.left[i] += l;
      buses.mix.right[i] += r;
      buses.reverbSend[i] += m.reverb * (l + r);
      buses.echoSend[i] += m.echo * (l + r);
    }
  }
}

}  // namespace

Stereo renderSong(const Song& song) {
  const std::vector<float> duck = duckingShape(song);
  const std::vector<float> breath = breathShape(song);
  // Two fixed groups of about equal cost, one per core. Each group sums its
  // channels in a fixed order and the groups are added in a fixed order, so
  // the result does not depend on which thread finishes first.
  const std::vector<int> firstGroup = {kKick, kLead, kPad, kFx, kArp};
  const std::vector<int> secondGroup = {kAccent, kHats, kBass, kStrings, kSnare};
  Buses first, second;
  std::thread worker(renderGroup, std::cref(song), std::cref(firstGroup), std::cref(duck), std::cref(breath),
                     std::ref(first));
  renderGroup(song, secondGroup, duck, breath, second);
  worker.join();
  Stereo& mix = first.mix;
  std::vector<float>& reverbSend = first.reverbSend;
  std::vector<float>& echoSend = first.echoSend;
  for (int64_t i = 0; i < kTrackSamples; ++i) {
    mix.left[i] += second.mix.left[i];
    mix.right[i] += second.mix.right[i];
    reverbSend[i] += second.reverbSend[i];
    echoSend[i] += second.echoSend[i];
  }
  // The returns go into buffers of their own (the second group's, already
  // summed in) so the breath can quiet them too.
  Stereo& wet = second.mix;
  std::fill(wet.left.begin(), wet.left.end(), 0.0f);
  std::fill(wet.right.begin(), wet.right.end(), 0.0f);
  addEcho(echoSend, wet.left, wet.right, reverbSend);
  addReverb(reverbSend, wet.left, wet.right);
  for (int64_t i = 0; i < kTrackSamples; ++i) {
    const float g = 1.0f - kWetBreath * breath[i];
    mix.left[i] += wet.left[i] * g;
    mix.right[i] += wet.right[i] * g;
  }

  // Master: remove any offset, apply the outro fade, limit.
  OnePole offsetLeft, offsetRight;
  offsetLeft.setCutoff(15.0f);
  offsetRight.setCutoff(15.0f);
  const int64_t fadeStart = rowStartSample(kFadeFirstRow);
  const int64_t fadeEnd = rowStartSample(kFadeLastRow);
  for (int64_t i = 0; i < kTrackSamples; ++i) {
    float fade = 1.0f;
    if (i >= fadeEnd) {
      fade = 0.0f;
    } else if (i > fadeStart) {
      const float x = static_cast<float>(i - fadeStart) / static_cast<float>(fadeEnd - fadeStart);
      fade = (1.0f - x) * (1.0f - x);
    }
    mix.left[i] = offsetLeft.highPass(mix.left[i]) * fade;
    mix.right[i] = offsetRight.highPass(mix.right[i]) * fade;
  }
  limitStereo(mix.left, mix.right, LimiterSettings{});
  return std::move(mix);
}

}  // namespace gen
