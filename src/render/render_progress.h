// A one-line progress bar for offline renders: frames done of the total,
// frames per second so far and the time left, redrawn in place (carriage
// return) a few times a second.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace virl {

class RenderProgress {
 public:
  RenderProgress(std::FILE* out, uint32_t totalFrames);
  // Redraws the bar if the last drawing is more than 200 ms old.
  void update(uint32_t framesDone);
  // Draws the final state with the total time and ends the line.
  void finish(uint32_t framesDone);

 private:
  void draw(uint32_t framesDone, bool final);

  using Clock = std::chrono::steady_clock;
  std::FILE* out;
  uint32_t totalFrames;
  Clock::time_point start;
  Clock::time_point lastDraw;
};

}  // namespace virl
