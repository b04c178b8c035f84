// The sound clock over the device's played position.
#include "win/wave_sound_clock.h"

#include <cmath>
#include <cstdio>

#include "driver/music.h"
#include "driver/song_timing.h"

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

WaveClockOutput WaveSoundClock::step(const WaveClockInputs& in) {
  WaveClockOutput out;
  out.songStartTicks = in.songStartTicks;
  if (!in.soundLoaded) {
    out.noteChanged = describe(in.audioDelayMs);
    return out;
  }
  if (in.paused) {
    wasPaused = true;
    out.holding = holding;
    return out;
  }
  if (in.seeks != seeksSeen) {
    seeksSeen = in.seeks;
    sync.restart();
    holding = true;
  } else if (wasPaused) {
    sync.restart();
  }
  wasPaused = false;
  const WaveReading& r = in.reading;
  const uint32_t now = in.nowTicks;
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
  if (holding) {
    const uint32_t holdAt = in.drawnAny ? now - in.shownSongMs : now + kFramePeriodMs;
    if (static_cast<int32_t>(holdAt - earliest) > 0) earliest = holdAt;
  }
  // While the device is not seen playing (after a resume, a stall) song time stands.
  const bool stalled = r.playing && !soundMoving;
  if (stalled && !wasStalled) stallSongMs = now - in.songStartTicks;
  wasStalled = stalled;
  if (stalled && !holding) {
    const uint32_t holdAt = now - stallSongMs;
    if (static_cast<int32_t>(holdAt - earliest) > 0) earliest = holdAt;
  }
  if (sync.settled()) holding = false;
  const int32_t leadMs = static_cast<int32_t>(std::lround(presentLeadMs)) + kSoundAfterPictureMs;
  const uint32_t start = sync.steer(in.songStartTicks, in.audioDelayMs - leadMs, earliest, now);
  out.moveStart = start != in.songStartTicks;
  out.songStartTicks = start;
  out.holding = holding;
  out.noteChanged = describe(in.audioDelayMs);
  return out;
}

void WaveSoundClock::framePresented(int32_t tookMs) {
  if (tookMs < 0 || tookMs > static_cast<int32_t>(kFramePeriodMs)) return;  // a seek or a stall, not a frame's drawing
  presentLeadMs += (tookMs - presentLeadMs) / kLeadSmoothing;
}

bool WaveSoundClock::describe(int32_t delayMs) {
  if (delayMs == notedDelayMs && latencyMs == notedLatencyMs) return false;
  notedDelayMs = delayMs;
  notedLatencyMs = latencyMs;
  std::snprintf(noteText, sizeof noteText, "DELAY %+d LATENCY %u WAVE", delayMs, latencyMs);
  return true;
}

}  // namespace virl
