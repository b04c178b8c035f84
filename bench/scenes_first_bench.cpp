// Per-frame cost (update + render) of the first-half scenes at typical frames
// of their stretch of the song, on the generated data.
#include <benchmark/benchmark.h>

#include <memory>

#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/feedback_scene.h"
#include "scenes/greets_scene.h"
#include "scenes/spider_scene.h"
#include "scenes/title_scene.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr uint32_t kFrameMs = 33;
constexpr uint32_t kPatternMs = 5325;  // one song position, rounded up

// Tables once, the screen, and the clock parked mid-pattern at the position
// (an empty note window, so no accent fires during the measurement).
void prepare(int32_t position) {
  static bool tablesBuilt = false;
  if (!tablesBuilt) buildTables(nullptr);
  tablesBuilt = true;
  Screen::instance()->fullUpdate = false;
  SongClock* clock = SongClock::instance();
  clock->advance(position * kPatternMs + 2000);
  clock->advance(position * kPatternMs + 2000);
}

void BM_FeedbackScene(benchmark::State& state) {
  prepare(1);
  FeedbackScene scene;
  uint32_t songMs = kPatternMs + 2000;
  for (auto _ : state) {  // runs through dot and plain frames alike
    scene.update(songMs);
    scene.render();
    songMs += kFrameMs;
  }
}
BENCHMARK(BM_FeedbackScene);

void BM_SpiderSceneLogo(benchmark::State& state) {
  prepare(1);
  SpiderScene scene;
  scene.logoJitter = true;
  for (auto _ : state) {
    scene.update(0);
    scene.render();
  }
}
BENCHMARK(BM_SpiderSceneLogo);

void BM_SpiderSceneMesh(benchmark::State& state) {
  prepare(21);
  SpiderScene scene;
  for (auto _ : state) {
    scene.update(0);
    scene.render();
  }
}
BENCHMARK(BM_SpiderSceneMesh);

void BM_TitleScene(benchmark::State& state) {
  prepare(5);
  TitleScene scene;
  uint32_t songMs = 5 * kPatternMs + 2000;
  for (auto _ : state) {
    scene.update(songMs);
    scene.render();
    songMs += kFrameMs;
  }
}
BENCHMARK(BM_TitleScene);

void BM_GreetsScene(benchmark::State& state) {
  prepare(9);
  GreetsScene scene;
  uint32_t songMs = 9 * kPatternMs + 2000;
  for (int i = 0; i < 60; ++i) scene.update(songMs + i * kFrameMs);  // the wall has fallen into place
  songMs += 60 * kFrameMs;
  for (auto _ : state) {
    scene.update(songMs);
    scene.render();
    songMs += kFrameMs;
  }
}
BENCHMARK(BM_GreetsScene);

}  // namespace
}  // namespace virl
