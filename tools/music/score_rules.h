// The rules the program's pictures rely on, checked on the composed song
// before anything is written:
//   - pitched notes are C-2 (24) or higher, far from the reserved values;
//   - note 1 (the big hit) and note 11 (glitch) only on the accent channel;
//   - in patterns 0-3, three to six glitches of one to four beats, each
//     ended by a note-off on its channel within those patterns, and no other
//     note-off on any channel (any note-off ends the logo's jitter);
//   - in patterns 4-7, 20-23 and 24-27 the big hit opens bars, one to four
//     bars apart.
#pragma once
#include <string>

#include "music/song.h"

namespace gen {

// Empty when the song keeps every rule, otherwise what is wrong.
std::string scoreProblem(const Song& song);

}  // namespace gen
