// The desktop sound clock: SDL_mixer's count and the server's latency in,
// the song's start and the overlay's note out.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "app/sound_clock.h"
#include "base/ticks.h"
#include "driver/demo_main.h"
#include "driver/music.h"
#include "driver/music_clock.h"
#include "player/player.h"

namespace virl {

void DesktopSoundClock::begin() {
  // SDL's dummy and disk drivers play nothing and pace themselves with
  // sleeps that run slow on a busy machine: there is no sound to follow, and
  // song time stays on the clock.
  char driver[32] = {};
  const bool silent = SDL_AudioDriverName(driver, sizeof driver) &&
                      (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
  if (!silent) {
    pulseOn = pulse.start();
    pulse.askOftenFor(SoundClock::kAskOftenAtStartMs);
  }
  clock.begin(ticksNow(), !silent, pulseOn);
}

void DesktopSoundClock::followServer(Production& production) {
  Music& music = production.music;
  const uint32_t now = ticksNow();
  if (music.reopening()) finishReopening(production, now);
  const PulseLatency::Connection c = pulse.connection();
  if (c.lost) {
    serverLost = true;
    return;
  }
  if (serverLost && c.made != connectionsSeen) {
    // A server is back: SDL's stream went with the old one, so the sound is
    // opened again and goes on at song time.
    serverLost = false;
    reopenDue = true;
  }
  connectionsSeen = c.made;
  if (!reopenDue || music.reopening() || now - triedAtTicks < kReopenEveryMs) return;
  triedAtTicks = now;
  reopenDue = false;
  music.beginReopen();
}

void DesktopSoundClock::finishReopening(Production& production, uint32_t now) {
  // The device is opened on a thread of its own, so no frame waits for it;
  // once it is open the track starts here, between frames, where song time
  // will be when its first sound is heard (by the latency measured before:
  // the same server and sink; the new stream's readings then place it).
  const SongTiming& timing = production.scheduler->timing;
  const bool paused = timing.paused();
  const uint32_t songMs = timing.songMsAt(now) + (paused ? 0 : clock.latency());
  const Music::Reopened done = production.music.finishReopenAt(songMs, paused);
  if (done == Music::Reopened::Playing) ++reopenings;
  if (done == Music::Reopened::Failed) reopenDue = true;  // tried again kReopenEveryMs after it began
}

void DesktopSoundClock::beforeTurn(Production& production, const PlayerState& state) {
  if (pulseOn) followServer(production);
  const FrameScheduler& scheduler = *production.scheduler;
  SoundClockInputs in;
  in.soundLoaded = production.music.loaded();
  in.paused = scheduler.timing.paused();
  in.seeks = state.seeks;
  in.audioDelayMs = state.audioDelayMs;
  in.songStartTicks = scheduler.timing.songStartTicks();
  in.shownSongMs = scheduler.songMs;
  in.drawnAny = scheduler.sceneMask != 1;  // 1: the start value, before the first frame
  in.music = musicProgress();
  if (pulseOn) in.reading = pulse.latest();
  in.serverLost = serverLost;
  in.reopenings = reopenings;
  in.nowTicks = ticksNow();
  const SoundClockOutput out = clock.step(in);
  if (out.askOftenForMs) pulse.askOftenFor(out.askOftenForMs);
  if (out.moveStart) moveSongStart(production, out.songStartTicks);
  if (out.soundToSongTime) production.music.seekMs(out.soundToSongMs);
  if (out.noteChanged)
    std::snprintf(production.scheduler->overlayNote, sizeof production.scheduler->overlayNote, "%s", clock.note());
}

void DesktopSoundClock::framePresented(const Production& production, uint32_t nowTicks) {
  const FrameScheduler& scheduler = *production.scheduler;
  clock.framePresented(static_cast<int32_t>(scheduler.timing.songMsAt(nowTicks) - scheduler.songMs));
}

}  // namespace virl
