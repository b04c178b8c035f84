// Seek times in the timeline, in wall-clock time as the player feels them:
// - one pattern forward from every position, with the saved points
//   prepared as play leaves them (the player prepares them in the spare time
//   between frames): the slowest and the mean, and the slowest at the far
//   end (into the last pattern before the end);
// - the far end with nothing prepared: every frame drawn from the start,
//   the cost that the preparation avoids;
// - one spare-time slice of preparation (12 frames and the two state swaps).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "render/render_session.h"
#include "seek/timeline_seek.h"

namespace virl {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void BM_SeekOnePatternForward(benchmark::State& state) {
  double slowest = 0, total = 0, farEnd = 0;
  int seeks = 0;
  for (auto _ : state) {
    OfflineTimeline timeline;
    TimelineSeek seek(timeline.running());
    const uint32_t last = seek.lastFrame();
    // Every pattern position: start just before its end, where a jump forward
    // lands furthest from the next saved point.
    for (uint32_t songMs = kPatternMs - 40; songMs + kPatternMs <= last * kFramePeriodMs;
         songMs += kPatternMs) {
      seek.goToFrame(seek.frameAt(songMs));  // play has reached here: prepared up to it
      const Clock::time_point begin = Clock::now();
      seek.goToFrame(seek.frameAt(songMs + kPatternMs));
      seek.presentShown(false);
      const double ms = msSince(begin);
      slowest = std::max(slowest, ms);
      farEnd = ms;
      total += ms;
      ++seeks;
    }
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["mean_ms"] = total / seeks;
  state.counters["far_end_ms"] = farEnd;
}
BENCHMARK(BM_SeekOnePatternForward)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SeekFarEndUnprepared(benchmark::State& state) {
  double ms = 0;
  for (auto _ : state) {
    OfflineTimeline timeline;
    TimelineSeek seek(timeline.running());
    const Clock::time_point begin = Clock::now();
    seek.goToFrame(seek.lastFrame());
    seek.presentShown(false);
    ms = msSince(begin);
  }
  state.counters["seek_ms"] = ms;
}
BENCHMARK(BM_SeekFarEndUnprepared)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrepareSlice(benchmark::State& state) {
  OfflineTimeline timeline;
  TimelineSeek seek(timeline.running());
  uint32_t frames = 0;
  for (auto _ : state) {
    if (seek.preparedFrames() + 20 >= seek.lastFrame()) break;
    frames += seek.prepareAhead(0, seek.lastFrame(), 12);
  }
  state.counters["frames_per_slice"] = static_cast<double>(frames) / state.iterations();
}
BENCHMARK(BM_PrepareSlice)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace virl
