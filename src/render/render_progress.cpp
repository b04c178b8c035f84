// Progress bar drawing.
#include "render/render_progress.h"

namespace virl {
namespace {
// Turns a frame count into a text bar with speed and time left, both from the average since
// construction. update() is throttled through lastDraw, which starts at the construction time, so
// a render shorter than the interval shows only what finish() draws, which skips the throttle.
constexpr int kBarCells = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
}  // namespace

// A total of 0 is stored as 1 because draw() divides by it.
RenderProgress::RenderProgress(std::FILE* output, uint32_t total)
    : out(output), totalFrames(total == 0 ? 1 : total), start(Clock::now()), lastDraw(start) {}

void RenderProgress::update(uint32_t framesDone) {
  const Clock::time_point now = Clock::now();
  if (now - lastDraw < kRedrawInterval) return;
  lastDraw = now;
  draw(framesDone, false);
}

void RenderProgress::finish(uint32_t framesDone) { draw(framesDone, true); }

void RenderProgress::draw(uint32_t framesDone, bool final) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double fps = seconds > 0 ? framesDone / seconds : 0.0;
  const uint32_t done = framesDone < totalFrames ? framesDone : totalFrames;
  char bar[kBarCells + 1];
  // Widened because done * 30 overflows 32 bits above about 143 million frames; 500 of 1000 fills
  // 15 cells.
  const int filled = static_cast<int>(static_cast<uint64_t>(done) * kBarCells / totalFrames);
  for (int i = 0; i < kBarCells; ++i) bar[i] = i < filled ? '#' : '-';
  bar[kBarCells] = '\0';
  if (final) {
    std::fprintf(out, "\r[%s] %u/%u frames  %.0f fps  %.1f s\n", bar, framesDone, totalFrames, fps, seconds);
  } else {
    const double left = fps > 0 ? (totalFrames - done) / fps : 0.0;
    std::fprintf(out, "\r[%s] %u/%u frames  %.0f fps  %.1f s left ", bar, done, totalFrames, fps, left);
  }
  std::fflush(out);
}

}  // namespace virl
