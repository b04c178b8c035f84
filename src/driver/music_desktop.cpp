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

bool Music::load(const char* file) {
  track = Mix_LoadMUS(file);
  if (track) path = file;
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
  const double seconds = songMs / 1000.0;
  // SDL_mixer's OGG decoder keeps the unplayed rest of its latest decoded
  // block through a seek and plays it first: up to
  // 46 ms of the old place, heard at once or on resume. A track opened afresh
  // has nothing decoded yet, so it replaces the old one, started at the new
  // place under the audio lock (no buffer is mixed in between) and paused
  // again if it was. If the file cannot be opened again, the old track
  // moves as before.
  Mix_Music* fresh = Mix_LoadMUS(path.c_str());
  if (!fresh) {
    Mix_SetMusicPosition(seconds);
    return;
  }
  SDL_LockAudio();
  const bool paused = Mix_PausedMusic() != 0;
  Mix_FreeMusic(handle(track));  // halts it first
  track = fresh;
  Mix_FadeInMusicPos(fresh, -1, 0, seconds);  // looping, like play(); starts unpaused
  if (paused) Mix_PauseMusic();
  SDL_UnlockAudio();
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
    path.clear();
  }
  if (deviceOpen) {
    Mix_CloseAudio();
    deviceOpen = false;
  }
}

const char* Music::error() { return SDL_GetError(); }

}  // namespace virl
