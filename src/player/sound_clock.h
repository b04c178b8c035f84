// The sound clock as one step per turn: from what is known of the sound (the
// mixer's count, a sound server's latest reading with the phase of the mix it
// was taken at, the clock, the player's state) to what song time does (the
// song's start, whether the picture holds, the overlay's note). It keeps song
// time on the sample being heard: from the server's readings (the frames the
// mixer had handed out when the server answered, less its latency) or,
// without them, the mixer's own count (a buffer just mixed is heard once the
// one buffer the device holds has played); SoundSync turns the readings into
// the song's start. Nothing moves while paused. After a seek (and at the
// start) the picture waits at its frame until the first reading of the new
// place; after a resume it goes on at once, since the sound picks up where it
// was. Song time runs ahead of the sound by the time a frame takes from its
// song time to the screen (measured frame by frame), so frames are seen when
// their sound is heard. While the device takes no sound (no buffer mixed for
// two and a half buffer periods, or the server's readings heard the song
// stand still) song time stands, and the first frame waits until the mixer
// has gone past the buffers that fill the device at the start. Without a
// device that plays (SDL's dummy or disk driver) song time stays on the
// clock. Invariants: song time never goes back, moves by at most a slew of
// kSlewMsPerFrame a frame within a frame of the sound, and never passes what
// the mixer has handed out by more than a negative manual delay asks (the
// picture then leads by moving song time, every frame on the song's grid). Pure: no clock, device or global is read; a
// platform gathers the inputs and applies the output (app/sound_clock.h
// on the desktop).
#pragma once
#include <cstddef>
#include <cstdint>

#include "driver/music_clock.h"
#include "player/sound_sync.h"

namespace virl {

// One reading of a sound server (or of a device's played position): at
// atTicks, the mixer had handed out handedFrames of the track (epoch, playing
// as in MusicProgress at that moment, the latest buffer mixed at mixedAtTicks)
// and latencyUs of them were still to be heard behind the one buffer SDL holds.
struct SoundReading {
  uint32_t serial = 0;        // counts readings; 0: none yet
  uint32_t atTicks = 0;       // tick count (ms) when it was taken
  uint32_t latencyUs = 0;     // the stream's buffer in the server plus the sink's latency
  uint32_t musicEpoch = 0;    // the music's count at that moment (MusicProgress)
  uint32_t musicPlaying = 0;
  uint32_t handedFrames = 0;
  uint32_t mixedAtTicks = 0;  // when the latest buffer counted in handedFrames was mixed
};

// What one turn knows.
struct SoundClockInputs {
  uint32_t nowTicks = 0;
  bool soundLoaded = true;    // the track is loaded (otherwise nothing is heard)
  MusicProgress music;        // the mixer's count now
  SoundReading reading;       // the server's latest reading (serial 0: none)
  bool paused = false;
  uint32_t seeks = 0;         // PlayerState::seeks: a change is a seek
  int32_t audioDelayMs = 0;   // the manual delay in force
  uint32_t songStartTicks = 0;
  uint32_t shownSongMs = 0;   // the song time of the frame on the screen
  bool drawnAny = false;      // a frame has been drawn
  bool serverLost = false;    // the sound server went away: nothing is heard
  uint32_t reopenings = 0;    // counts reopenings of the sound (a server back): a change restarts
};

// What the turn does.
struct SoundClockOutput {
  bool moveStart = false;       // move the song's start (and the grid) to songStartTicks
  uint32_t songStartTicks = 0;
  bool holding = false;         // the picture waits at its frame for the sound
  uint32_t askOftenForMs = 0;   // ask the server often for this long from now (0: as before)
  bool noteChanged = false;     // note() has a new text for the overlay
  bool soundToSongTime = false; // move the sound to soundToSongMs (a reopened stream far behind)
  uint32_t soundToSongMs = 0;
};

class SoundClock {
 public:
  // How long the server is asked often at the start and after a seek or resume,
  // while the picture waits for the sound to be seen playing.
  static constexpr uint32_t kAskOftenAtStartMs = 2000;
  static constexpr uint32_t kAskOftenAfterMoveMs = 500;

  // At the start: whether a device plays what is mixed (not SDL's dummy or
  // disk driver) and whether a server's readings will come.
  void begin(uint32_t nowTicks, bool devicePlays, bool serverAnswers);
  // One turn, before it draws.
  SoundClockOutput step(const SoundClockInputs& in);
  // After a turn that drew a frame: how long after its song time it reached
  // the screen (the presentation lead).
  void framePresented(int32_t tookMs);
  // The overlay's line: the manual delay and the latency measured.
  const char* note() const { return noteText; }
  // The latency measured last (ms): how long after a buffer is mixed its
  // first frame is heard (the device buffer, with the server's latency).
  uint32_t latency() const { return latencyMs; }

 private:
  void restart(bool hold, SoundClockOutput& out);
  void follow(SoundClockOutput& out);
  void takeReadings(const SoundClockInputs& in);
  void takeServerReading(const SoundReading& r, uint32_t epoch);
  void takeMixerCount(const MusicProgress& music, uint32_t epoch);
  uint32_t earliestStart(const SoundClockInputs& in);
  bool describe(int32_t delayMs, bool lost);

  SoundSync sync;
  bool active = false;           // a real device plays (not SDL's dummy or disk driver)
  bool serverOn = false;         // a server's readings will come
  bool fromServer = false;       // they have come: the mixer's count alone is no longer used
  bool holding = true;           // the picture waits for the first reading (start, seek)
  bool wasPaused = false;
  bool wasStalled = false;
  uint32_t beganAtTicks = 0;
  bool soundMoving = false;      // the server's latest readings heard the song move on
  uint32_t movingReadings = 0;   // consecutive pairs of readings that did
  uint32_t previousAtTicks = 0;
  double previousHeardMs = 0;
  uint32_t previousEpoch = 0;    // the music's epoch of the previous reading (0: none yet)
  uint32_t previousLatencyUs = 0;
  uint32_t previousMixedAtTicks = 0;
  uint32_t playsAfterMixAt = 0;  // the readings heard the sound move on after this mix
  uint32_t anchorAtTicks = 0;    // the reading a moving sound's standing is judged from
  double anchorHeardMs = 0;
  double presentLeadMs = 0;      // a frame's way from its song time to the screen, smoothed
  uint32_t stallSongMs = 0;      // song time when the device stalled
  uint32_t seeksSeen = 0;
  uint32_t reopeningsSeen = 0;
  bool reopened = false;         // a reopened stream is not heard yet
  uint32_t reopenedAtFrames = 0; // the track's frame it was reopened at
  double heardStartTick = 0;     // the latest moving reading's start (as SoundSync takes it)
  uint32_t movedEpoch = 0;       // the music's epoch when the sound was moved to song time
  uint32_t mixesSeen = 0;        // the latest mixed buffer taken as a reading
  uint32_t serialSeen = 0;       // the latest server reading taken
  uint32_t latencyMs = 0;        // the latest latency measured (device buffer, or the server's)
  int32_t notedDelayMs = -1;     // what the note shows
  bool notedLost = false;
  uint32_t notedLatencyMs = UINT32_MAX;
  char noteText[32] = {};
};

}  // namespace virl
