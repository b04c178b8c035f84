// Offline render speed: the whole timeline rendered and converted to Y4M (the
// stream goes to /dev/null, so the disk is not measured), with frames per
// second for the whole run and for each stretch of the timeline, and the
// real-time factor (song time covered per second of rendering). Also the
// YUV conversion alone at scales 1, 2 and 4.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "driver/render_session.h"
#include "driver/y4m_writer.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

// The timeline in stretches of four patterns; the noise finale and the last
// frame are the ninth.
constexpr int kStretches = 9;
constexpr const char* kStretchNames[kStretches] = {
    "fps_1_feedback_logo", "fps_2_title", "fps_3_greets", "fps_4_credits", "fps_5_logo_overlay",
    "fps_6_feedback_spider", "fps_7_flower", "fps_8_flare", "fps_9_noise"};

int stretchOf(int32_t position) { return position / 4 < kStretches ? position / 4 : kStretches - 1; }

void BM_RenderTimelineToY4m(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double renderSeconds[kStretches] = {};
  double convertSeconds = 0;
  int64_t framesIn[kStretches] = {};
  int64_t frames = 0;
  double songSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    auto timeline = std::make_unique<OfflineTimeline>();
    Y4mWriter writer(sink, 1);
    writer.writeHeader();
    state.ResumeTiming();
    while (!timeline->ended()) {
      const Clock::time_point start = Clock::now();
      timeline->renderNextFrame();
      const Clock::time_point rendered = Clock::now();
      writer.writeFrame(timeline->shownFrame());
      const int stretch = stretchOf(SongClock::instance()->position());
      renderSeconds[stretch] += std::chrono::duration<double>(rendered - start).count();
      convertSeconds += std::chrono::duration<double>(Clock::now() - rendered).count();
      ++framesIn[stretch];
    }
    frames += timeline->framesRendered();
    songSeconds += timeline->songMs() / 1000.0;
    state.PauseTiming();
    timeline.reset();
    std::fclose(sink);
    state.ResumeTiming();
  }
  double totalSeconds = convertSeconds;
  for (int i = 0; i < kStretches; ++i) {
    totalSeconds += renderSeconds[i];
    if (framesIn[i] > 0) state.counters[kStretchNames[i]] = framesIn[i] / renderSeconds[i];
  }
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
  state.counters["fps"] = frames / totalSeconds;
  state.counters["realtime_factor"] = songSeconds / totalSeconds;
  state.counters["convert_us_per_frame"] = convertSeconds * 1e6 / frames;
}
BENCHMARK(BM_RenderTimelineToY4m)->Unit(benchmark::kMillisecond)->Iterations(2);

// The YUV 4:2:0 conversion of one frame of varied colours at a given scale.
void BM_Y4mConvert(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  std::vector<Rgb565> frame(kScreenPixels);
  uint32_t seed = 12345;
  for (Rgb565& p : frame) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<Rgb565>(seed >> 16);
  }
  std::FILE* sink = std::fopen("/dev/null", "wb");
  Y4mWriter writer(sink, scale);
  const FrameView view{reinterpret_cast<const uint8_t*>(frame.data()), kScreenWidth * 2};
  for (auto _ : state) benchmark::DoNotOptimize(writer.writeFrame(view));
  std::fclose(sink);
}
BENCHMARK(BM_Y4mConvert)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace virl
