// The soundtrack: pattern data (patterndata.bin) and the music (tirrowave.ogg)
// synthesized from the very same notes.
#pragma once
#include <string>

namespace gen {
// Writes patterndata.bin and tirrowave.ogg into dir; returns false with a
// message naming the file when a check fails.
bool writeMusic(const std::string& dir);
}  // namespace gen
