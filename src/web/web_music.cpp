// The music over Web Audio: the page decodes the OGG track from the packaged
// data with the browser's own decoder and plays it through an audio context
// made on the start button's press (browsers play sound only after a
// gesture). Decoding runs beside the loading; load() waits for it, handing
// control back to the browser while it waits (Asyncify).
#include <emscripten.h>

#include "driver/music.h"
#include "web/web_page_library.h"

namespace virl {
namespace {
constexpr int kDecodeWaitMs = 5;
}  // namespace

bool Music::openDevice() {
  deviceOpen = virl_web_audio_open() != 0;
  return deviceOpen;
}

bool Music::load(const char* path) {
  int32_t state = 0;
  while ((state = virl_web_music_load(path)) == 0) emscripten_sleep(kDecodeWaitMs);
  if (state < 0) return false;
  track = this;  // the page holds the one decoded track; any non-null handle marks it loaded
  return true;
}

bool Music::play() {
  virl_web_music_play(0);
  return true;
}

void Music::pause() {
  if (track) virl_web_music_pause();
}

void Music::resume() {
  if (track) virl_web_music_resume();
}

void Music::seekMs(uint32_t songMs) {
  if (track) virl_web_music_play(songMs);
}

// The page keeps the mute (with its volume control, remembered between visits).
void Music::setMuted(bool mute) {
  mutedNow = mute;  // what was asked; the page's gain, which muted() reads, is what is heard
  virl_web_music_mute(mute ? 1 : 0);
}

bool Music::muted() const { return virl_web_music_muted() != 0; }

void Music::close() {
  if (track) virl_web_music_stop();
  track = nullptr;
  deviceOpen = false;
}

const char* Music::error() { return "the browser could not open or decode the audio"; }

}  // namespace virl
