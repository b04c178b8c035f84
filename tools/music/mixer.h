// Renders the song to stereo audio at 22050 Hz: the notes of each channel
// through its instrument at its mix level, the kick's side-chain ducking,
// the breath that clears the mix around every big hit, the reverb and echo
// sends, the outro fade and the master limiter.
// Output is float, full scale 1.0, kTrackSamples long.
#pragma once
#include <vector>

#include "music/song.h"
#include "music/voices.h"

namespace gen {

struct Stereo {
  std::vector<float> left, right;
};

// The notes of one channel as the synthesizer plays them: each note cell
// becomes an event gated until the channel's next non-empty cell (note or
// note-off) or the end of the song.
std::vector<NoteEvent> channelEvents(const Song& song, int channel);

// One channel alone, at its mix level and panning, without sends, ducking or
// limiting. `out` is resized to kTrackSamples and overwritten.
void renderChannel(const Song& song, int channel, Stereo& out);

// The finished mix, ready to encode.
Stereo renderSong(const Song& song);

}  // namespace gen
