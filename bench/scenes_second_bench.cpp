// Per-frame cost (update + render) of the second-half scenes at typical frames
// of their stretch of the song, on the generated data: the credits with all
// 500 flares alive over a full-screen picture, the sunbursts under the overlay,
// the flower with the particles of its first bursts in the air, and the
// scrolling picture under its 40 flares.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "driver/tables.h"
#include "gfx/screen.h"
#include "scenes/credits_scene.h"
#include "scenes/flare_scene.h"
#include "scenes/flower_scene.h"
#include "scenes/logo_overlay_scene.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr uint32_t kFrameMs = 33;
constexpr uint32_t kPatternMs = 5325;  // one song position, rounded up

// Tables once, the screen, and the clock parked at the given song time with an
// empty note window, so no accent fires during the measurement.
void prepare(uint32_t songMs) {
  static bool tablesBuilt = false;
  if (!tablesBuilt) buildTables(nullptr);
  tablesBuilt = true;
  Screen::instance()->fullUpdate = false;
  SongClock* clock = SongClock::instance();
  clock->advance(songMs);
  clock->advance(songMs);
}

void BM_CreditsScene(benchmark::State& state) {
  uint32_t songMs = 12 * kPatternMs + 2000;
  prepare(songMs);
  CreditsScene scene;
  for (int i = 0; i < 500; ++i) scene.update(songMs += kFrameMs);  // every flare has joined
  // The second credit at its natural size: 2048 ms after it started, before its boost.
  scene.currentCredit = 1;
  CreditRecord& credit = scene.credits[1];
  credit.progress = 0;
  credit.boostTime = 0;
  credit.boostStartMs = -1;
  credit.startMs = static_cast<int32_t>(songMs - 2048);
  for (auto _ : state) {  // the same song time keeps the picture at progress 65536
    scene.update(songMs);
    scene.render();
  }
  state.counters["flares"] = static_cast<double>(std::count_if(
      std::begin(scene.particles), std::end(scene.particles), [](const FlareParticle& p) { return p.active; }));
}
BENCHMARK(BM_CreditsScene);

void BM_LogoOverlayScene(benchmark::State& state) {
  uint32_t songMs = 17 * kPatternMs + 2000;
  prepare(songMs);
  LogoOverlayScene scene;
  for (auto _ : state) {
    scene.update(songMs);
    scene.render();
    songMs += kFrameMs;
  }
}
BENCHMARK(BM_LogoOverlayScene);

void BM_FlowerScene(benchmark::State& state) {
  // The song from position 24 frame by frame: the bursts on the accents of rows 0 and 64
  // of positions 24 and 25 put 80 particles in the air.
  uint32_t songMs = 24 * kPatternMs;
  prepare(songMs);
  FlowerScene scene;
  SongClock* clock = SongClock::instance();
  while (clock->position() < 25 || clock->row() < 70) {
    songMs += kFrameMs;
    clock->advance(songMs);
    scene.update(songMs);
  }
  clock->advance(songMs);  // empty note window from here on
  // The particles fall without limit; every frame starts from the same moment of their flight.
  const std::vector<Vertex> vertices = scene.particles->vertices;
  const std::vector<Vector3> velocities = scene.particles->velocities;
  for (auto _ : state) {
    scene.particles->vertices = vertices;
    scene.particles->velocities = velocities;
    scene.update(songMs);
    scene.render();
  }
  state.counters["particles"] = static_cast<double>(
      std::count(scene.particles->alive.begin(), scene.particles->alive.end(), 1));
}
BENCHMARK(BM_FlowerScene);

void BM_FlareScene(benchmark::State& state) {
  const uint32_t songMs = 29 * kPatternMs + 2000;
  prepare(songMs);
  FlareScene scene;
  for (auto _ : state) {
    scene.update(songMs);
    scene.render();
  }
}
BENCHMARK(BM_FlareScene);

}  // namespace
}  // namespace virl
