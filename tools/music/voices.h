// The instruments: one per channel, each rendering one note at a time into a
// stereo float buffer (adding to what is there). A note starts at sample
// `start` with its envelope at zero (no step at a note-on) and is gated for
// `gate` samples, until the next cell of its channel; after the gate it
// releases smoothly. Full scale is 1.0; instruments stay well below it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "music/dsp.h"

namespace gen {

struct NoteEvent {
  int note = 0;            // note value, semitones from C-0
  float velocity = 1.0f;   // 0..1
  int64_t start = 0;       // first sample
  int64_t gate = 0;        // samples until the next cell on the channel
  int pattern = 0;         // pattern the note starts in (timbre follows the section)
  int previousNote = -1;   // note still sounding when this one starts, or -1
  uint32_t seed = 1;       // noise seed, taken from the note's place in the song
};

struct VoiceOut {
  float* left;
  float* right;
  int64_t length;  // samples in both buffers
};

// Samples a note may write: up to `wanted` after its start, never past the buffer.
inline int64_t voiceLength(const NoteEvent& e, const VoiceOut& out, int64_t wanted) {
  return std::max<int64_t>(0, std::min(wanted, out.length - e.start));
}

// Exponential decay by repeated multiplication: value after n steps is
// exp(-n / (seconds * rate)).
class Decay {
 public:
  explicit Decay(float seconds, float start = 1.0f)
      : value_(start), factor_(std::exp(-1.0f / (seconds * kSampleRate))) {}
  float next() {
    const float v = value_;
    value_ *= factor_;
    return v;
  }

 private:
  float value_;
  float factor_;
};

void renderKick(const NoteEvent& e, const VoiceOut& out);
void renderSnare(const NoteEvent& e, const VoiceOut& out);
void renderHats(const NoteEvent& e, const VoiceOut& out);
void renderBass(const NoteEvent& e, const VoiceOut& out);
void renderPad(const NoteEvent& e, const VoiceOut& out);
void renderStrings(const NoteEvent& e, const VoiceOut& out);
void renderLead(const NoteEvent& e, const VoiceOut& out);
void renderArp(const NoteEvent& e, const VoiceOut& out);
void renderFx(const NoteEvent& e, const VoiceOut& out);
void renderAccent(const NoteEvent& e, const VoiceOut& out);  // note 1 hit, note 11 glitch

// The instrument of a channel (Channel order).
void renderNote(int channel, const NoteEvent& e, const VoiceOut& out);

}  // namespace gen
