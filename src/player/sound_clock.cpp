// The sound clock's step: readings in, the song's start steered. Tick
// arithmetic is modulo 2^32 like the tick count; differences of ticks are
// taken as signed 32-bit values.
#include "player/sound_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "driver/music.h"
#include "driver/song_timing.h"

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
// How far song time may run on past the shown frame while a reopened stream is not heard.
constexpr uint32_t kReopenedRunOnMs = 60'000;
// A reopened stream heard this far behind song time is moved to song time.
constexpr int32_t kResyncBeyondMs = 100;
// How much longer than kStallMs a late mix is given where a server holds sound.
constexpr uint32_t kServerPlaysOnMs = 60;
// Once the sound moves, the span over which it must stand to count as standing.
constexpr uint32_t kStopSpanMs = 100;
// A change of the server's latency between two readings beyond this: another device.
constexpr int64_t kDeviceChangeUs = 60'000;
// How long the start waits for the server's first reading.
constexpr uint32_t kServerWaitMs = 1000;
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
// inside that margin rather than on its edge. Measured as a listener hears it
// (bench/audio_sync), the sound comes 3-10 ms later than the readings say
// besides (the device's own blocks): with this aim the medians fall 3-13 ms
// after the frame on every PulseAudio setting.
constexpr int32_t kSoundAfterPictureMs = 3;

// The later of two starts (a later start is an earlier song time).
void atLeast(uint32_t& earliest, uint32_t start) {
  if (static_cast<int32_t>(start - earliest) > 0) earliest = start;
}

}  // namespace

void SoundClock::begin(uint32_t nowTicks, bool devicePlays, bool serverAnswers) {
  active = devicePlays;
  serverOn = devicePlays && serverAnswers;
  beganAtTicks = nowTicks;
}

void SoundClock::restart(bool hold, SoundClockOutput& out) {
  sync.restart();
  out.askOftenForMs = kAskOftenAfterMoveMs;
  holding = hold;
}

void SoundClock::follow(SoundClockOutput& out) {
  // The old readings go; the new ones are followed (a step forward, a slew
  // or a follow back), never stepped back to, so the picture does not halt.
  sync.forget();
  out.askOftenForMs = kAskOftenAfterMoveMs;
}

void SoundClock::takeServerReading(const SoundReading& r, uint32_t epoch) {
  if (r.serial == serialSeen) return;
  serialSeen = r.serial;
  if (!fromServer) sync.restart();  // the server's readings replace the estimate from the mixer
  fromServer = true;
  latencyMs = static_cast<uint32_t>(kDeviceMs) + r.latencyUs / 1000;
  if (r.musicEpoch != epoch || r.musicEpoch == movedEpoch || !r.musicPlaying || r.handedFrames < kDeviceFrames)
    return;
  // The buffer mixed last drains into the server as it plays: the longer
  // since it was mixed, the less of it is still on its way. The mixer's count
  // alone would put song time 0-46 ms off by the phase at which the server
  // answered (measured: one reading's spread fell from 13 to 3 ms with it).
  const double sinceMixMs =
      std::clamp(static_cast<double>(static_cast<int32_t>(r.atTicks - r.mixedAtTicks)), 0.0, kDeviceMs);
  const double heardMs =
      (r.handedFrames - kDeviceFrames) / kFramesPerMs - r.latencyUs / 1000.0 + sinceMixMs - kDeviceMs / 2;
  // A reopened stream plays what the server holds before its first buffer:
  // until then nothing of it is heard.
  if (reopened && heardMs < static_cast<double>(reopenedAtFrames) / kFramesPerMs) return;
  // The sound moves when the song time heard advanced by at least half the
  // time between two readings of one stretch of play (a pause or a seek
  // between them says nothing about the device). A playing epoch is never 0,
  // the previous epoch's value before any reading. Once it moves, it counts
  // as standing again only when it advanced by less than half the time over
  // kStopSpanMs: between two close readings a device's latency jitters by
  // up to a buffer (pipe sinks and fixed devices by 20-30 ms), which would
  // stop the picture for nothing. A latency that changes at once by more
  // than kDeviceChangeUs is another device (the stream moved): the sound
  // plays on from elsewhere, so its old readings go, not its motion.
  const bool wasMoving = soundMoving;
  const uint32_t apart = r.atTicks - previousAtTicks;
  bool deviceChanged = false;
  bool anchorHere = true;
  if (previousEpoch == epoch && apart > 0) {
    const int64_t latencyChange = int64_t{r.latencyUs} - previousLatencyUs;
    deviceChanged = soundMoving && (latencyChange > kDeviceChangeUs || latencyChange < -kDeviceChangeUs);
    const bool moved = heardMs - previousHeardMs >= apart / 2.0;
    // The server's buffer drained by at least half the time between two
    // readings while no buffer was mixed: it plays what it holds (after a
    // device move the mixer may wait for a while), so the mixer's pause is no
    // stall. (The mix phase is left out: it grows with the time since the
    // mix whether or not anything plays.)
    const bool drained = (int64_t{previousLatencyUs} - r.latencyUs) / 1000.0 >= apart / 2.0;
    if (drained && r.mixedAtTicks == previousMixedAtTicks) playsAfterMixAt = r.mixedAtTicks;
    if (deviceChanged) {
    } else if (!soundMoving) {
      movingReadings = moved ? movingReadings + 1 : 0;
      soundMoving = movingReadings >= kMovingReadings;
    } else if (r.atTicks - anchorAtTicks >= kStopSpanMs) {
      if (heardMs - anchorHeardMs < (r.atTicks - anchorAtTicks) / 2.0) {
        soundMoving = false;
        movingReadings = 0;
      }
    } else {
      anchorHere = false;
    }
  }
  if (anchorHere) {
    anchorAtTicks = r.atTicks;
    anchorHeardMs = heardMs;
  }
  previousEpoch = epoch;
  previousAtTicks = r.atTicks;
  previousHeardMs = heardMs;
  previousLatencyUs = r.latencyUs;
  previousMixedAtTicks = r.mixedAtTicks;
  // Readings count while the sound moves: before (a stream filling up, a
  // suspended server) the song's start seems to recede with the clock. The
  // first moving one is taken at once; the first from another device is
  // followed.
  if (!soundMoving) return;
  // At the start or after a seek (the picture holds) the first moving reading
  // is taken at once; after a stall it is followed, so song time, which ran on
  // until the stall was seen, does not go back.
  if (!wasMoving) {
    if (holding) sync.restart();
    else sync.forget();
  }
  if (deviceChanged) sync.forget();
  heardStartTick = r.atTicks + kTickMiddleMs - heardMs;
  sync.observe(heardStartTick);
}

void SoundClock::takeMixerCount(const MusicProgress& music, uint32_t epoch) {
  if (music.mixes == mixesSeen) return;
  mixesSeen = music.mixes;
  latencyMs = static_cast<uint32_t>(kDeviceMs);
  if (music.epoch != epoch || !music.playing || music.handedFrames < kDeviceFrames) return;
  // At the mix, the frames before this buffer are being heard.
  const double heardMs = (music.handedFrames - kDeviceFrames) / kFramesPerMs;
  sync.observe(music.mixedAtTicks + kTickMiddleMs - heardMs);
}

void SoundClock::takeReadings(const SoundClockInputs& in) {
  if (serverOn) takeServerReading(in.reading, in.music.epoch);
  if (!fromServer) takeMixerCount(in.music, in.music.epoch);
}

uint32_t SoundClock::earliestStart(const SoundClockInputs& in) {
  const uint32_t now = in.nowTicks;
  const MusicProgress& music = in.music;
  // Song time stays within what the mixer has handed out (a negative manual
  // delay puts the picture that much ahead of the sound on purpose, so it
  // may pass it by as much), and while holding at the shown frame (after a
  // seek, until a reading; at the start, until the sound is seen to play).
  const int32_t delayMs = std::clamp(in.audioDelayMs, -kAudioDelayLimitMs, kAudioDelayLimitMs);
  const uint32_t aheadMs = delayMs < 0 ? static_cast<uint32_t>(-delayMs) : 0;
  // A reopened stream that is not heard yet may take nothing for a while (a
  // sink waking up): song time goes on with the clock meanwhile, up to a
  // minute past the frame shown.
  const uint32_t handedMs = reopened ? in.shownSongMs + kReopenedRunOnMs
                                     : static_cast<uint32_t>(music.handedFrames / kFramesPerMs);
  uint32_t earliest = now - handedMs - aheadMs;
  // Before the first frame song time stays a frame below 0, so the first
  // frame too waits for the sound and the loading bar stays up until then.
  if (holding) atLeast(earliest, in.drawnAny ? now - in.shownSongMs : now + kFramePeriodMs);
  // A device that takes nothing (a suspended server, a stalled device) lets
  // no mixed buffer out for several buffer periods: song time stands where it
  // was until the mixer runs again, and the readings then place it.
  // With a server, a late mix means a stall only once the server's own
  // buffer could have run dry (by at most kServerPlaysOnMs more), unless its
  // readings heard the sound move on after the latest mix.
  const uint32_t stallAfterMs =
      kStallMs + (fromServer ? std::min(latencyMs - static_cast<uint32_t>(kDeviceMs), kServerPlaysOnMs) : 0);
  const bool mixerStalled = now - music.mixedAtTicks > stallAfterMs &&
                            !(fromServer && soundMoving && playsAfterMixAt == music.mixedAtTicks);
  const bool stalled = music.playing && !reopened && (mixerStalled || (fromServer && !soundMoving));
  if (stalled && !wasStalled) stallSongMs = now - in.songStartTicks;
  wasStalled = stalled;
  if (stalled) atLeast(earliest, now - stallSongMs);
  return earliest;
}

SoundClockOutput SoundClock::step(const SoundClockInputs& in) {
  SoundClockOutput out;
  out.holding = false;
  if (!active || !in.soundLoaded) {
    // Nothing is heard (SDL's dummy or disk driver): the note still shows
    // the offset the keys set, which takes effect with a real device.
    out.noteChanged = describe(in.audioDelayMs, in.serverLost);
    return out;
  }
  if (in.paused) {
    wasPaused = true;
    out.holding = holding;
    return out;
  }
  if (in.seeks != seeksSeen) {
    seeksSeen = in.seeks;
    restart(true, out);
  } else if (in.reopenings != reopeningsSeen) {
    // A new stream from song time now. Until it is heard song time goes on
    // with the clock, as while the server was away.
    reopeningsSeen = in.reopenings;
    soundMoving = false;
    movingReadings = 0;
    reopened = true;
    reopenedAtFrames = in.music.handedFrames;
    follow(out);
  } else if (wasPaused) {
    restart(false, out);
  }
  wasPaused = false;
  takeReadings(in);
  const uint32_t now = in.nowTicks;
  if (reopened && soundMoving) {
    // The reopened stream is heard. A new stream may first play out a long
    // buffer of its own (a server's sink waking up): if its sound is far
    // behind song time, it is moved to song time now instead of the picture
    // going back; its readings then place song time as after a seek.
    reopened = false;
    const int32_t behindMs = static_cast<int32_t>(heardStartTick - in.songStartTicks);
    if (behindMs > kResyncBeyondMs) {
      // Moved to where song time will be once it is heard (the latency
      // measured on), and song time goes on with the clock until then.
      out.soundToSongTime = true;
      out.soundToSongMs = now - in.songStartTicks + latencyMs;
      movedEpoch = in.music.epoch;  // its readings describe the place left
      soundMoving = false;
      movingReadings = 0;
      reopened = true;
      reopenedAtFrames = static_cast<uint32_t>(out.soundToSongMs * kFramesPerMs);
      follow(out);
    }
  }
  const uint32_t earliest = earliestStart(in);
  // While the picture waits, a mix is later than usual or the sound does
  // not move, the server is asked often, so that its readings soon tell
  // when the sound plays (on).
  const bool late = in.music.playing && now - in.music.mixedAtTicks > static_cast<uint32_t>(kDeviceMs);
  if (holding || late || (serverOn && in.music.playing && !soundMoving)) out.askOftenForMs = kAskOftenAfterMoveMs;
  // At the start the device's first buffers fill it before any sound plays
  // (all of it, with a suspended server): the picture starts once the mixer
  // has gone on past them, with a reading. Where the server answers, its
  // readings decide (for at most kServerWaitMs before the first): the
  // mixer's count alone cannot see a suspended server.
  const bool awaitServer = serverOn && !fromServer && now - beganAtTicks < kServerWaitMs;
  const bool soundStarted = fromServer ? soundMoving : !awaitServer && in.music.mixes >= kFirstMixes;
  if (sync.settled() && (in.drawnAny || soundStarted)) holding = false;
  // Song time leads the sound by the time a frame takes to reach the screen,
  // so that a frame is presented when its song time is heard (and by the aim).
  const int32_t leadMs = static_cast<int32_t>(std::lround(presentLeadMs)) + kSoundAfterPictureMs;
  const uint32_t start = sync.steer(in.songStartTicks, in.audioDelayMs, earliest, now, leadMs);
  out.moveStart = start != in.songStartTicks;
  out.songStartTicks = start;
  out.holding = holding;
  out.noteChanged = describe(in.audioDelayMs, in.serverLost);
  return out;
}

void SoundClock::framePresented(int32_t tookMs) {
  if (!active) return;
  if (tookMs < 0 || tookMs > static_cast<int32_t>(kFramePeriodMs)) return;  // a seek or a stall, not a frame's drawing
  presentLeadMs += (tookMs - presentLeadMs) / kLeadSmoothing;
}

bool SoundClock::describe(int32_t delayMs, bool lost) {
  if (delayMs == notedDelayMs && latencyMs == notedLatencyMs && lost == notedLost) return false;
  notedDelayMs = delayMs;
  notedLatencyMs = latencyMs;
  notedLost = lost;
  if (!active) std::snprintf(noteText, sizeof noteText, "DELAY %+d NO SOUND", delayMs);
  else if (lost) std::snprintf(noteText, sizeof noteText, "DELAY %+d NO SOUND SERVER", delayMs);
  else
    std::snprintf(noteText, sizeof noteText, "DELAY %+d LATENCY %u %s", delayMs, latencyMs, fromServer ? "PA" : "DEV");
  return true;
}

}  // namespace virl
