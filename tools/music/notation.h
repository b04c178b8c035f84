// Tracker-like notation used to write the piece: note names, chords, drum
// lines and melody lines, all placed into a Song. Rows are counted within a
// pattern (0..127); a line that runs past row 127 continues into the next
// pattern. Notes are semitones from C-0 ("A4" = 57 = 440 Hz).
#pragma once
#include <string_view>

#include "music/song.h"

namespace gen {

// "A4", "C#5", "Bb3" -> note value; aborts on a malformed name (a bug in the
// score, not in input data).
int noteValue(std::string_view name);

// A chord as the arranger thinks of it: root pitch class 0..11 (C = 0),
// intervals of its third and of the colour tone the strings play.
struct Chord {
  int root = 9;     // pitch class
  int third = 3;    // 3 minor, 4 major, 5 suspended fourth
  int colour = 3;   // interval above the root that the strings voice holds
};
// "Am", "F", "C", "G", "E", "Dm", "Fmaj7", "Em7", "Esus4", "Am9", "Gadd9".
Chord chord(std::string_view name);

// Drum line: one character per row from startRow on ('|' and ' ' are
// skipped). '.' nothing; 'x' hit at velocity 100, 'X' 127, 'o' ghost 55,
// 'c' closed hat 90, 'C' closed 120, 'g' closed ghost 50, 'O' open hat 100.
// Hats use noteClosed/noteOpen; every other channel uses noteClosed.
// Returns the number of rows the line spans.
int drumLine(Song& song, int pattern, int channel, int startRow, std::string_view line,
              int noteClosed, int noteOpen = 0);

// Melody line: whitespace-separated tokens, each rowsPerToken rows long:
// a note name, '.' (nothing written: the note sounds on) or '-' (note-off).
void melodyLine(Song& song, int pattern, int channel, int startRow, int rowsPerToken,
                std::string_view line, int velocity = 100);

}  // namespace gen
