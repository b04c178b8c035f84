// The melodies of the piece in the score's melody notation (notation.h):
// whitespace-separated tokens of two rows each (sixteenths), '|' between
// bars, '.' to hold, '-' for a note-off. Each line is four bars, written over
// the chord progression named in its comment.
#pragma once
#include <string_view>

namespace gen {

// The main theme, eight bars over Am F C G twice, sixteenth tokens.
constexpr std::string_view kThemeA1 =
    "E5 . . . D5 . C5 . D5 . E5 . . . A4 . | C5 . . . . . A4 . C5 . F5 . . . E5 . | "
    "E5 . . . D5 . C5 . G4 . . . C5 . D5 . | D5 . . . . . B4 . G4 . . . . . - .";
constexpr std::string_view kThemeA2 =
    "E5 . . . D5 . C5 . D5 . E5 . . . G5 . | A5 . . . G5 . F5 . E5 . . . C5 . . . | "
    "E5 . . . G5 . . . C6 . . . B5 . G5 . | B5 . . . . . . . A5 . . . G5 . - .";
constexpr std::string_view kThemeA1High =
    "E6 . . . D6 . C6 . D6 . E6 . . . A5 . | C6 . . . . . A5 . C6 . F6 . . . E6 . | "
    "E6 . . . D6 . C6 . G5 . . . C6 . D6 . | D6 . . . . . B5 . G5 . . . . . - .";
constexpr std::string_view kThemeA2High =
    "E6 . . . D6 . C6 . D6 . E6 . . . G6 . | A6 . . . G6 . F6 . E6 . . . C6 . . . | "
    "E6 . . . G6 . . . C7 . . . B6 . G6 . | B6 . . . . . . . A6 . . . G6 . - .";
// Climax ending over Fmaj7 G Esus4 E: up to the top, then down onto the dominant.
constexpr std::string_view kClimaxEnd =
    "A6 . . . C7 . . . F6 . . . E6 . . . | D6 . . . . . B5 . D6 . . . G6 . . . | "
    "A6 . . . . . . . . . . . . . . . | G#6 . . . . . B6 . E6 . . . . . - .";
// The title hook: long anthem notes over Am F C G.
constexpr std::string_view kTitleHook =
    "A5 . . . . . . . E5 . . . . . . . | F5 . . . . . . . C5 . . . . . . . | "
    "E5 . . . . . . . G5 . . . . . . . | D5 . . . B4 . . . G4 . . . - . . .";
// The hook with its last bars for the cadence onto E (Am F G E).
constexpr std::string_view kTitleHookCadence =
    "A5 . . . . . . . E5 . . . . . . . | F5 . . . . . . . C5 . . . . . . . | "
    "D5 . . . . . . . B4 . . . . . . . | G#4 . . . B4 . . . E5 . . . - . . .";
// The second theme (half-time interlude) over F G Em Am | Dm Em F E.
constexpr std::string_view kThemeB1 =
    "A4 . . . . . C5 . . . . . F5 . . . | D5 . . . . . . . B4 . . . G4 . . . | "
    "E5 . . . . . G5 . . . B5 . . . . . | A5 . . . . . . . . . . . - . . .";
constexpr std::string_view kThemeB2 =
    "F5 . . . E5 . D5 . . . . . A4 . . . | G4 . . . . . B4 . E5 . . . . . . . | "
    "C5 . . . . . A4 . F5 . . . . . E5 . | E5 . . . . . . . G#5 . . . . . - .";
// Heavy riff over Am G F E, sixteenth tokens.
constexpr std::string_view kHeavyRiff =
    "A4 . - . A4 . C5 . - . A4 . E5 . D5 . | G4 . - . G4 . B4 . - . G4 . D5 . C5 . | "
    "F4 . - . F4 . A4 . - . F4 . C5 . A4 . | E4 . - . E4 . G#4 . - . B4 . D5 . G#4 .";
constexpr std::string_view kHeavyRiffHigh =
    "A5 . - . A5 . C6 . - . A5 . E6 . D6 . | G5 . - . G5 . B5 . - . G5 . D6 . C6 . | "
    "F5 . - . F5 . A5 . - . F5 . C6 . A5 . | E5 . - . E5 . G#5 . - . B5 . D6 . G#5 .";
// Lush melody over Fmaj7 G Em7 Am (the turn: Fmaj7 G Esus4 E).
constexpr std::string_view kLush1 =
    "E5 . . . . . . . . . . . C5 . . . | D5 . . . . . . . B4 . . . G4 . . . | "
    "B4 . . . . . . . . . . . E5 . . . | C5 . . . . . . . B4 . . . A4 . . .";
constexpr std::string_view kLush2 =
    "A5 . . . . . . . G5 . . . E5 . . . | D5 . . . . . . . G5 . . . B5 . . . | "
    "G5 . . . . . E5 . . . . . D5 . . . | E5 . . . . . . . . . . . - . . .";
constexpr std::string_view kLush2Turn =
    "A5 . . . . . . . G5 . . . E5 . . . | D5 . . . . . . . G5 . . . B5 . . . | "
    "A5 . . . . . . . . . . . . . . . | G#5 . . . . . . . B5 . . . E6 . . .";

}  // namespace gen
