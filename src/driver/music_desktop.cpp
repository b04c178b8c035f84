// The music over SDL_mixer: the track is decoded and mixed on SDL's audio
// thread; the main thread only starts, pauses, moves and stops it.
#include "driver/music.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace virl {
namespace {
Mix_Music* handle(void* track) { return static_cast<Mix_Music*>(track); }
}  // namespace

bool Music::openDevice() {
  if (Mix_OpenAudio(kAudioFormat.frequency, kAudioFormat.sampleFormat, kAudioFormat.channels,
                    kAudioFormat.chunkSamples) < 0)
    return false;
  deviceOpen = true;
  return true;
}

bool Music::load(const char* path) {
  track = Mix_LoadMUS(path);
  return track != nullptr;
}

bool Music::play() {
  if (Mix_PlayMusic(handle(track), -1) == -1) return false;
  Mix_Volume(-1, 128);
  Mix_VolumeMusic(128);
  return true;
}

void Music::pause() {
  if (track) Mix_PauseMusic();
}

void Music::resume() {
  if (track) Mix_ResumeMusic();
}

void Music::seekMs(uint32_t songMs) {
  if (!track) return;
  // For OGG the position is in seconds from the start of the track.
  Mix_SetMusicPosition(songMs / 1000.0);
}

void Music::setMuted(bool mute) {
  mutedNow = mute;
  if (track) Mix_VolumeMusic(mute ? 0 : 128);
}

bool Music::muted() const { return mutedNow; }

void Music::close() {
  if (track) {
    Mix_HaltMusic();
    Mix_FreeMusic(handle(track));
    track = nullptr;
  }
  if (deviceOpen) {
    Mix_CloseAudio();
    deviceOpen = false;
  }
}

const char* Music::error() { return SDL_GetError(); }

}  // namespace virl
