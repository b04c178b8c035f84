// runFrame: one frame of the timeline.
#include "driver/frame_scheduler.h"

#include <cstdio>

#include "base/random.h"
#include "base/ticks.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {

// Later tests override earlier ones, so their order matters: position 33 ends as kMaskNoise, while
// 35 passes through kMaskNoise and ends as kMaskQuit. Positions below 4 match no test and keep the
// initial value.
int32_t sceneMaskFor(int32_t p) {
  int32_t mask = kMaskFeedbackSpider;
  if (p >= 4 && p <= 7) mask = kMaskTitle;
  if (p >= 8 && p <= 11) mask = kMaskGreets;
  if (p >= 12 && p <= 15) mask = kMaskCredits;
  if (p >= 16 && p <= 19) mask = kMaskLogoOverlay;
  if (p >= 20 && p <= 23) mask = kMaskFeedbackSpider;
  if (p >= 24 && p <= 27) mask = kMaskFlower;
  if (p >= 28 && p <= 31) mask = kMaskFlare;
  if (p > 31) mask = kMaskNoise;
  if (p > 34) mask = kMaskQuit;
  return mask;
}

// The strongest matching test wins here too. At row 20, position 32 gives 63, position 33 gives 63
// - 5 = 58 and position 34 gives 32 - 5 = 27.
int32_t noiseBrightnessFor(int32_t p, int32_t r, int32_t previous) {
  int32_t brightness = previous;
  if (p > 31) brightness = 63;
  if (p > 32) brightness = 63 - (r >> 2);
  if (p > 33) brightness = 32 - (r >> 2);
  return brightness;
}

// Works on a local clock, so asking about any time leaves the shared SongClock where the show has
// it.
int32_t positionAt(uint32_t ms) {
  SongClock probe(nullptr);  // the clock's own arithmetic; no pattern data needed
  probe.advance(ms);
  return probe.position();
}

uint32_t timelineFrameCount() {
  uint32_t frame = 0;
  while (!(sceneMaskFor(positionAt(frame * kFramePeriodMs)) & kMaskQuit)) ++frame;
  // The loop stops at the index of the first quitting frame; adding one turns that index into a
  // count.
  return frame + 1;
}

bool FrameScheduler::runFrame() {
  if (!timing.takeDueFrame(ticksNow())) return false;
  // The clock is read again, after the grid has accepted the frame, so the picture follows the
  // song time at drawing.
  drawFrame(timing.songMsAt(ticksNow()));
  if (debugOverlay) drawOverlay();
  Screen::instance()->present();
  return true;
}

void FrameScheduler::drawFrame(uint32_t frameSongMs) {
  Screen* screen = Screen::instance();
  SongClock* clock = SongClock::instance();
  songMs = frameSongMs;
  clock->advance(songMs);
  const int32_t p = clock->position();
  const int32_t r = clock->row();

  const int32_t old = sceneMask;
  sceneMask = sceneMaskFor(p);
  noiseBrightness = noiseBrightnessFor(p, r, noiseBrightness);
  // The initial mask matches no timeline value, so the first frame also requests a full update.
  if (sceneMask != old) screen->fullUpdate = true;

  const int32_t mask = sceneMask;
  scenes.update(mask, songMs);
  scenes.render(mask);
  // Has to follow the scenes' render, because the noise overwrites the whole picture.
  if (mask & kMaskNoise) drawNoise();
}

void FrameScheduler::drawNoise() {
  // One random grey per horizontal pixel pair: red and blue v/2, green v.
  Rgb565* pixels = Screen::instance()->pixels;
  for (int i = 0; i < kScreenPixels; i += 2) {
    // The brightness is an AND mask, not an upper limit: with 58 (binary 111010), bits 0 and 2
    // stay clear in every grey. Values up to 63 fit green's six bits, and halved they fit red's
    // and blue's five.
    const int32_t v = demoRand() & noiseBrightness;
    const Rgb565 colour = static_cast<Rgb565>(((v >> 1) << 11) | (v << 5) | (v >> 1));
    pixels[i] = colour;
    pixels[i + 1] = colour;
  }
}

void FrameScheduler::drawOverlay() {
  if (!font) return;
  Screen* screen = Screen::instance();
  SongClock* clock = SongClock::instance();
  char line[80];
  std::snprintf(line, sizeof line, "POS %02d ROW %03d", clock->position(), clock->row());
  font->drawText(80, screen->dirtyTop + 5, line);
  std::snprintf(line, sizeof line, "FPS % 3d", screen->fps());
  font->drawText(10, screen->dirtyTop + 5, line);
  if (timing.paused()) font->drawText(10, screen->dirtyTop + 15, "PAUSED");
  if (overlayNote[0]) font->drawText(10, screen->dirtyTop + 25, overlayNote);
}

}  // namespace virl
