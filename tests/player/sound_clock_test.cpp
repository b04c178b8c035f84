// The sound clock's step replayed over real readings (sound_clock_readings.txt:
// a stream filling at the start, a sink suspended at the start that resumes,
// a stall, a move to a slower device and back, a pause and a seek between
// two readings, readings under load, a large server buffer, a server that
// goes away and comes back, with the device opened again between turns or
// on a thread of its own). The song's
// start and the frame grid are a real SongTiming moved by the step's output;
// frames are drawn when due. Each case asserts what song time does: drawn
// frames never go back; a change that takes song time back within a frame is
// slewed at most 2 ms a frame; while the sound plays steadily song time is
// never more than 4 ms (and a tick's rounding) behind the sound, so a sound
// ahead of it is stepped to at once; while the sound does not move song time
// holds; and no frame comes before the sound plays. The sound's position is
// computed here from the readings as the clock is described: the frames
// handed out less one buffer and the server's latency, plus the time since
// the buffer was mixed less half a buffer (the mix phase), the median of the
// readings of a steady stretch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/song_timing.h"
#include "player/sound_clock.h"

namespace virl {
namespace {

struct Turn {
  SoundClockInputs in;
  uint32_t seekSongMs = 0;  // a seek on this turn, to this song time
};

std::map<std::string, std::vector<Turn>> loadReadings() {
  std::map<std::string, std::vector<Turn>> sections;
  std::ifstream file(VIRL_SOURCE_DIR "/tests/player/sound_clock_readings.txt");
  std::vector<Turn>* section = nullptr;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '=') {
      section = &sections[line.substr(2)];
      continue;
    }
    std::istringstream row(line);
    Turn t;
    SoundClockInputs& in = t.in;
    uint32_t paused = 0;
    row >> in.nowTicks >> in.music.epoch >> in.music.playing >> in.music.handedFrames >> in.music.mixedAtTicks >>
        in.music.mixes >> in.reading.serial >> in.reading.atTicks >> in.reading.latencyUs >> in.reading.musicEpoch >>
        in.reading.musicPlaying >> in.reading.handedFrames >> in.reading.mixedAtTicks >> paused >> in.seeks >>
        t.seekSongMs;
    uint32_t lost = 0;
    uint32_t reopening = 0;
    if (row >> lost >> in.reopenings) {
      in.serverLost = lost != 0;
      if (row >> reopening) in.soundLoaded = reopening == 0;
      else row.clear();  // the last column is optional
    } else {
      row.clear();  // so are the two before it
    }
    in.paused = paused != 0;
    if (row && section) section->push_back(t);
  }
  return sections;
}

constexpr double kFramesPerMs = 22.05;
constexpr double kBufferMs = 1024 / kFramesPerMs;
constexpr uint32_t kHaltMs = 45;  // a gap between frames beyond this is seen as a halt
constexpr int32_t kAimMs = 3;  // song time leads the sound by this much (no presentation time here)

// The tick at which song time 0 is heard, from one reading.
double heardStart(const SoundReading& r) {
  const double sinceMix = std::clamp(static_cast<double>(static_cast<int32_t>(r.atTicks - r.mixedAtTicks)), 0.0,
                                     kBufferMs);
  const double heard = (r.handedFrames - 1024.0) / kFramesPerMs - r.latencyUs / 1000.0 + sinceMix - kBufferMs / 2;
  return r.atTicks + 0.5 - heard;
}

struct Window {
  uint32_t from, to;  // ticks
};

struct Case {
  const char* name;
  uint32_t soundFrom;          // no frame before this tick (the sound is not heard yet)
  std::vector<Window> steady;  // the sound plays steadily: song time in step with it
  std::vector<Window> stands;  // the sound does not move: song time holds
  int soundMoves = 0;          // times the sound is moved to song time (a reopened stream far behind)
};

struct Replay {
  std::vector<std::string> faults;
  void fault(const char* what, uint32_t now, double value) {
    char text[160];
    std::snprintf(text, sizeof text, "%s at tick %u (%.1f)", what, now, value);
    if (faults.size() < 8) faults.push_back(text);
  }
};

// The player around the step: a SongTiming moved by its output, pausing,
// resuming and seeking as the recorded turns did, and a frame drawn when due.
class ReplayedPlayer {
 public:
  struct Result {
    double songMs;         // song time after the turn's move
    int32_t movedMs;       // the start's move (> 0: later, song time back)
    bool seeked;
    bool drew;
    SoundClockOutput out;
  };
  ReplayedPlayer(uint32_t firstTick, uint32_t seeks) : previousSeeks(seeks) {
    clock.begin(firstTick, true, true);
    timing.startSongAt(firstTick);
    timing.dueAtFrame(0);
  }
  Result turn(const Turn& t, int32_t delayMs) {
    SoundClockInputs in = t.in;
    in.audioDelayMs = delayMs;
    const uint32_t now = in.nowTicks;
    if (in.paused && !timing.paused()) timing.pause(now);
    if (!in.paused && timing.paused()) timing.resume(now, shownMs / kFramePeriodMs);
    Result r{};
    r.seeked = in.seeks != previousSeeks;
    previousSeeks = in.seeks;
    if (r.seeked) {
      timing.seekTo(t.seekSongMs, now, t.seekSongMs / kFramePeriodMs + 1);
      shownMs = t.seekSongMs;
    }
    in.songStartTicks = timing.songStartTicks();
    in.shownSongMs = shownMs;
    in.drawnAny = drawnAny;
    r.out = clock.step(in);
    if (r.out.moveStart) timing.moveSongStart(r.out.songStartTicks, now);
    r.movedMs = r.out.moveStart ? static_cast<int32_t>(r.out.songStartTicks - in.songStartTicks) : 0;
    r.songMs = static_cast<int32_t>(timing.songMsAt(now));
    r.drew = timing.takeDueFrame(now);
    if (r.drew) {
      shownMs = timing.songMsAt(now);
      drawnAny = true;
      clock.framePresented(0);
    }
    return r;
  }
  const char* note() const { return clock.note(); }
  // The tick at which the next frame is taken.
  uint32_t nextDueTick() const { return timing.nextDueTicks() + 1; }
  bool drawnAny = false;
  uint32_t shownMs = 0;

 private:
  SoundClock clock;
  SongTiming timing;
  uint32_t previousSeeks;
};

TEST(SoundClock, RealReadingsKeepSongTimeOnTheSound) {
  const auto readings = loadReadings();
  const Case cases[] = {
      {"fill", 1902, {{2600, 3500}}, {{0, 1890}}},
      {"suspended", 2000, {{2700, 3500}}, {{0, 1990}}},
      {"stall", 0, {{2300, 2960}, {4700, 5200}}, {{3080, 4060}}},
      {"device_change", 0, {{2500, 3000}, {3800, 5400}, {6200, 6800}}, {}},
      {"pause", 0, {{2500, 3040}, {3900, 4300}}, {}},
      {"seek", 0, {{2500, 3040}, {3700, 4000}}, {}},
      {"jitter", 0, {{2300, 4500}}, {}},
      {"large_buffer", 0, {{2300, 4000}}, {}},
      // The server away from 4.0 s to 6.0 s: silent play on the clock, the
      // note says so; the reopened stream (a sink waking with a 2 s block)
      // is heard at 8.0 s and moved to song time. Recorded while the device
      // was opened between two turns, which blocks the turn at 6.1 s.
      {"server_restart", 0, {{3500, 3990}, {8700, 9990}}, {{6090, 6200}}, 1},
      // The server away from 6.0 s to 7.2 s; the device opened on a thread
      // of its own from 7.23 to 7.30 s while the turns go on (the music not
      // loaded meanwhile), the track started where song time is when it is
      // heard: no halt, in step from the new stream's readings on, not moved.
      {"server_restart_threaded", 0, {{3500, 5990}, {7700, 9990}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto found = readings.find(c.name);
    ASSERT_NE(found, readings.end());
    const std::vector<Turn>& turns = found->second;
    ASSERT_GT(turns.size(), 50u);
    ReplayedPlayer player(turns.front().in.nowTicks, turns.front().in.seeks);
    uint32_t lastDrawnMs = 0;
    double previousSongMs = 0;
    std::vector<double> starts;  // the latest readings' starts of one epoch
    uint32_t serialSeen = 0;
    uint32_t readingsEpoch = 0;
    double previousHeardMs = 0;
    uint32_t previousAtTicks = 0;
    double previousLatencyUs = 0;
    uint32_t lastDrawnTick = 0;
    bool sinceHold = false;  // the picture has held and not drawn since
    int soundMoves = 0;
    Replay replay;
    const Turn* previous = nullptr;
    for (size_t i = 0; i < turns.size();) {
      // The recorded turns, and between them a turn at each grid point of
      // this replay's own frame grid with what was known then, as the
      // player's loop wakes for its frames.
      Turn t = turns[i];
      const uint32_t due = player.nextDueTick();
      if (previous && !previous->in.paused && due > previous->in.nowTicks && due < turns[i].in.nowTicks) {
        t = *previous;
        t.in.nowTicks = due;
        t.seekSongMs = 0;
      } else {
        previous = &turns[i++];
      }
      const uint32_t now = t.in.nowTicks;
      const bool drawnBefore = player.drawnAny;
      const ReplayedPlayer::Result turn = player.turn(t, 0);
      if (turn.seeked) lastDrawnMs = t.seekSongMs;
      if (turn.out.soundToSongTime) ++soundMoves;
      if (t.in.serverLost && std::strstr(player.note(), "NO SOUND SERVER") == nullptr)
        replay.fault("the note does not say the server is away", now, 0);
      const double songMs = turn.songMs;
      // A start moved later is slewed (or followed, when the sound is more
      // than a frame behind): song time may run slower, never back by more
      // than that (a hold keeps it standing).
      // A hold (a seek, a resume) or a sound moved to song time ends with the
      // first reading of the new place, taken at once; frames wait for it
      // until the next one is due.
      if (turn.out.holding || turn.out.soundToSongTime) sinceHold = true;
      const bool back = drawnBefore && !sinceHold && songMs < previousSongMs;
      if (back && turn.movedMs > SoundSync::kFollowMsPerFrame)
        replay.fault("song time taken back more than a follow", now, previousSongMs - songMs);
      // The sound's start as the latest readings of this stretch of play
      // put it (their median), once there are enough of them.
      const SoundReading& r = t.in.reading;
      if (r.serial != serialSeen) {
        serialSeen = r.serial;
        if (r.musicEpoch != readingsEpoch) starts.clear();
        readingsEpoch = r.musicEpoch;
        if (r.musicPlaying && r.musicEpoch == t.in.music.epoch && r.handedFrames >= 1024) {
          // Only while the sound moves on: by at least half the time between two readings.
          const double start = heardStart(r);
          const double heardMs = r.atTicks - start;
          // A latency that changed at once by more than 60 ms: another device, whose readings start afresh.
          const bool otherDevice = std::abs(static_cast<double>(r.latencyUs) - previousLatencyUs) > 60'000;
          if (!starts.empty() && (otherDevice || heardMs - previousHeardMs < (r.atTicks - previousAtTicks) / 2.0))
            starts.clear();
          previousLatencyUs = r.latencyUs;
          previousHeardMs = heardMs;
          previousAtTicks = r.atTicks;
          starts.push_back(start);
          if (starts.size() > SoundSync::kReadings) starts.erase(starts.begin());
        }
      }
      bool steady = false;
      for (const Window& w : c.steady) steady = steady || (now >= w.from && now <= w.to);
      if (steady && !t.in.paused && drawnBefore && starts.size() == SoundSync::kReadings) {
        std::vector<double> sorted = starts;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double soundMs = now - sorted[sorted.size() / 2] + kAimMs;  // the song time to show now
        if (back && turn.movedMs > SoundSync::kSlewMsPerFrame && previousSongMs - soundMs <= kFramePeriodMs)
          replay.fault("song time taken back more than a slew", now, previousSongMs - songMs);
        if (songMs < soundMs - SoundSync::kSlewForwardMs - 1)
          replay.fault("song time behind the sound", now, songMs - soundMs);
        if (songMs > soundMs + kFramePeriodMs) replay.fault("song time far ahead of the sound", now, songMs - soundMs);
      }
      previousSongMs = songMs;
      bool standing = t.in.paused || sinceHold;
      for (const Window& w : c.stands) standing = standing || (now >= w.from && now <= w.to);
      if (turn.drew) {
        const uint32_t shownMs = player.shownMs;
        // Once frames come, the picture waits at most a frame for the sound while it plays.
        if (drawnBefore && !standing && now - lastDrawnTick > kHaltMs) replay.fault("a halt", now, now - lastDrawnTick);
        lastDrawnTick = now;
        if (now < c.soundFrom) replay.fault("a frame before the sound", now, shownMs);
        if (drawnBefore && !turn.seeked && shownMs <= lastDrawnMs) replay.fault("a frame went back", now, shownMs);
        for (const Window& w : c.stands)
          if (drawnBefore && now >= w.from && now <= w.to && shownMs > lastDrawnMs + kFramePeriodMs)
            replay.fault("song time moved while the sound stood", now, shownMs - lastDrawnMs);
        lastDrawnMs = shownMs;
        sinceHold = false;
      } else if (standing) {
        lastDrawnTick = now;
      }
    }
    EXPECT_TRUE(player.drawnAny);
    EXPECT_EQ(soundMoves, c.soundMoves);
    for (const std::string& f : replay.faults) ADD_FAILURE() << f;
  }
}

// The manual audio delay over the same readings: once the sound plays
// steadily song time is the delay's opposite ahead of where it is without
// one (a negative delay puts the picture ahead of the sound, past what the
// mixer has handed out), and it gets there by moving song time, not by
// skipping frames: in steady play the start only slews.
TEST(SoundClock, ManualDelayMovesSongTimeByItsValue) {
  const auto readings = loadReadings();
  struct DelayCase {
    const char* section;
    int32_t delayMs;
    Window steady;
  };
  const DelayCase cases[] = {
      {"fill", -100, {2600, 3500}},        {"fill", -60, {2600, 3500}},         {"fill", -30, {2600, 3500}},
      {"fill", 100, {2600, 3500}},         {"fill", -1000, {2600, 3500}},       {"large_buffer", -100, {2600, 4000}},
      {"large_buffer", -60, {2600, 4000}}, {"large_buffer", 100, {2600, 4000}}, {"jitter", -100, {2600, 4500}},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(std::string(c.section) + " delay " + std::to_string(c.delayMs));
    const std::vector<Turn>& turns = readings.at(c.section);
    ReplayedPlayer plain(turns.front().in.nowTicks, 0);
    ReplayedPlayer delayed(turns.front().in.nowTicks, 0);
    std::vector<double> offsets;
    int jumps = 0;
    for (const Turn& t : turns) {
      const ReplayedPlayer::Result a = plain.turn(t, 0);
      const ReplayedPlayer::Result b = delayed.turn(t, c.delayMs);
      if (t.in.nowTicks < c.steady.from || t.in.nowTicks > c.steady.to) continue;
      offsets.push_back(b.songMs - a.songMs);
      // A move beyond a slew that the player without the delay does not make.
      if (std::abs(b.movedMs) > SoundSync::kSlewMsPerFrame && std::abs(b.movedMs - a.movedMs) > SoundSync::kSlewMsPerFrame)
        ++jumps;
    }
    ASSERT_GT(offsets.size(), 10u);
    std::nth_element(offsets.begin(), offsets.begin() + offsets.size() / 2, offsets.end());
    EXPECT_NEAR(offsets[offsets.size() / 2], -c.delayMs, 2);
    EXPECT_EQ(jumps, 0) << "moves of the start beyond a slew in steady play";
  }
}

}  // namespace
}  // namespace virl
