// The piece itself, in A minor at 8 rows per beat (about 180 BPM; the
// credits and the lush part play the drums in half time). Each pattern is four
// bars of 32 rows. Sections, by pattern:
//   0-3   intro: pads, strings, wind, a soft arpeggio and five glitches
//   4-7   the beat arrives with a big hit; the title hook
//   8-11  groove with the main theme on the lead
//   12-15 half-time interlude with the second theme
//   16-19 rolling groove, building up into
//   20-23 the heaviest part (reese bass, sixteenth hats, Andalusian cadence)
//   24-27 the lush part: open pads, slow melody, half-time drums
//   28-31 climax: the main theme an octave up, doubled by the strings
//   32-34 outro: the drums leave, the pads fade (33 and 34 play only in the audio)
// Reserved notes live on the accent channel only: note 1 (kick and crash) on
// phrase openings from pattern 4 to 32, note 11 (glitch, ended by a note-off)
// in the intro. No other channel writes a note-off before pattern 4.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "music/notation.h"
#include "music/song.h"
#include "music/themes.h"

namespace gen {
namespace {

using Progression = std::array<std::string_view, 4>;  // one chord per bar

// Instrument notes of the drum channels (General MIDI habits).
constexpr int kKickNote = 36;
constexpr int kSnareNote = 38;
constexpr int kHatClosed = 42;
constexpr int kHatOpen = 46;

// Voicings: pads hold the root in E3..D#4, the strings the colour tone in
// E4..D#5, the bass the root in E2..D#3 (its instrument sounds an octave
// lower), the arpeggio starts from the root in C4..B4.
int inRange(int pitchClass, int lowest) { return lowest + ((pitchClass - lowest) % 12 + 12) % 12; }
int padNote(const Chord& c) { return inRange(c.root, 40); }
int stringsNote(const Chord& c) { return inRange(c.root + c.colour, 52); }
int bassNote(const Chord& c) { return inRange(c.root, 28); }
int arpRoot(const Chord& c) { return inRange(c.root, 48); }

// Pads and strings: a new note on every chord change, held otherwise (the
// tracker would retrigger a repeated note). No note-offs: the next chord ends
// the previous one.
void harmony(Song& song, int pattern, const Progression& bars, bool strings, int velocity = 100) {
  int previousPad = -1;
  int previousStrings = -1;
  for (int bar = 0; bar < 4; ++bar) {
    const Chord c = chord(bars[bar]);
    const int row = bar * kRowsPerBar;
    if (padNote(c) != previousPad || bar == 0) song.note(pattern, kPad, row, padNote(c), velocity);
    if (strings && (stringsNote(c) != previousStrings || bar == 0)) {
      song.note(pattern, kStrings, row, stringsNote(c), velocity);
    }
    previousPad = padNote(c);
    previousStrings = stringsNote(c);
  }
}

// Bass groove: 16 tokens per bar, one per two rows: 'R' root, 'O' octave,
// 'F' fifth, '.' hold, '-' note-off.
void bassline(Song& song, int pattern, const Progression& bars, std::string_view groove,
              int velocity = 100) {
  for (int bar = 0; bar < 4; ++bar) {
    const int root = bassNote(chord(bars[bar]));
    int row = bar * kRowsPerBar;
    for (char token : groove) {
      if (token == ' ') continue;
      switch (token) {
        case 'R': song.note(pattern, kBass, row, root, velocity); break;
        case 'O': song.note(pattern, kBass, row, root + 12, velocity); break;
        case 'F': song.note(pattern, kBass, row, root + 7, velocity); break;
        case '-': song.noteOff(pattern, kBass, row); break;
        default: break;
      }
      row += 2;
    }
  }
}

// Arpeggio through the chord tones; steps index root, third, fifth, octave,
// octave + third, octave + fifth, two octaves. stepRows 2 = sixteenths.
void arpeggio(Song& song, int pattern, const Progression& bars, std::string_view steps,
              int stepRows, int velocity, int octaveShift = 0) {
  for (int bar = 0; bar < 4; ++bar) {
    const Chord c = chord(bars[bar]);
    const std::array<int, 7> tones = {0, c.third, 7, 12, 12 + c.third, 19, 24};
    const int root = arpRoot(c) + 12 * octaveShift;
    size_t step = 0;
    for (int row = 0; row < kRowsPerBar; row += stepRows) {
      while (steps[step % steps.size()] == ' ') ++step;
      const int tone = steps[step % steps.size()] - '0';
      song.note(pattern, kArp, bar * kRowsPerBar + row, root + tones[tone], velocity);
      ++step;
    }
  }
}

// One drum part repeated over the four bars of a pattern, bar 4 optionally replaced by a fill.
struct DrumBar {
  std::string_view kick, snare, hats;
};
void drums(Song& song, int pattern, const DrumBar& bar, const DrumBar* fill = nullptr) {
  for (int b = 0; b < 4; ++b) {
    const DrumBar& d = (b == 3 && fill != nullptr) ? *fill : bar;
    const int row = b * kRowsPerBar;
    const int rows = drumLine(song, pattern, kKick, row, d.kick, kKickNote) +
                     drumLine(song, pattern, kSnare, row, d.snare, kSnareNote) +
                     drumLine(song, pattern, kHats, row, d.hats, kHatClosed, kHatOpen);
    if (rows != 3 * kRowsPerBar) {
      std::fprintf(stderr, "virlgen: drum bar of pattern %d is not 32 rows per line\n", pattern);
      std::abort();
    }
  }
}

void accent(Song& song, int pattern, int row) { song.note(pattern, kAccent, row, kNoteAccent, 127); }
void glitch(Song& song, int pattern, int row, int rows) {
  song.note(pattern, kAccent, row, kNoteGlitch, 110);
  song.noteOff(pattern + (row + rows) / kRowsPerPattern, kAccent, (row + rows) % kRowsPerPattern);
}

// Drum parts.
constexpr DrumBar kTwoStep = {"x.......|........|....x...|........",
                              "........|x.......|........|x.......",
                              "c...c...|c...c...|c...c...|c...O..."};
constexpr DrumBar kTwoStepFill = {"x.......|........|....x...|........",
                                  "........|x.....x.|..x.x.x.|x.x.xxxx",
                                  "c...c...|c...c...|c...c...|........"};
constexpr DrumBar kGroove = {"x.......|..x.....|....x...|........",
                             "........|x.....o.|........|x..o....",
                             "c.g.c.g.|c.g.O...|c.g.c.g.|c.g.c.g."};
constexpr DrumBar kGrooveFill = {"x.......|..x.....|....x...|........",
                                 "........|x.....o.|..x...x.|x.x.x.xx",
                                 "c.g.c.g.|c.g.O...|c.g.c.g.|........"};
constexpr DrumBar kHalfTime = {"x.......|........|........|..x.....",
                               "........|........|x.......|......o.",
                               "c...g...|c...g...|c...g...|c...g.g."};
constexpr DrumBar kHeavy = {"x.......|..x.....|....x...|..x.....",
                            "........|x.......|........|x.....o.",
                            "C.c.c.c.|C.c.O...|C.c.c.c.|C.c.c.cg"};
constexpr DrumBar kHeavyFill = {"x.......|..x.....|....x...|x.x.x...",
                                "........|x.......|x.x.x.x.|XxXxXx..",
                                "C.c.c.c.|C.c.O...|........|........"};
constexpr DrumBar kLush = {"x.......|........|........|..x.....",
                           "........|........|x.......|........",
                           "c.g.c.g.|c.g.c.g.|c.g.O...|c.g.c.g."};

// Chord progressions.
constexpr Progression kMain = {"Am", "F", "C", "G"};
constexpr Progression kMainCadence = {"Am", "F", "G", "E"};
constexpr Progression kHeavyChords = {"Am", "G", "F", "E"};
constexpr Progression kLushChords = {"Fmaj7", "G", "Em7", "Am"};
constexpr Progression kLushTurn = {"Fmaj7", "G", "Esus4", "E"};

void intro(Song& song) {
  constexpr std::array<Progression, 4> chords = {{{"Am9", "Am9", "Fmaj7", "Fmaj7"},
                                                  {"Am9", "Am9", "Fmaj7", "Fmaj7"},
                                                  {"C", "C", "G", "G"},
                                                  {"Dm", "Dm", "Esus4", "E"}}};
  for (int p = 0; p < 4; ++p) harmony(song, p, chords[p], p >= 1, 70 + 8 * p);
  // Wind swells into every chord change, then a riser into the drop.
  melodyLine(song, 0, kFx, 0, 16, "A4 . . . E5 . . .", 80);
  melodyLine(song, 1, kFx, 0, 16, "A4 . . . E5 . . .", 85);
  melodyLine(song, 2, kFx, 0, 16, "G4 . . . D5 . . .", 90);
  melodyLine(song, 3, kFx, 0, 16, "A4 . . . E7 . . .", 100);
  // The arpeggio fades in from pattern 2, in eighths.
  arpeggio(song, 2, chords[2], "0234", 4, 45);
  arpeggio(song, 3, chords[3], "02345432", 4, 60);
  // A lone melody line on the lead over the last two intro patterns.
  melodyLine(song, 2, kLead, 0, 8, "E5 . . . . . . . D5 . . . G4 . . . | "
                                   "F5 . . . E5 . . . D5 . . . B4 . . .", 65);
  // Five glitches of one to four beats while the logo is shown.
  glitch(song, 0, 72, 16);
  glitch(song, 1, 40, 8);
  glitch(song, 1, 100, 16);
  glitch(song, 2, 64, 24);
  glitch(song, 3, 16, 32);
}

void title(Song& song) {
  for (int p = 4; p < 8; ++p) {
    const Progression& bars = (p == 7) ? kMainCadence : kMain;
    harmony(song, p, bars, true, 100);
    drums(song, p, kTwoStep, p == 7 ? &kTwoStepFill : nullptr);
    bassline(song, p, bars, "R....-RO-.R..FO-");
    arpeggio(song, p, bars, "02343432", 2, 70);
    accent(song, p, 0);
    if (p != 7) accent(song, p, 64);
  }
  song.noteOff(4, kLead, 0);  // the intro's last lead note ends with the drop
  song.note(4, kFx, 0, noteValue("E3"), 110);  // the impact after the riser
  song.noteOff(4, kFx, 64);
  melodyLine(song, 6, kLead, 0, 2, kTitleHook, 95);
  melodyLine(song, 7, kLead, 0, 2, kTitleHookCadence, 100);
}

void greets(Song& song) {
  for (int p = 8; p < 12; ++p) {
    harmony(song, p, kMain, true, 100);
    drums(song, p, kGroove, (p == 9 || p == 11) ? &kGrooveFill : nullptr);
    bassline(song, p, kMain, "R....-RO-.R..FO-");
    arpeggio(song, p, kMain, "0234 5432", 2, 60);
  }
  melodyLine(song, 8, kLead, 0, 2, kThemeA1);
  melodyLine(song, 9, kLead, 0, 2, kThemeA2);
  melodyLine(song, 10, kLead, 0, 2, kThemeA1);
  melodyLine(song, 11, kLead, 0, 2, kThemeA2);
  accent(song, 8, 0);
  accent(song, 10, 0);
}

void credits(Song& song) {
  constexpr Progression a = {"F", "G", "Em", "Am"};
  constexpr Progression b = {"Dm", "Em", "F", "E"};
  for (int p = 12; p < 16; ++p) {
    const Progression& bars = (p % 2 == 0) ? a : b;
    harmony(song, p, bars, true, 90);
    drums(song, p, kHalfTime);
    bassline(song, p, bars, "R.......-.R...-.", 90);
    arpeggio(song, p, bars, "0235", 4, 55, 1);
    melodyLine(song, p, kLead, 0, 2, (p % 2 == 0) ? kThemeB1 : kThemeB2, 85);
  }
  accent(song, 12, 0);
  accent(song, 14, 0);
}

void overlay(Song& song) {
  constexpr Progression bars = {"Am", "F", "Dm", "E"};
  for (int p = 16; p < 19; ++p) {
    harmony(song, p, bars, true, 95);
    drums(song, p, kGroove, p == 18 ? &kGrooveFill : nullptr);
    bassline(song, p, bars, "R.-R.-O.R.-R..O-");
    arpeggio(song, p, bars, "0234 5654", 2, 50 + 10 * (p - 16), 1);
  }
  accent(song, 16, 0);
  accent(song, 18, 0);
  // Build-up: the snare doubles its pace every bar over a steady kick, a riser on top.
  constexpr Progression build = {"F", "F", "E", "E"};
  harmony(song, 19, build, true, 100);
  bassline(song, 19, build, "R.......R.......");
  arpeggio(song, 19, build, "0234 5654", 2, 90, 1);
  drumLine(song, 19, kKick, 0, "x.......x.......x.......x.......x.......x.......x.......x......."
                               "x.......x.......x.......x.......x...x...x...x...x...x...x...x...", kKickNote);
  drumLine(song, 19, kSnare, 0, "........x.......x.......x.......o...o...x...o...x...o...x...x..."
                                "o.o.o.o.x.o.x.o.x.x.x.x.x.x.x.x.oooooooxxxxxxxxxXXXXXXXXXXXXXXXX", kSnareNote);
  drumLine(song, 19, kHats, 0, "c...c...c...c...c...c...c...c...c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c."
                               "c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.c.................................", kHatClosed);
  song.note(19, kFx, 0, noteValue("E7"), 110);
}

void heavy(Song& song) {
  for (int p = 20; p < 24; ++p) {
    harmony(song, p, kHeavyChords, true, 110);
    drums(song, p, kHeavy, (p == 21 || p == 23) ? &kHeavyFill : nullptr);
    bassline(song, p, kHeavyChords, "R.........R..O.F", 120);
    arpeggio(song, p, kHeavyChords, "0123 2103", 2, 60);
    melodyLine(song, p, kLead, 0, 2, p < 22 ? kHeavyRiff : kHeavyRiffHigh, 100);
    accent(song, p, 0);
    accent(song, p, 64);
    if (p == 21) accent(song, p, 96);
  }
  song.note(20, kFx, 0, noteValue("E3"), 120);
  song.noteOff(20, kFx, 64);
  song.note(23, kFx, 64, noteValue("E7"), 100);  // riser into the lush part
}

void lush(Song& song) {
  for (int p = 24; p < 28; ++p) {
    const Progression& bars = (p == 27) ? kLushTurn : kLushChords;
    harmony(song, p, bars, true, 115);
    drums(song, p, kLush);
    bassline(song, p, bars, "R...........F...", 95);
    arpeggio(song, p, bars, "0356 5320", 4, 70);
    accent(song, p, 0);
    accent(song, p, 64);
  }
  song.note(24, kFx, 0, noteValue("E3"), 100);
  song.noteOff(24, kFx, 96);
  melodyLine(song, 24, kLead, 0, 2, kLush1, 90);
  melodyLine(song, 25, kLead, 0, 2, kLush2, 90);
  melodyLine(song, 26, kLead, 0, 2, kLush1, 95);
  melodyLine(song, 27, kLead, 0, 2, kLush2Turn, 100);
  song.note(27, kFx, 64, noteValue("E7"), 110);
}

void climax(Song& song) {
  for (int p = 28; p < 32; ++p) {
    const Progression& bars = (p == 31) ? kLushTurn : kMain;
    harmony(song, p, bars, p == 31, 120);
    drums(song, p, kHeavy, p == 31 ? &kHeavyFill : (p == 29 ? &kGrooveFill : nullptr));
    bassline(song, p, bars, "R..O-.R.-.R.O.F.", 115);
    arpeggio(song, p, bars, "0234 5432", 2, 80, 1);
    accent(song, p, 0);
    accent(song, p, 64);
  }
  song.note(28, kFx, 0, noteValue("E3"), 120);
  song.noteOff(28, kFx, 64);
  melodyLine(song, 28, kLead, 0, 2, kThemeA1High, 105);
  melodyLine(song, 29, kLead, 0, 2, kThemeA2High, 110);
  melodyLine(song, 30, kLead, 0, 2, kThemeA1High, 110);
  melodyLine(song, 31, kLead, 0, 2, kClimaxEnd, 115);
  // The strings leave the chords and sing the theme an octave below the lead.
  melodyLine(song, 28, kStrings, 0, 2, kThemeA1, 110);
  melodyLine(song, 29, kStrings, 0, 2, kThemeA2, 115);
  melodyLine(song, 30, kStrings, 0, 2, kThemeA1, 115);
}

void outro(Song& song) {
  constexpr Progression last = {"Am9", "Am9", "Fmaj7", "Fmaj7"};
  harmony(song, 32, last, true, 110);
  harmony(song, 33, last, true, 90);
  song.note(34, kPad, 0, padNote(chord("Am")), 80);
  song.note(34, kStrings, 0, stringsNote(chord("Am9")), 80);
  accent(song, 32, 0);
  drumLine(song, 32, kKick, 0, "x.......|........|....x...|........|x.......|........|....x...|........", kKickNote);
  drumLine(song, 32, kHats, 0, "c...g...|c...g...|c...g...|c...g...|c...g...|c...g...|c...g...|c...g...", kHatClosed);
  song.note(32, kBass, 0, bassNote(chord("Am")), 90);
  song.noteOff(32, kBass, 64);
  arpeggio(song, 32, last, "02345432", 4, 60);
  arpeggio(song, 33, last, "02345432", 4, 45);
  arpeggio(song, 34, {"Am9", "Am9", "Am9", "Am9"}, "0234", 8, 30);
  melodyLine(song, 32, kLead, 0, 2, "E5 . . . D5 . C5 . D5 . E5 . . . A4 . | . . . . . . . . . . . . . . . . | "
                                    "C5 . . . . . A4 . C5 . E5 . . . . . | . . . . . . . . . . . . - . . .", 70);
  song.noteOff(34, kArp, 112);
  song.noteOff(34, kPad, 112);
  song.noteOff(34, kStrings, 112);
}

}  // namespace

Song composeSong() {
  Song song;
  intro(song);
  title(song);
  greets(song);
  credits(song);
  overlay(song);
  heavy(song);
  lush(song);
  climax(song);
  outro(song);
  return song;
}

}  // namespace gen
