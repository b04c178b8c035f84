// The player: the main loop as single turns with a player's keys on top of
// the production's own. A turn draws and presents a frame when the 33 ms grid
// says one is due, then drains the event queue: the production's own events
// (driver/main_loop.h: Escape, `p`, closing the window), Alt+Enter switches
// fullscreen; the player's keys (actionForKey) pause and resume picture and
// music, jump a pattern, a frame or a tenth of the show, and mute the music,
// each once per press, not per key repeat. A browser's controls ask for the
// same actions directly (playerAct), its keys too. Frames lie on the song's grid: frame k
// is drawn when song time reaches k * 33 ms, from the first turn on and after
// every pause, resume and seek, so each frame is the offline render's frame
// at its song time. The desktop loop (app/player_loop.h) runs
// turns and sleeps between them until shortly before the next grid point,
// preparing seeks in the spare time; a browser's timer calls the turns
// instead, waking at each grid point.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "player/sound_sync.h"
#include "gfx/color.h"
#include "seek/timeline_seek.h"

namespace virl {

struct Production;

// What a key or a control asks of the player.
enum class PlayerAction : uint8_t {
  None,
  TogglePause,     // Space, k
  PatternBack,     // Left: one pattern back from the shown frame
  PatternForward,  // Right
  First,           // Home: the first frame
  Last,            // End: the first frame of the last pattern
  FrameBack,       // ',' while paused: the frame before the shown one
  FrameForward,    // '.' while paused: the frame after it
  Tenth,           // '0'-'9': `arg` tenths into the show
  ToggleMute,      // m
  SeekMs,          // a control: the frame at or before song time `arg`
  AudioDelayLess,  // '-': the manual audio delay 10 ms less (the picture earlier)
  AudioDelayMore,  // '+' or '=': 10 ms more (the picture later)
  ToggleOverlay,   // a page's 'p' (the desktop's goes through the production's own events)
  Quit,            // a page's Escape released: the show ends after the turn in progress
  // new actions go after this
};
// The manual audio delay's step (ms; its range is kAudioDelayLimitMs).
constexpr int32_t kAudioDelayStepMs = 10;
struct PlayerCommand {
  PlayerAction action = PlayerAction::None;
  uint32_t arg = 0;
};

// The action a key symbol (SDL's) stands for; None for keys the player leaves alone.
PlayerCommand actionForKey(int32_t keySymbol);

// What the loop carries from one turn to the next.
struct PlayerState {
  bool quit = false;        // set by the timeline's end or the user; the turn in progress finishes
  bool returnHeld = false;  // Return is down: Alt+Enter switches once per press, not per repeat
  uint32_t heldKeys = 0;    // the player's keys down (bits by action): one action per press
  bool onSongGrid = false;  // the frame grid has been put on the song's grid (first turn)
  bool drewFrame = false;   // the latest turn drew and presented a frame
  int32_t audioDelayMs = 0;            // the manual audio delay in force
  uint32_t seeks = 0;                  // counts seeks: the sound restarts elsewhere
  std::vector<Rgb565> pausedFrame;     // the frame shown when paused, without "PAUSED"
  std::unique_ptr<TimelineSeek> seek;  // created on the first turn, before the first frame
};

// One turn. Returns false once the show has ended or the user quit (after the
// turn's events have been drained).
bool playerTurn(Production& production, PlayerState& state);

// Carries out one action between turns (a seek shows its frame at once).
void playerAct(Production& production, PlayerState& state, PlayerCommand command);

// The frame a seek action goes to if carried out now (from the frame shown):
// true for the actions that seek, false for the others and for a seek that
// does nothing now (a frame step while playing, a tenth past 9). A browser
// uses it to walk a long way there in slices before the seek itself.
bool seekTarget(const Production& production, const PlayerState& state, PlayerCommand command, uint32_t& frame);

// Moves the song's start (song time = ticks - start) and the frame grid with
// it (SongTiming::moveSongStart), so frames stay on the song's grid.
void moveSongStart(Production& production, uint32_t songStartTicks);

// Whether the show is paused (the scheduler's timing keeps it).
bool playerPaused(const Production& production);

// The frame the picture stands at (the latest drawn, or the one a seek went to).
uint32_t shownFrame(const Production& production);

// Milliseconds until the next turn has something to do: 0 when a frame is due
// now; while paused, one frame period (only events can come).
uint32_t msUntilNextFrame(const Production& production);

// Spare time between frames: prepares seeking a little further ahead of play.
// Call when at least kPrepareGapMs remain before the next frame.
void useSpareTime(Production& production, PlayerState& state);
constexpr uint32_t kPrepareGapMs = 16;

}  // namespace virl
