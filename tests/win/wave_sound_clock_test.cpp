// The Windows sound clock's step against a simulated device whose played
// count moves in 10 ms steps (as under Wine, 441 frames at 44100 Hz: 220.5
// track frames) and whose sound is heard some time after the count says:
// song time comes to lead the heard sound by the aim (6 ms), never goes
// back, stands while the device stalls, waits at a seek's frame for the new
// place's sound, and moves with the manual delay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "driver/song_timing.h"
#include "win/wave_sound_clock.h"

namespace virl {
namespace {

constexpr double kFramesPerMs = 22.05;
constexpr double kStepMs = 10;

// A device playing from track frame `fromFrame`, its count's first step at
// `countStartTick`, each frame heard unheardMs after the count reached it.
struct SimulatedDevice {
  uint32_t epoch = 1;
  uint32_t fromFrame = 0;
  double countStartTick = 0;
  double unheardMs = 0;
  double stallFrom = 1e18, stallTo = 1e18;  // the count stands in between (and the sound with it)

  // Time the count has run at tick t, the stall taken out.
  double runMs(double t) const {
    if (t <= stallFrom) return t - countStartTick;
    if (t <= stallTo) return stallFrom - countStartTick;
    return t - countStartTick - (stallTo - stallFrom);
  }
  WaveReading read(uint32_t now) const {
    WaveReading r;
    r.epoch = epoch;
    r.playing = true;
    r.unheardMs = unheardMs;
    r.handedFrame = fromFrame + static_cast<uint32_t>((runMs(now) + 200) * kFramesPerMs);
    if (now < countStartTick) return r;
    const double run = runMs(now);
    const auto k = static_cast<uint32_t>(run / kStepMs);
    r.heard = true;
    r.steps = k + 1;
    r.heardFrame = fromFrame + static_cast<uint32_t>(k * kStepMs * kFramesPerMs);
    // The moment of the step: k steps of run, put back on the clock.
    const double stepRun = k * kStepMs;
    double at = countStartTick + stepRun;
    if (at > stallFrom) at += stallTo - stallFrom;
    r.heardAtTicks = at;
    return r;
  }
  // The tick at which song time `songMs` is heard (outside a stall).
  double heardTick(double songMs) const {
    double t = countStartTick + unheardMs + (songMs - fromFrame / kFramesPerMs);
    if (t > stallFrom + unheardMs) t += stallTo - stallFrom;
    return t;
  }
};

// How far song time is ahead of songMs at the moment songMs is heard (ms).
// Ticks wrap like the tick count: a song's start may lie before tick 0.
double leadWhenHeard(const SimulatedDevice& device, const SongTiming& timing, double songMs) {
  const double heard = device.heardTick(songMs);
  const auto whole = static_cast<uint32_t>(static_cast<int64_t>(std::floor(heard)));
  const int64_t songAt = static_cast<int32_t>(whole - timing.songStartTicks());
  return static_cast<double>(songAt) + (heard - std::floor(heard)) - songMs;
}

struct ClockRun {
  WaveSoundClock clock;
  SongTiming timing;
  uint32_t seeks = 0;
  int32_t delayMs = 0;
  uint32_t shownSongMs = 0;
  bool drawnAny = false;
  bool holding = true;

  // One turn at `now`: the clock's step, then a frame when one is due.
  void turn(uint32_t now, const SimulatedDevice& device) {
    WaveClockInputs in;
    in.nowTicks = now;
    in.reading = device.read(now);
    in.seeks = seeks;
    in.audioDelayMs = delayMs;
    in.songStartTicks = timing.songStartTicks();
    in.shownSongMs = shownSongMs;
    in.drawnAny = drawnAny;
    const WaveClockOutput out = clock.step(in);
    if (out.moveStart) timing.moveSongStart(out.songStartTicks, now);
    holding = out.holding;
    if (timing.takeDueFrame(now)) {
      shownSongMs = timing.songMsAt(now);
      drawnAny = true;
    }
  }
};

TEST(WaveSoundClock, SongTimeLeadsTheHeardSoundByTheAimAndNeverGoesBack) {
  const struct {
    const char* what;
    double countStartTick, unheardMs;
    int32_t delayMs;
  } cases[] = {
      {"the count is what is heard (Windows)", 1050, 0, 0},
      {"heard 100 ms after the count (Wine)", 1050, 100, 0},
      {"a late start", 1400, 0, 0},
      {"a manual delay of +50", 1050, 0, 50},
      {"a manual delay of -40", 1050, 0, -40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedDevice device;
    device.countStartTick = c.countStartTick;
    device.unheardMs = c.unheardMs;
    ClockRun run;
    run.delayMs = c.delayMs;
    run.timing.startSongAt(1000);
    run.timing.dueAtFrame(0);
    uint32_t lastSongMs = 0;
    for (uint32_t now = 1000; now < 5000; now += 3) {
      run.turn(now, device);
      if (run.drawnAny) {
        EXPECT_GE(run.shownSongMs, lastSongMs) << now;
        lastSongMs = run.shownSongMs;
      }
    }
    // Once settled, song time at the moment a song time is heard leads it by the aim less the delay.
    EXPECT_NEAR(leadWhenHeard(device, run.timing, 3000), 6 - c.delayMs, 2.5);
    EXPECT_FALSE(run.holding);
  }
}

TEST(WaveSoundClock, HoldsBeforeTheSoundMovesAndStandsThroughAStall) {
  SimulatedDevice device;
  device.countStartTick = 1300;  // the count's first step 300 ms after play
  device.stallFrom = 3000;
  device.stallTo = 3400;
  ClockRun run;
  run.timing.startSongAt(1000);
  run.timing.dueAtFrame(0);
  for (uint32_t now = 1000; now < 1300; now += 3) {
    run.turn(now, device);
    EXPECT_TRUE(run.holding) << now;
    EXPECT_FALSE(run.drawnAny) << now;  // the first frame waits for the sound
  }
  uint32_t atStall = 0;
  bool checked = false;
  for (uint32_t now = 1300; now < 4500; now += 3) {
    run.turn(now, device);
    if (atStall == 0 && now >= 3000) atStall = run.timing.songMsAt(now);
    if (!checked && now >= 3390) {
      // The count stood for 390 ms: song time went on by the stall's detection at most.
      EXPECT_LE(run.timing.songMsAt(now) - atStall, 100u + 33u);
      checked = true;
    }
  }
  EXPECT_TRUE(checked);
  EXPECT_NEAR(leadWhenHeard(device, run.timing, 2500), 6, 2.5);
}

TEST(WaveSoundClock, ASeekWaitsAtItsFrameForTheNewPlacesSound) {
  SimulatedDevice device;
  device.countStartTick = 1050;
  ClockRun run;
  run.timing.startSongAt(1000);
  run.timing.dueAtFrame(0);
  uint32_t now = 1000;
  for (; now < 3000; now += 3) run.turn(now, device);
  // A seek to frame 1000 (33 s): the player moves song time there, the device
  // restarts at the new place and is heard 120 ms later.
  const uint32_t frame = 1000;
  ++run.seeks;
  run.timing.seekTo(frame * kFramePeriodMs, now, frame + 1);
  run.shownSongMs = frame * kFramePeriodMs;
  device.epoch = 2;
  device.fromFrame = static_cast<uint32_t>(frame * kFramePeriodMs * kFramesPerMs);
  device.countStartTick = now + 120;
  const uint32_t seekAt = now;
  for (; now < seekAt + 120; now += 3) {
    run.turn(now, device);
    EXPECT_TRUE(run.holding) << now;
    EXPECT_LE(run.timing.songMsAt(now), frame * kFramePeriodMs + kFramePeriodMs) << now;  // waits at the frame
  }
  for (; now < seekAt + 2000; now += 3) run.turn(now, device);
  EXPECT_FALSE(run.holding);
  const double songMs = frame * kFramePeriodMs + 1000.0;
  EXPECT_NEAR(leadWhenHeard(device, run.timing, songMs), 6, 2.5);
}

TEST(WaveSoundClock, NothingMovesWhilePaused) {
  WaveSoundClock clock;
  WaveClockInputs in;
  in.paused = true;
  in.songStartTicks = 1234;
  in.reading.playing = true;
  in.reading.heard = true;
  in.reading.steps = 5;
  const WaveClockOutput out = clock.step(in);
  EXPECT_FALSE(out.moveStart);
  EXPECT_EQ(out.songStartTicks, 1234u);
}

}  // namespace
}  // namespace virl
