// The production's music: one track on the sound device, played looping from
// song time 0, which the player can pause, resume and move to another song
// time. One small class with one implementation per platform (SDL_mixer on the
// desktop in music_desktop.cpp, Web Audio in the browser); the build picks the
// source file, so nothing else knows which is behind it.
// Invariant: load() only after openDevice(), play() only after load(); close()
// halts and frees the track, then closes the device, and is safe to repeat.
#pragma once
#include <cstdint>
#include <string>

namespace virl {

// The sound device's format: 22050 Hz, signed 16-bit little-endian samples
// (SDL's AUDIO_S16LSB, 0x8010), stereo, 1024 samples per mixing buffer.
struct AudioFormat {
  int32_t frequency;
  uint16_t sampleFormat;
  int32_t channels;
  int32_t chunkSamples;
};
constexpr AudioFormat kAudioFormat{22050, 0x8010, 2, 1024};

// The track the production plays, written by the generator under this name.
constexpr const char* kMusicPath = "data/tirrowave.ogg";

class Music {
 public:
  Music() = default;
  ~Music() { close(); }
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  // Opens the sound device with kAudioFormat. False on failure (see error()).
  bool openDevice();
  // Loads the track from a file. False on failure.
  bool load(const char* path);
  // Starts the track from its beginning, looping without end, then sets every
  // sound channel and the music to full volume. False if it cannot start.
  bool play();
  void pause();
  void resume();
  // Moves playback to songMs milliseconds from the start of the track; a
  // paused track stays paused. The first sound after the move, at once or on
  // resume, is the new place's: nothing of the old place is still queued.
  void seekMs(uint32_t songMs);
  // Silences the music or brings it back at full volume; playback goes on either way.
  void setMuted(bool mute);
  bool muted() const;
  // Halts and frees the track, then closes the device; does nothing for what
  // was never opened.
  void close();
  // The device opened afresh (its sound server went away and is back), in
  // two steps so that no frame waits for it. beginReopen() hands the mixer
  // to a thread of its own, which halts and frees the track, closes the
  // device (SDL waits there for its audio thread and the old stream, some
  // 60 ms), opens it again and loads the track from its file. Until the
  // reopening is finished nothing else touches the mixer: loaded() is false,
  // pause, resume and seeks do nothing (the track starts afresh at the song
  // time given at the end) and a mute is kept for the new track. Desktop
  // only (the page's audio context has no server to lose).
  void beginReopen();
  // A reopening has begun and is not finished.
  bool reopening() const { return reopen != nullptr; }
  // While reopening, between frames: NotYet while the thread works (nothing
  // waits for it); once it is done, Playing with the track started at songMs
  // (paused if `paused`, muted as asked), or Failed when the device or the
  // track did not open (the music is closed then; a later beginReopen()
  // tries again).
  enum class Reopened { NotYet, Playing, Failed };
  Reopened finishReopenAt(uint32_t songMs, bool paused);
  // True between a successful load() and close(), outside a reopening.
  bool loaded() const { return track != nullptr && reopen == nullptr; }
  // The platform's text for the latest failure.
  static const char* error();

 private:
  struct Reopening;  // the thread that owns the mixer while it is opened afresh (desktop)
  // Waits for a reopening's thread and ends it; true if it opened the device and loaded the track.
  bool endReopening();
  // close() for the mixer's owner: the main thread, or the reopening's thread.
  void closeMixer();

  void* track = nullptr;  // the platform's handle of the loaded track
  std::string path;       // the loaded track's file, for opening it afresh
  std::string reopenPath;  // the file while a reopening waits for the device
  // Set while reopening (the main thread's; end with endReopening): until
  // then only its thread touches track, path, reopenPath and deviceOpen.
  Reopening* reopen = nullptr;
  bool deviceOpen = false;
  bool mutedNow = false;  // the mute last asked for (the browser's page keeps its own, which muted() reads there)
};

}  // namespace virl
