// The sound clock over SDL_mixer's count and the server's latency.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "player/player.h"
#include "app/sound_clock.h"
#include "base/ticks.h"
#include "driver/demo_main.h"
#include "driver/music.h"
#include "driver/music_clock.h"

namespace virl {
namespace {

constexpr double kFramesPerMs = kAudioFormat.frequency / 1000.0;
// SDL holds about one mixing buffer between the mixer and the device (the
// server, for PulseAudio): a buffer's first frame reaches the device about
// one buffer after it was mixed. Measured with the server's readings: the
// frames handed out less the server's latency alone put song time 25-40 ms
// ahead of the sound; less one buffer too, within a few ms.
constexpr uint32_t kDeviceFrames = static_cast<uint32_t>(kAudioFormat.chunkSamples);
constexpr double kDeviceMs = kDeviceFrames / kFramesPerMs;
// No buffer mixed for this long while playing: the device has stalled.
constexpr uint32_t kStallMs = 5 * kDeviceFrames * 1000 / kAudioFormat.frequency / 2;
// Consecutive pairs of the server's readings that must hear the song move on
// before the sound counts as playing (one pair can straddle the first writes).
constexpr uint32_t kMovingReadings = 2;
// How long the server is asked often at the start and after a seek or resume,
// while the picture waits for the sound to be seen playing.
constexpr uint32_t kAskOftenAtStartMs = 2000;
constexpr uint32_t kAskOftenAfterMoveMs = 500;
// How long the start waits for the server's first reading.
constexpr uint32_t kPulseWaitMs = 1000;
// Buffers mixed since the device opened before the first frame is drawn.
constexpr uint32_t kFirstMixes = 4;
// A tick count read at t lies in [t - 1, t) ms: its middle.
constexpr double kTickMiddleMs = 0.5;
// The presentation lead follows the latest frames' drawing times, each
// counting for 1/kLeadSmoothing.
constexpr double kLeadSmoothing = 16;
// Where the sound is aimed: this long after its frame is on the screen. Sound
// comes after the picture in the world (light is faster), and a little late
// sound goes unnoticed far longer than early sound does, so the aim sits
// inside that margin rather than on its edge.
constexpr int32_t kSoundAfterPictureMs = 6;

}  // namespace

void SoundClock::begin() {
  // SDL's dummy and disk drivers play nothing and pace themselves with
  // sleeps that run slow on a busy machine: there is no sound to follow, and
  // song time stays on the clock.
  char driver[32] = {};
  if (SDL_AudioDriverName(driver, sizeof driver) &&
      (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0))
    return;
  active = true;
  pulseOn = pulse.start();
  pulse.askOftenFor(kAskOftenAtStartMs);
  beganAtTicks = ticksNow();
}

void SoundClock::restart(bool hold) {
  sync.restart();
  pulse.askOftenFor(kAskOftenAfterMoveMs);
  holding = hold;
}

void SoundClock::takeReadings(uint32_t epoch) {
  if (pulseOn) {
    const PulseReading r = pulse.latest();
    if (r.serial != serialSeen) {
      serialSeen = r.serial;
      if (!fromPulse) sync.restart();  // the server's readings replace the estimate from the mixer
      fromPulse = true;
      latencyMs = static_cast<uint32_t>(kDeviceMs) + r.latencyUs / 1000;
      if (r.musicEpoch == epoch && r.musicPlaying) {
        if (r.handedFrames < kDeviceFrames) return;
        // The buffer mixed last drains into the server as it plays: the
        // longer since it was mixed, the less of it is still on its way. The
        // mixer's count alone would put song time 0-46 ms off by the phase at
        // which the server answered (measured: one reading's spread fell from
        // 13 to 3 ms with it).
        const double sinceMixMs =
            std::clamp(static_cast<double>(static_cast<int32_t>(r.atTicks - r.mixedAtTicks)), 0.0, kDeviceMs);
        const double heardMs = (r.handedFrames - kDeviceFrames) / kFramesPerMs - r.latencyUs / 1000.0 +
                               sinceMixMs - kDeviceMs / 2;
        // The sound moves when the song time heard advanced by at least half
        // the time between two readings of one stretch of play (a pause or a
        // seek between them says nothing about the device). A playing epoch
        // is never 0, the previous epoch's value before any reading.
        const bool wasMoving = soundMoving;
        const uint32_t apart = r.atTicks - previousAtTicks;
        if (previousEpoch == epoch && apart > 0) {
          const bool moved = heardMs - previousHeardMs >= apart / 2.0;
          movingReadings = moved ? movingReadings + 1 : 0;
          soundMoving = movingReadings >= kMovingReadings;
        }
        previousEpoch = epoch;
        previousAtTicks = r.atTicks;
        previousHeardMs = heardMs;
        // Readings count while the sound moves: before (a stream filling up,
        // a suspended server) the song's start seems to recede with the clock.
        // The first moving one is taken at once.
        if (!soundMoving) return;
        if (!wasMoving) sync.restart();
        sync.observe(r.atTicks + kTickMiddleMs - heardMs);
      }
    }
  }
  if (fromPulse) return;
  const MusicProgress music = musicProgress();
  if (music.mixes == mixesSeen) return;
  mixesSeen = music.mixes;
  latencyMs = static_cast<uint32_t>(kDeviceMs);
  if (music.epoch != epoch || !music.playing || music.handedFrames < kDeviceFrames) return;
  // At the mix, the frames before this buffer are being heard.
  const double heardMs = (music.handedFrames - kDeviceFrames) / kFramesPerMs;
  sync.observe(music.mixedAtTicks + kTickMiddleMs - heardMs);
}

void SoundClock::beforeTurn(Production& production, const PlayerState& state) {
  if (!active || !production.music.loaded()) {
    // Nothing is heard (SDL's dummy or disk driver): the overlay still shows
    // the offset the keys set, which takes effect with a real device.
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
    restart(true);
  } else if (wasPaused) {
    restart(false);
  }
  wasPaused = false;
  const MusicProgress music = musicProgress();
  takeReadings(music.epoch);
  const uint32_t now = ticksNow();
  // Song time stays within what the mixer has handed out, and while holding
  // at the shown frame (after a seek, until a reading; at the start, until the
  // sound is seen to play).
  uint32_t earliest = now - static_cast<uint32_t>(music.handedFrames / kFramesPerMs);
  const bool drawnAny = scheduler.sceneMask != 1;  // 1: the start value, before the first frame
  if (holding) {
    // Before the first frame song time stays a frame below 0, so the first
    // frame too waits for the sound and the loading bar stays up until then.
    const uint32_t holdAt = drawnAny ? now - scheduler.songMs : now + kFramePeriodMs;
    if (static_cast<int32_t>(holdAt - earliest) > 0) earliest = holdAt;
  }
  // A device that takes nothing (a suspended server, a stalled device) lets
  // no mixed buffer out for several buffer periods: song time stands where it
  // was until the mixer runs again, and the readings then place it.
  const bool stalled = music.playing && (now - music.mixedAtTicks > kStallMs || (fromPulse && !soundMoving));
  if (stalled && !wasStalled) stallSongMs = scheduler.timing.songMsAt(now);
  wasStalled = stalled;
  if (stalled) {
    const uint32_t holdAt = now - stallSongMs;
    if (static_cast<int32_t>(holdAt - earliest) > 0) earliest = holdAt;
  }
  // At the start the device's first buffers fill it before any sound plays
  // (all of it, with a suspended server): the picture starts once the mixer
  // has gone on past them, with a reading.
  // Where the server answers, its readings decide (for at most kPulseWaitMs
  // before the first): the mixer's count alone cannot see a suspended server.
  const bool awaitPulse = pulseOn && !fromPulse && now - beganAtTicks < kPulseWaitMs;
  const bool soundStarted = fromPulse ? soundMoving : !awaitPulse && music.mixes >= kFirstMixes;
  if (sync.settled() && (drawnAny || soundStarted)) holding = false;
  // Song time leads the sound by the time a frame takes to reach the screen,
  // so that a frame is presented when its song time is heard (and by the aim).
  const int32_t leadMs = static_cast<int32_t>(std::lround(presentLeadMs)) + kSoundAfterPictureMs;
  const uint32_t songStart = scheduler.timing.songStartTicks();
  const uint32_t start = sync.steer(songStart, state.audioDelayMs - leadMs, earliest, now);
  if (start != songStart) moveSongStart(production, start);
  describe(production, state.audioDelayMs);
}

void SoundClock::framePresented(const Production& production, uint32_t nowTicks) {
  if (!active) return;
  const FrameScheduler& scheduler = *production.scheduler;
  const int32_t took = static_cast<int32_t>(scheduler.timing.songMsAt(nowTicks) - scheduler.songMs);
  if (took < 0 || took > static_cast<int32_t>(kFramePeriodMs)) return;  // a seek or a stall, not a frame's drawing
  presentLeadMs += (took - presentLeadMs) / kLeadSmoothing;
}

void SoundClock::describe(Production& production, int32_t delayMs) {
  if (delayMs == notedDelayMs && latencyMs == notedLatencyMs) return;
  notedDelayMs = delayMs;
  notedLatencyMs = latencyMs;
  char* note = production.scheduler->overlayNote;
  if (!active) {
    std::snprintf(note, sizeof production.scheduler->overlayNote, "DELAY %+d NO SOUND", delayMs);
    return;
  }
  std::snprintf(note, sizeof production.scheduler->overlayNote, "DELAY %+d LATENCY %u %s", delayMs, latencyMs,
                fromPulse ? "PA" : "DEV");
}

}  // namespace virl
