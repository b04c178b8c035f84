// Parsers of the score's notation; see notation.h.
#include "music/notation.h"

#include <cstdio>
#include <cstdlib>

namespace gen {
namespace {

// Turns score text into cells of a Song. drumLine reads one character per row and melodyLine one
// token per rowsPerToken rows; both pass place a row counted from the starting pattern, and place
// writes the note or note-off. noteValue and chord share letterSemitone, and chord touches no
// Song. Malformed text ends in scoreError, which prints it and aborts, so callers get no error
// value to check.
[[noreturn]] void scoreError(std::string_view what) {
  // A string_view need not end in a null, so the length is passed as the precision.
  std::fprintf(stderr, "virlgen: bad score notation '%.*s'\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// Semitone of a note letter within its octave, C = 0.
int letterSemitone(char letter, std::string_view context) {
  switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: scoreError(context);
  }
}

// Places a cell at pattern + (row / 128), row % 128 so lines may cross patterns.
void place(Song& song, int pattern, int channel, int row, int noteValue, int velocity) {
  // Row 130 of a line begun in pattern 3 lands in pattern 4, row 2.
  const int p = pattern + row / kRowsPerPattern;
  const int r = row % kRowsPerPattern;
  if (p < 0 || p >= kSongPatterns) scoreError("row beyond the song");
  if (noteValue < 0) {
    song.noteOff(p, channel, r);
  } else {
    song.note(p, channel, r, noteValue, velocity);
  }
}

}  // namespace

int noteValue(std::string_view name) {
  if (name.size() < 2 || name.size() > 3) scoreError(name);
  int semitone = letterSemitone(name[0], name);
  size_t at = 1;
  if (name[at] == '#') { ++semitone; ++at; }
  else if (name[at] == 'b') { --semitone; ++at; }
  // Exactly one octave digit must remain. For "C#" the length test fails first, so name[2] is not
  // read. "Bb3" gives 3 * 12 + 10 = 46.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') scoreError(name);
  return (name[at] - '0') * 12 + semitone;
}

Chord chord(std::string_view name) {
  if (name.empty()) scoreError(name);
  Chord c;
  c.root = letterSemitone(name[0], name);
  size_t at = 1;
  // A flat adds 11 instead of subtracting 1, so Cb wraps to 11 and the root stays in 0..11.
  if (at < name.size() && name[at] == '#') { c.root = (c.root + 1) % 12; ++at; }
  else if (at < name.size() && name[at] == 'b') { c.root = (c.root + 11) % 12; ++at; }
  const std::string_view rest = name.substr(at);
  if (rest == "") { c.third = 4; c.colour = 4; }
  else if (rest == "m") { c.third = 3; c.colour = 3; }
  else if (rest == "maj7") { c.third = 4; c.colour = 11; }
  else if (rest == "m7") { c.third = 3; c.colour = 10; }
  else if (rest == "7") { c.third = 4; c.colour = 10; }
  else if (rest == "sus4") { c.third = 5; c.colour = 5; }
  else if (rest == "m9") { c.third = 3; c.colour = 14; }
  else if (rest == "add9") { c.third = 4; c.colour = 14; }
  else scoreError(name);
  return c;
}

int drumLine(Song& song, int pattern, int channel, int startRow, std::string_view line,
              int noteClosed, int noteOpen) {
  int row = startRow;
  for (char ch : line) {
    if (ch == '|' || ch == ' ') continue;
    int velocity = 0;
    int note = noteClosed;
    switch (ch) {
      case '.': break;
      case 'x': velocity = 100; break;
      case 'X': velocity = 127; break;
      case 'o': velocity = 55; break;
      case 'c': velocity = 90; break;
      case 'C': velocity = 120; break;
      case 'g': velocity = 50; break;
      case 'O': velocity = 100; note = noteOpen; break;
      default: scoreError(line);
    }
    // Velocity 0 marks '.', which leaves the cell as it was but still uses up a row.
    if (velocity > 0) place(song, pattern, channel, row, note, velocity);
    ++row;
  }
  return row - startRow;
}

void melodyLine(Song& song, int pattern, int channel, int startRow, int rowsPerToken,
                std::string_view line, int velocity) {
  int row = startRow;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '|')) ++at;
    // Trailing separators end here; otherwise an empty token would reach noteValue and abort.
    if (at >= line.size()) break;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '|') ++end;
    const std::string_view token = line.substr(at, end - at);
    // The -1 makes place write a note-off, and the velocity is then ignored.
    if (token == "-") place(song, pattern, channel, row, -1, 0);
    else if (token != ".") place(song, pattern, channel, row, noteValue(token), velocity);
    row += rowsPerToken;
    at = end;
  }
}

}  // namespace gen
