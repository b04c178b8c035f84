// The soundtrack's recipe: compose, write the pattern data, render the same
// notes, encode, write the music.
#include "music/music.h"

#include <cstdio>

#include "music/mixer.h"
#include "music/pattern_file.h"
#include "music/song.h"
#include "music/vorbis_writer.h"

namespace gen {

bool writeMusic(const std::string& dir) {
  const Song song = composeSong();
  if (!writeFile(dir + "/patterndata.bin", patternFileBytes(song))) return false;
  const Stereo mix = renderSong(song);
  const std::vector<uint8_t> ogg = encodeVorbis(mix.left, mix.right);
  if (ogg.empty()) {
    std::fprintf(stderr, "virlgen: cannot encode %s/tirrowave.ogg\n", dir.c_str());
    return false;
  }
  return writeFile(dir + "/tirrowave.ogg", ogg);
}

}  // namespace gen
