// Offline render speed: the whole timeline rendered and converted to Y4M as
// `virl --render` does it (the stream goes to /dev/null, so the disk is not
// measured): frames per second and the real-time factor (song time covered
// per second) of the whole run, and frames per second of the rendering alone
// in each stretch of the timeline, counted in the rendering thread's CPU time. Also the YUV conversion alone at scales
// 1, 2 and 4, which runs beside the rendering on a second thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "render/render_pipeline.h"
#include "render/render_session.h"
#include "render/y4m_writer.h"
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

// CPU time of the calling thread in seconds: the same as the elapsed time on
// an idle machine, and unaffected by other processes on a busy one.
double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec * 1e-9;
}

void BM_RenderTimelineToY4m(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double renderSeconds[kStretches] = {};
  double totalSeconds = 0;
  int64_t framesIn[kStretches] = {};
  int64_t frames = 0;
  double songSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::FILE* sink = std::fopen("/dev/null", "wb");
    auto timeline = std::make_unique<OfflineTimeline>();
    state.ResumeTiming();
    // As `virl --render`: the frames are converted and written on a second thread.
    const Clock::time_point begin = Clock::now();
    FramePipeline pipeline(sink, 1);
    while (!timeline->ended()) {
      const double start = threadCpuSeconds();
      timeline->renderNextFrame();
      const int stretch = stretchOf(SongClock::instance()->position());
      renderSeconds[stretch] += threadCpuSeconds() - start;
      ++framesIn[stretch];
      pipeline.submit(timeline->shownFrame());
    }
    pipeline.finish();
    totalSeconds += std::chrono::duration<double>(Clock::now() - begin).count();
    frames += timeline->framesRendered();
    songSeconds += timeline->songMs() / 1000.0;
    state.PauseTiming();
    timeline.reset();
    std::fclose(sink);
    state.ResumeTiming();
  }
  double renderTotal = 0;
  for (int i = 0; i < kStretches; ++i) {
    renderTotal += renderSeconds[i];
    if (framesIn[i] > 0) state.counters[kStretchNames[i]] = framesIn[i] / renderSeconds[i];
  }
  state.counters["render_cpu_s"] = renderTotal / state.iterations();
  state.counters["frames"] = static_cast<double>(frames) / state.iterations();
  state.counters["fps"] = frames / totalSeconds;
  state.counters["realtime_factor"] = songSeconds / totalSeconds;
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
