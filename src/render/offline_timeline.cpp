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
  bool valid = readHashList(listPath, lines, badLine);
  uint32_t lastFrame = 0;
  for (const HashListLine& line : lines) {
    if (!line.isEntry) continue;
    valid = valid && frameAtSongMs(line.songMs) < total;
    if (frameAtSongMs(line.songMs) > lastFrame) lastFrame = frameAtSongMs(line.songMs);
  }
  if (!valid) {
    std::printf("error loading %s\n", listPath);
    return 1;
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
