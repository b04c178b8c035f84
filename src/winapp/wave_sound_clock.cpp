// The sound clock over the device's played position.
#include "winapp/wave_sound_clock.h"

#include <cmath>
#include <cstdio>

#include "base/ticks.h"
#include "driver/demo_main.h"
#include "driver/music.h"
#include "player/player.h"
#include "win/wave_clock.h"

namespace virl {
namespace {

constexpr double kFramesPerMs = kAudioFormat.frequency / 1000.0;
// Consecutive readings that must hear the song move on before the sound counts as playing.
constexpr uint32_t kMovingReadings = 2;
// No step of the device's count for this long while playing: a stall.
constexpr uint32_t kStallMs = 100;
// The presentation lead follows the latest frames' drawing times, each counting for 1/kLeadSmoothing.
constexpr double kLeadSmoothing = 16;
// Where the sound is aimed: this long after its frame is on the screen (as on the desktop).
constexpr int32_t kSoundAfterPictureMs = 6;

}  // namespace

void WaveSoundClock::beforeTurn(Production& production, const PlayerState& state) {
  if (!production.music.loaded()) {
    describe(production, state.audioDelayMs);
    return;
  }
  FrameScheduler& scheduler = *production.scheduler;
  if (scheduler.timing.paused()) {
    wasPaused = true;
    return;
  }
  if (state.seeks != seeksSeen) {
    seeksSeen = state.seeks;
    sync.restart();
    holding = true;
  } else if (wasPaused) {
    sync.restart();
  }
  wasPaused = false;
  const WaveReading r = waveReading();
  const uint32_t now = ticksNow();
  if (r.epoch != previousEpoch) {
    previousEpoch = r.epoch;
    soundMoving = false;
    movingReadings = 0;
    stepsSeen = 0;
  }
  if (r.playing && r.heard && r.steps != stepsSeen) {
    // A new step of the device's count. The sound moves when the heard frame
    // advanced by at least half the time since the previous step.
    const bool wasMoving = soundMoving;
    if (stepsSeen > 0) {
      const double apart = r.heardAtTicks - previousAtTicks;
      const bool moved = apart > 0 && (r.heardFrame - previousHeard) / kFramesPerMs >= apart / 2;
      movingReadings = moved ? movingReadings + 1 : 0;
      soundMoving = movingReadings >= kMovingReadings;
    }
    stepsSeen = r.steps;
    previousAtTicks = r.heardAtTicks;
    previousHeard = r.heardFrame;
    latencyMs = static_cast<uint32_t>((r.handedFrame - r.heardFrame) / kFramesPerMs + r.unheardMs);
    if (soundMoving) {
      if (!wasMoving) sync.restart();  // the first moving reading is taken at once
      sync.observe(r.heardAtTicks + r.unheardMs - r.heardFrame / kFramesPerMs);
    }
  }
  // No step for this long while playing: the device has stalled.
  if (soundMoving && now - static_cast<uint32_t>(previousAtTicks) > kStallMs) {
    soundMoving = false;
    movingReadings = 0;
  }
  // Song time stays within what has been handed to the device, and while
  // holding at the shown frame (after a seek, until a reading; at the start,
  // a frame below 0 so the loading bar stays up until the sound plays).
  uint32_t earliest = now - static_cast<uint32_t>(r.handedFrame / kFramesPerMs);
  const bool drawnAny = scheduler.sceneMask != 1;  // 1: the start value, before the first frame
  if (holding) {
    const uint32_t holdAt = drawnAny ? now - scheduler.songMs : now + kFramePeriodMs;
    if (static_cast<int32_t>(holdAt - earliest) > 0) earliest = holdAt;
  }
  // While the device is not seen playing (after a resume, a stall) song time stands.
  const bool stalled = r.playing && !soundMoving;
  if (stalled && !wasStalled) stallSongMs = now - scheduler.timing.songStartTicks();
  wasStalled = stalled;
  if (stalled && !holding) {
    const uint32_t holdAt = now - stallSongMs;
    if (static_cast<int32_t>(holdAt - earliest) > 0) earliest = holdAt;
  }
  if (sync.settled()) holding = false;
  const int32_t leadMs = static_cast<int32_t>(std::lround(presentLeadMs)) + kSoundAfterPictureMs;
  const uint32_t start = sync.steer(scheduler.timing.songStartTicks(), state.audioDelayMs - leadMs, earliest, now);
  if (start != scheduler.timing.songStartTicks()) moveSongStart(production, start);
  describe(production, state.audioDelayMs);
}

void WaveSoundClock::framePresented(const Production& production, uint32_t nowTicks) {
  const FrameScheduler& scheduler = *production.scheduler;
  const int32_t took = static_cast<int32_t>(nowTicks - (scheduler.timing.songStartTicks() + scheduler.songMs));
  if (took < 0 || took > static_cast<int32_t>(kFramePeriodMs)) return;  // a seek or a stall, not a frame's drawing
  presentLeadMs += (took - presentLeadMs) / kLeadSmoothing;
}

void WaveSoundClock::describe(Production& production, int32_t delayMs) {
  if (delayMs == notedDelayMs && latencyMs == notedLatencyMs) return;
  notedDelayMs = delayMs;
  notedLatencyMs = latencyMs;
  std::snprintf(production.scheduler->overlayNote, sizeof production.scheduler->overlayNote,
                "DELAY %+d LATENCY %u WAVE", delayMs, latencyMs);
}

}  // namespace virl
