// The offline timeline on its virtual clock, and the hash run over it.
#include "render/offline_timeline.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver/loading_console.h"
#include "base/random.h"
#include "base/ticks.h"
#include "render/render_hashes.h"
#include "sync/song_clock.h"

namespace virl {

OfflineTimeline::OfflineTimeline() {
  // A hidden Screen even where a display exists; its own buffer makes what
  // it shows exactly what a window would show.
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

namespace {

// One frame of the hash run: renders it and hashes it into every entry listed
// at it (byFrame[next...], in frame order); returns the first entry of a later
// frame. The run's loop calls this per frame, so the frame's work lies in a
// function entered per frame: a WebAssembly engine optimises functions by
// their calls (V8 never replaces a function while it runs, so a loop in a
// function entered once would stay in its first, unoptimised code).
size_t renderAndHash(OfflineTimeline& timeline, const std::vector<HashListLine*>& byFrame, size_t next) {
  timeline.renderNextFrame();
  const uint32_t frame = timeline.framesRendered() - 1;
  uint64_t hash = 0;
  bool hashed = false;
  for (; next < byFrame.size() && frameAtSongMs(byFrame[next]->songMs) == frame; ++next) {
    if (!hashed) hash = frameHash(timeline.shownFrame());
    hashed = true;
    byFrame[next]->hash = hash;
  }
  return next;
}

}  // namespace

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
  // The entries in frame order (a list may name its moments in any order), so
  // that each frame finds its own by a cursor instead of a pass over the list.
  std::vector<HashListLine*> byFrame;
  for (HashListLine& line : lines)
    if (line.isEntry) byFrame.push_back(&line);
  std::stable_sort(byFrame.begin(), byFrame.end(), [](const HashListLine* a, const HashListLine* b) {
    return frameAtSongMs(a->songMs) < frameAtSongMs(b->songMs);
  });
  OfflineTimeline timeline;
  size_t next = 0;
  while (timeline.framesRendered() <= lastFrame) next = renderAndHash(timeline, byFrame, next);
  writeHashList(stdout, lines);
  return 0;
}

}  // namespace virl
