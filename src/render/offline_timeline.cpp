// The offline timeline on its virtual clock, and the hash run over it.
#include "render/offline_timeline.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/loading_console.h"
#include "base/random.h"
#include "base/ticks.h"
#include "render/render_hashes.h"
#include "sync/song_clock.h"

namespace virl {

OfflineTimeline::OfflineTimeline() {
  // A hidden surface even where a display exists; the Screen's own buffer
  // makes its surface hold exactly what a window would show.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  LoadingConsole::destroyInstance();
  Screen::destroyInstance();
  SongClock::destroyInstance();
  Screen::configure(ScreenMode{.ownBuffer = true, .hidden = true});
  demoSrand(1);  // the sequence every run of the program starts with
  useVirtualTicks(kOfflineStartTicks);
  startUp(production, Sound::Silent);
}

OfflineTimeline::~OfflineTimeline() {
  shutDown(production);
  Screen::configure(ScreenMode{});
  useRealTicks();
}

void OfflineTimeline::renderNextFrame() {
  setVirtualTicks(kOfflineStartTicks + frames * kFramePeriodMs);
  production.scheduler->runFrame();  // always due: the grid stands one tick behind the clock
  ++frames;
}

int runHashList(const char* listPath) {
  std::vector<HashListLine> lines;
  int badLine = 0;
  const uint32_t total = timelineFrameCount();
  // The list's own faults go to standard error: standard output carries the
  // results, and a redirected run must not take an error for a result.
  if (!readHashList(listPath, lines, badLine)) {
    if (badLine == 0) std::fprintf(stderr, "virl: cannot read the hash list %s\n", listPath);
    else std::fprintf(stderr, "virl: %s:%d: not a line \"MS HASH LABEL\", a comment or blank\n", listPath, badLine);
    return 1;
  }
  uint32_t lastFrame = 0;
  for (const HashListLine& line : lines) {
    if (!line.isEntry) continue;
    if (frameAtSongMs(line.songMs) >= total) {
      std::fprintf(stderr, "virl: %s: song time %u ms is not before the end of the show (%u ms)\n", listPath,
                   line.songMs, total * kFramePeriodMs);
      return 1;
    }
    if (frameAtSongMs(line.songMs) > lastFrame) lastFrame = frameAtSongMs(line.songMs);
  }
  OfflineTimeline timeline;
  while (timeline.framesRendered() <= lastFrame) {
    timeline.renderNextFrame();
    const uint32_t frame = timeline.framesRendered() - 1;
    for (HashListLine& line : lines)
      if (line.isEntry && frameAtSongMs(line.songMs) == frame) line.hash = frameHash(timeline.shownFrame());
  }
  writeHashList(stdout, lines);
  return 0;
}

}  // namespace virl
