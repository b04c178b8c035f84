// A saved point of the timeline: every piece of state that a frame reads and
// changes, so that restoring it and drawing the following frames gives exactly
// the frames that followed the point when it was saved. That is the random
// sequence, the song clock, the scheduler's SceneMask and finale brightness,
// the screen's pixels, depth cells, dirty band and camera, and the moving
// state of each scene and its meshes; optionally also the picture the window
// shows, which keeps rows of earlier frames outside the dirty band. Pictures, maps and other tables fixed
// at start-up are not saved. The live timing (music start, frame grid, fps
// counter, overlay and pause flags) stays outside: it belongs to the player,
// not to the point of the timeline.
// Invariant: save and restore visit the same fields in the same order, and
// the size of every array is fixed from the end of start-up on. What a class
// holds is said by its visitMoving, where every item carries a label.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/color.h"

namespace virl {

struct Production;

class TimelineState {
 public:
  // Copies the production's state in, and the picture the window shows when
  // given one (kScreenPixels); reuses its storage after the first save.
  void save(Production& production, std::vector<Rgb565>* shown = nullptr);
  // Puts the saved state back (only after a save with or without `shown` alike).
  void restore(Production& production, std::vector<Rgb565>* shown = nullptr) const;
  bool empty() const { return bytes.empty(); }
  // For the seek tests' mutation check only: every later save and restore
  // leaves out the items visited with this label (as a class that forgot a
  // field would); null puts them back.
  static void leaveOut(const char* label);
  size_t sizeBytes() const { return bytes.size(); }

 private:
  std::vector<uint8_t> bytes;
};

}  // namespace virl
