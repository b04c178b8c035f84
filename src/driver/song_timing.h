// Song time and the frame grid, owned in one place. Song time at tick t is
// t - songStart (unsigned 32-bit milliseconds, wrapping like the tick count).
// A frame is due once the clock has passed nextDue; taking it advances the
// grid by one frame period and never resets it to the clock, so late frames
// follow back to back and none is skipped. While paused song time stands:
// resuming moves the start by the time spent paused. Frames lie on the song's
// grid when the caller puts them there (dueAtFrame): frame k is due when song
// time reaches k * kFramePeriodMs. Every change of song time or the grid goes
// through this class; nothing else writes its fields.
#pragma once
#include <cstdint>

namespace virl {

constexpr uint32_t kFramePeriodMs = 33;

class SongTiming {
 public:
  // Song time 0 is at tick startTicks; the grid is left where it is.
  void startSongAt(uint32_t startTicks) { songStart = startTicks; }
  // Song time songMs is at tick nowTicks (a seek, a link to a moment); the
  // next frame is `nextFrame`, due on the song's grid. While paused, the
  // pause counts from nowTicks: song time stays songMs until the resume.
  void seekTo(uint32_t songMs, uint32_t nowTicks, uint32_t nextFrame);
  // Moves the song's start to startTicks and the grid with it, so frames stay
  // on the song's grid: a later start holds the picture until song time
  // reaches the next grid point; an earlier one by more than a frame skips
  // the grid points passed (the frame of the song time now is due at once),
  // a smaller one only brings the next frame nearer.
  void moveSongStart(uint32_t startTicks, uint32_t nowTicks);
  // Frame `frame` (song time frame * 33 ms) is the next one due: once the
  // clock reaches its tick.
  void dueAtFrame(uint32_t frame);

  // Song time stands from nowTicks on. No frame is due while paused.
  void pause(uint32_t nowTicks);
  // Song time goes on from where it stood; the frame after `shownFrame` is due next.
  void resume(uint32_t nowTicks, uint32_t shownFrame);
  bool paused() const { return isPaused; }

  // Takes the frame due at nowTicks: true (and the grid one period on) when
  // the clock has passed the grid point, false otherwise or while paused.
  bool takeDueFrame(uint32_t nowTicks);
  // Milliseconds from nowTicks until a frame is due: 0 when one is due now;
  // one frame period while paused (only events can come).
  uint32_t msUntilDue(uint32_t nowTicks) const;

  uint32_t songMsAt(uint32_t nowTicks) const { return nowTicks - songStart; }
  uint32_t songStartTicks() const { return songStart; }
  uint32_t nextDueTicks() const { return nextDue; }

 private:
  uint32_t songStart = 0;  // tick of song time 0 (may lie before tick 0: wraps)
  uint32_t nextDue = 0;    // the grid: the next frame is due once the clock passes it
  uint32_t pausedAt = 0;   // tick the pause (or the latest seek during it) began
  bool isPaused = false;
};

}  // namespace virl
