// The three offline invocations: a video of the whole timeline, one frame as
// a picture, and hashes of listed frames (offline_timeline.cpp).
#include "render/render_session.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "driver/loading_console.h"
#include "render/png_writer.h"
#include "base/random.h"
#include "render/render_hashes.h"
#include "render/render_pipeline.h"
#include "render/render_progress.h"
#include "render/render_video.h"
#include "base/ticks.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

// Steps an OfflineTimeline frame by frame for a video or a single picture and turns the outcome
// into an exit status; hash lists go to runHashList(). For a video, each shown frame passes
// through the pipeline's thread into the stream of VideoOutput. The pipeline must be finished
// before the output, because its thread writes to that stream; the declaration order keeps the
// same sequence when the objects are destroyed.
int renderVideo(const RenderRequest& options) {
  VideoOutput output;
  if (!output.open(options)) return 1;
  const uint32_t total = timelineFrameCount();
  RenderProgress progress(stderr, total);
  OfflineTimeline timeline;
  // Converts and writes on a second thread.
  FramePipeline pipeline(output.stream(), options.scale, frameEncodingFor(options.videoFormat));
  bool written = true;
  while (written && !timeline.ended()) {
    timeline.renderNextFrame();
    written = pipeline.submit(timeline.shownFrame());
    progress.update(timeline.framesRendered());
  }
  if (!pipeline.finish() || !written) {
    std::fprintf(stderr, "\nvirl: writing the video failed\n");
    return 1;
  }
  progress.finish(timeline.framesRendered());
  return output.finish() ? 0 : 1;
}

// Reaches the wanted frame by rendering all those before it as well: target 0 takes one step,
// target 10 takes eleven. A time past the end returns 2 without a message.
int renderScreenshot(const RenderRequest& options) {
  const uint32_t target = frameAtSongMs(options.screenshotMs);
  if (target >= timelineFrameCount()) return 2;  // the caller checks against endOfShowMs
  OfflineTimeline timeline;
  while (timeline.framesRendered() <= target) timeline.renderNextFrame();
  if (!writeFramePng(options.path.c_str(), timeline.shownFrame(), options.scale)) {
    std::fprintf(stderr, "virl: cannot write %s\n", options.path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int renderMain(const RenderRequest& options) {
  switch (options.kind) {
    case RenderKind::Video:
      return renderVideo(options);
    case RenderKind::Screenshot:
      return renderScreenshot(options);
    case RenderKind::Hashes:
      return runHashList(options.path.c_str());
  }
  return 2;
}

// An exclusive bound: 100 frames of 33 ms give 3300, while the last frame, number 99, lies at
// 3267.
uint32_t endOfShowMs() { return timelineFrameCount() * kFramePeriodMs; }

}  // namespace virl
