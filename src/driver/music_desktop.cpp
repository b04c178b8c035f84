// The music over SDL_mixer: the track is decoded and mixed on SDL's audio
// thread; the main thread only starts, pauses, moves and stops it. The
// post-mix hook counts the track's frames handed to the device
// (music_clock.h); every call that changes what the mixer plays does so
// under the audio lock together with the count. The mixer has one owner at
// a time: the main thread, or while the device is opened afresh the
// reopening's thread, during which the main thread calls nothing of
// SDL_mixer or SDL's audio.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <thread>

#include "base/ticks.h"
#include "driver/music.h"
#include "driver/music_clock.h"
#include "driver/shared_cell.h"

namespace virl {
namespace {
Mix_Music* handle(void* track) { return static_cast<Mix_Music*>(track); }

// The count, written only under the audio lock (by the hook, which SDL runs
// with it held, or by the main thread holding it): one writer at a time.
SharedCell<MusicProgress> progressCell;
MusicProgress progress;  // the writer's copy; touched only under the audio lock

constexpr uint32_t kBytesPerFrame = 4;  // stereo, 16-bit

// SDL_mixer's post-mix hook, on the audio thread with the audio lock held.
void countMixed(void*, Uint8*, int bytes) {
  if (progress.playing) progress.handedFrames += static_cast<uint32_t>(bytes) / kBytesPerFrame;
  progress.mixedAtTicks = ticksNow();
  ++progress.mixes;
  progressCell.write(progress);
}

// A start, pause, resume or seek, under the audio lock with the mixer call.
void changePlayback(bool playing, uint32_t handedFrames) {
  ++progress.epoch;
  progress.playing = playing ? 1 : 0;
  progress.handedFrames = handedFrames;
  progressCell.write(progress);
}

uint32_t framesAt(uint32_t songMs) {
  return static_cast<uint32_t>(uint64_t{songMs} * static_cast<uint32_t>(kAudioFormat.frequency) / 1000);
}

}  // namespace

MusicProgress musicProgress() { return progressCell.read(); }

bool Music::openDevice() {
  if (Mix_OpenAudio(kAudioFormat.frequency, kAudioFormat.sampleFormat, kAudioFormat.channels,
                    kAudioFormat.chunkSamples) < 0)
    return false;
  deviceOpen = true;
  SDL_LockAudio();
  progress = MusicProgress{progress.epoch + 1};
  progressCell.write(progress);
  SDL_UnlockAudio();
  Mix_SetPostMix(countMixed, nullptr);
  return true;
}

bool Music::load(const char* file) {
  track = Mix_LoadMUS(file);
  if (track) path = file;
  return track != nullptr;
}

bool Music::play() {
  SDL_LockAudio();  // the first buffer with music is counted from frame 0
  const bool started = Mix_PlayMusic(handle(track), -1) != -1;
  if (started) changePlayback(true, 0);
  SDL_UnlockAudio();
  if (!started) return false;
  Mix_Volume(-1, 128);
  Mix_VolumeMusic(128);
  return true;
}

void Music::pause() {
  if (!track || reopen) return;
  SDL_LockAudio();
  Mix_PauseMusic();
  changePlayback(false, progress.handedFrames);
  SDL_UnlockAudio();
}

void Music::resume() {
  if (!track || reopen) return;
  SDL_LockAudio();
  Mix_ResumeMusic();
  changePlayback(true, progress.handedFrames);
  SDL_UnlockAudio();
}

void Music::seekMs(uint32_t songMs) {
  if (!track || reopen) return;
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
  SDL_LockAudio();
  const bool paused = Mix_PausedMusic() != 0;
  if (fresh) {
    Mix_FreeMusic(handle(track));  // halts it first
    track = fresh;
    Mix_FadeInMusicPos(fresh, -1, 0, seconds);  // looping, like play(); starts unpaused
    if (paused) Mix_PauseMusic();
  } else {
    Mix_SetMusicPosition(seconds);
  }
  // vorbisfile seeks to the frame at or before the time, as framesAt counts.
  changePlayback(!paused, framesAt(songMs));
  SDL_UnlockAudio();
}

void Music::setMuted(bool mute) {
  mutedNow = mute;
  if (track && !reopen) Mix_VolumeMusic(mute ? 0 : 128);
}

bool Music::muted() const { return mutedNow; }

void Music::close() {
  if (reopen) endReopening();
  closeMixer();
}

void Music::closeMixer() {
  if (deviceOpen) {
    Mix_SetPostMix(nullptr, nullptr);
    SDL_LockAudio();
    changePlayback(false, 0);
    SDL_UnlockAudio();
  }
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

// The thread that closes and opens the device; it touches the Music's
// track, path, reopenPath and deviceOpen, which the main thread leaves alone
// until it has joined it.
struct Music::Reopening {
  std::thread thread;
  std::atomic<bool> done{false};
  bool opened = false;  // the device opened and the track loaded; read after the join
};

void Music::beginReopen() {
  if (reopen) return;
  std::string file = path.empty() ? reopenPath : path;
  if (file.empty()) return;
  reopen = new Reopening;
  Reopening* r = reopen;
  r->thread = std::thread([this, r, file] {
    closeMixer();
    reopenPath = file;  // kept while closed, for the next try
    r->opened = openDevice() && load(file.c_str());
    if (r->opened) reopenPath.clear();
    r->done.store(true, std::memory_order_release);
  });
}

bool Music::endReopening() {
  reopen->thread.join();
  const bool opened = reopen->opened;
  delete reopen;
  reopen = nullptr;
  return opened;
}

Music::Reopened Music::finishReopenAt(uint32_t songMs, bool paused) {
  if (!reopen || !reopen->done.load(std::memory_order_acquire)) return Reopened::NotYet;
  if (!endReopening()) {
    close();  // a device that opened without its track is closed again
    return Reopened::Failed;
  }
  // Started and positioned under the audio lock, so no buffer of the track
  // is mixed before the count says where it is (0.4 ms measured for the seek).
  SDL_LockAudio();
  const bool started = Mix_FadeInMusicPos(handle(track), -1, 0, songMs / 1000.0) != -1;
  if (started && paused) Mix_PauseMusic();
  changePlayback(started && !paused, framesAt(songMs));
  SDL_UnlockAudio();
  Mix_Volume(-1, 128);
  setMuted(mutedNow);
  if (started) return Reopened::Playing;
  reopenPath = path;
  close();
  return Reopened::Failed;
}

const char* Music::error() { return SDL_GetError(); }

}  // namespace virl
