// The soundtrack's recipe: compose, check the reserved notes, write the
// pattern data, render the same notes, check and encode the mix, write the music.
#include "music/music.h"

#include <cmath>

#include "common/data_names.h"
#include "common/file_out.h"
#include "music/limiter.h"
#include "music/mixer.h"
#include "music/pattern_file.h"
#include "music/score_rules.h"
#include "music/song.h"
#include "music/vorbis_writer.h"
#include "driver/music.h"
#include "sync/pattern_layout.h"

namespace gen {
namespace {

// True when every sample is a number within the limiter's ceiling.
bool mixIsClean(const Stereo& mix) {
  const float ceiling = LimiterSettings{}.ceiling;
  for (size_t i = 0; i < mix.left.size(); ++i) {
    if (!(std::fabs(mix.left[i]) <= ceiling) || !(std::fabs(mix.right[i]) <= ceiling)) return false;
  }
  return true;
}

}  // namespace

bool writeMusic(const std::string& dir) {
  const std::string patternPath = dir + "/" + dataFileName(virl::kPatternDataPath);
  const std::string musicPath = dir + "/" + dataFileName(virl::kMusicPath);
  const Song song = composeSong();
  const std::string problem = scoreProblem(song);
  if (!problem.empty()) return fail(patternPath, problem);
  if (!writeFileBytes(patternPath, patternFileBytes(song))) return false;

  const Stereo mix = renderSong(song);
  if (!mixIsClean(mix)) return fail(musicPath, "the mix has a sample that is not a number or exceeds the ceiling");
  const std::vector<uint8_t> ogg = encodeVorbis(mix.left, mix.right);
  if (ogg.empty()) return fail(musicPath, "the Vorbis encoder refused its settings");
  return writeFileBytes(musicPath, ogg);
}

}  // namespace gen
