// The song as notes: 35 patterns of 10 channels x 128 rows, one cell per
// (pattern, channel, row), the same cells the program's song clock reads.
// Cell values: 0 empty, 1..254 note value + 1, 255 note-off. The first 33
// patterns go into the pattern data file; 33 and 34 are the fade-out that only
// the audio plays. Each cell also carries a velocity (1..127) that only the
// synthesizer uses; it is not part of the pattern data.
// Time: row n (counted from the start of the song) starts at sample
// round(n * 917.28) at 22050 Hz, exactly n * 41.6 ms.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/music.h"
#include "sync/pattern_layout.h"

namespace gen {

constexpr int kSampleRate = virl::kAudioFormat.frequency;  // the rate the program opens the device at
constexpr int kChannels = virl::kChannelCount;
constexpr int kRowsPerPattern = virl::kRowsPerPattern;
constexpr int kRowsPerBeat = 8;
constexpr int kRowsPerBar = 32;
constexpr int kDataPatterns = virl::kPatternCount;  // patterns written to the pattern data file
constexpr int kSongPatterns = 35;  // patterns rendered into the audio
constexpr int kSongRows = kSongPatterns * kRowsPerPattern;

constexpr uint8_t kCellEmpty = 0;
constexpr uint8_t kCellNoteOff = 255;
constexpr int kNoteAccent = 1;   // big kick and crash on a phrase opening
constexpr int kNoteGlitch = 11;  // glitch until the next note-off on its channel

// One instrument per channel, in channel order.
enum Channel : int {
  kKick = 0, kSnare, kHats, kBass, kPad, kStrings, kLead, kArp, kFx, kAccent
};

// First sample of song row n: round(n * 917.28) in integers (a row is
// kRowMicros long at kSampleRate). n * 917280000 is never an odd multiple of
// 500000, so rounding half up never meets a tie.
constexpr int64_t rowStartSample(int64_t row) {
  return (row * virl::kRowMicros * kSampleRate + 500000) / 1000000;
}

// Samples of the whole song (row 4480 = the end of pattern 34) and of the
// silent tail after it, so the track lasts past the program's last frame.
constexpr int64_t kSongEndSample = rowStartSample(kSongRows);
constexpr int64_t kTailSamples = 4410;  // 0.2 s
constexpr int64_t kTrackSamples = kSongEndSample + kTailSamples;
static_assert(kSongEndSample == 4109414);

class Song {
 public:
  Song() : cells_(kSongRows * kChannels, kCellEmpty), velocities_(kSongRows * kChannels, 0) {}

  uint8_t cell(int pattern, int channel, int row) const { return cells_[index(pattern, channel, row)]; }
  uint8_t velocity(int pattern, int channel, int row) const { return velocities_[index(pattern, channel, row)]; }

  // A note value 0..253 (stored as value + 1) with a velocity 1..127.
  void note(int pattern, int channel, int row, int noteValue, int velocity = 100) {
    if (noteValue < 0 || noteValue > 253 || velocity < 1 || velocity > 127) {
      std::fprintf(stderr, "virlgen: note %d velocity %d cannot be stored\n", noteValue, velocity);
      std::abort();  // a fault in the score, not in any input
    }
    cells_[index(pattern, channel, row)] = static_cast<uint8_t>(noteValue + 1);
    velocities_[index(pattern, channel, row)] = static_cast<uint8_t>(velocity);
  }
  void noteOff(int pattern, int channel, int row) {
    cells_[index(pattern, channel, row)] = kCellNoteOff;
    velocities_[index(pattern, channel, row)] = 0;
  }

 private:
  // Channel-major within a pattern, as in the pattern data file.
  static int index(int pattern, int channel, int row) {
    if (pattern < 0 || pattern >= kSongPatterns || channel < 0 || channel >= kChannels || row < 0 ||
        row >= kRowsPerPattern) {
      std::fprintf(stderr, "virlgen: cell %d/%d/%d outside the song\n", pattern, channel, row);
      std::abort();  // a fault in the score, not in any input
    }
    return (pattern * kChannels + channel) * kRowsPerPattern + row;
  }
  std::vector<uint8_t> cells_;
  std::vector<uint8_t> velocities_;
};

// Composes the piece: intro, the beat from pattern 4, grooves and melodies,
// the heaviest part at 20-23, the lush part at 24-27, the climax at 28-31 and
// the outro 32-34.
Song composeSong();

}  // namespace gen
