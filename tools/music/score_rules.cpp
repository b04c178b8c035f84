// Checks of the reserved notes; see score_rules.h.
#include "music/score_rules.h"

#include <string>

namespace gen {
namespace {

constexpr int kLowestPitchedNote = 24;
constexpr int kIntroRows = 4 * kRowsPerPattern;

// Splits a row counted from the song's start: 300 becomes pattern 2, row 44. It must lie in
// 0..kSongRows - 1, since Song::cell aborts outside the song.
uint8_t cellAt(const Song& song, int channel, int songRow) {
  return song.cell(songRow / kRowsPerPattern, channel, songRow % kRowsPerPattern);
}

std::string where(int channel, int songRow) {
  return " (pattern " + std::to_string(songRow / kRowsPerPattern) + ", channel " + std::to_string(channel) +
         ", row " + std::to_string(songRow % kRowsPerPattern) + ")";
}

// Walks each channel through patterns 0-3 with glitchRow as its state, while the glitch count runs
// across channels. Returns the first fault found.
std::string introProblem(const Song& song) {
  int glitches = 0;
  for (int channel = 0; channel < kChannels; ++channel) {
    int glitchRow = -1;  // row of the glitch still sounding on this channel
    for (int row = 0; row < kIntroRows; ++row) {
      const uint8_t cell = cellAt(song, channel, row);
      if (cell == kCellEmpty) continue;
      if (cell == kCellNoteOff) {
        if (glitchRow < 0) return "note-off that ends no glitch" + where(channel, row);
        // A glitch at row 64 may end at rows 72 to 96, which is 8 to 32 rows.
        const int beats = row - glitchRow;
        if (beats < kRowsPerBeat || beats > 4 * kRowsPerBeat) return "glitch not 1-4 beats long" + where(channel, row);
        glitchRow = -1;
        continue;
      }
      // Tested before glitchRow is set, so a second glitch inside a running one is refused too.
      if (glitchRow >= 0) return "note inside a glitch" + where(channel, row);
      if (cell - 1 == kNoteGlitch) {
        glitchRow = row;
        ++glitches;
      }
    }
    if (glitchRow >= 0) return "glitch not ended in the intro" + where(channel, glitchRow);
  }
  if (glitches < 3 || glitches > 6) return "intro has " + std::to_string(glitches) + " glitches, not 3-6";
  return "";
}

std::string hitProblem(const Song& song, int firstPattern, int lastPattern) {
  const int begin = firstPattern * kRowsPerPattern;
  const int end = (lastPattern + 1) * kRowsPerPattern;
  // Stands for a hit one bar before the range: for patterns 4-7 begin is 512 and previous 480, so
  // the first real hit may come no later than row 608.
  int previous = begin - kRowsPerBar;  // the range may open with a hit
  for (int row = begin; row < end; ++row) {
    if (cellAt(song, kAccent, row) - 1 != kNoteAccent) continue;
    if (row % kRowsPerBar != 0) return "big hit not on a bar opening" + where(kAccent, row);
    if (row - previous > 4 * kRowsPerBar) return "big hits more than 4 bars apart" + where(kAccent, row);
    previous = row;
  }
  // The gap to the range's end obeys the same limit: patterns 4-7 end at 1024, so their last hit
  // must be at row 896 or later.
  if (end - previous > 4 * kRowsPerBar) return "no big hit in the last 4 bars of patterns " + std::to_string(firstPattern) + "-" + std::to_string(lastPattern);
  return "";
}

}  // namespace

std::string scoreProblem(const Song& song) {
  for (int channel = 0; channel < kChannels; ++channel) {
    for (int row = 0; row < kSongRows; ++row) {
      const uint8_t cell = cellAt(song, channel, row);
      if (cell == kCellEmpty || cell == kCellNoteOff) continue;
      const int note = cell - 1;
      const bool reserved = note == kNoteAccent || note == kNoteGlitch;
      if (reserved && channel != kAccent) return "reserved note on a pitched channel" + where(channel, row);
      if (!reserved && note < kLowestPitchedNote) return "pitched note below C-2" + where(channel, row);
    }
  }
  // The loop above has confined reserved notes to kAccent, so hitProblem need read no other
  // channel. The first message found wins.
  std::string problem = introProblem(song);
  if (problem.empty()) problem = hitProblem(song, 4, 7);
  if (problem.empty()) problem = hitProblem(song, 20, 23);
  if (problem.empty()) problem = hitProblem(song, 24, 27);
  return problem;
}

}  // namespace gen
