// A jump made while the music is paused: the first sound on resume must be
// the new place's. The mixer's output is recorded through the post-mix hook
// on SDL's dummy audio driver and compared with the track decoded on its own
// by libvorbisfile from the new place; any sound before the new place's
// first samples line up is the old place still playing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "driver/music.h"

namespace virl {
namespace {

constexpr int32_t kRate = 22050;
constexpr size_t kRecordFrames = 4 * 1024;  // four mixing buffers after the resume
constexpr size_t kMatchFrames = 256;        // frames that must line up with the new place

// The hook's recording: stereo frames of the buffers mixed while `recording` is set.
std::vector<int16_t> recorded(2 * kRecordFrames);
std::atomic<size_t> recordedFrames{0};
std::atomic<bool> recording{false};
std::atomic<int> buffersMixed{0};

void recordMix(void*, Uint8* stream, int length) {
  ++buffersMixed;
  if (!recording) return;
  const size_t frames = static_cast<size_t>(length) / 4;
  const size_t at = recordedFrames;
  const size_t take = std::min(frames, kRecordFrames - at);
  std::memcpy(recorded.data() + 2 * at, stream, take * 4);
  recordedFrames = at + take;
}

void waitForBuffers(int count) {
  const int until = buffersMixed + count;
  for (int waited = 0; buffersMixed < until && waited < 3000; waited += 5) SDL_Delay(5);
}

// The track's stereo frames [first, first + count), decoded by libvorbisfile.
std::vector<int16_t> decodeTrack(const std::string& path, int64_t first, size_t count) {
  OggVorbis_File file;
  std::vector<int16_t> frames;
  if (ov_fopen(path.c_str(), &file) != 0) return frames;
  if (ov_pcm_seek(&file, first) == 0) {
    frames.resize(2 * count);
    size_t bytes = 0;
    int section = 0;
    while (bytes < frames.size() * 2) {
      const long got = ov_read(&file, reinterpret_cast<char*>(frames.data()) + bytes,
                               static_cast<int>(frames.size() * 2 - bytes), 0, 2, 1, &section);
      if (got <= 0) break;
      bytes += static_cast<size_t>(got);
    }
    frames.resize(bytes / 2);
  }
  ov_clear(&file);
  return frames;
}

TEST(MusicSeekResume, NothingOfTheOldPlaceIsHeardAfterAJumpWhilePaused) {
  // The program opens kMusicPath ("data/<name>"); the build's data folder holds <name>.
  const std::string path = std::string(VIRL_DATA_DIR) + "/" + (kMusicPath + 5);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  Music music;
  ASSERT_TRUE(music.openDevice()) << Music::error();
  ASSERT_TRUE(music.load(path.c_str())) << Music::error();
  Mix_SetPostMix(recordMix, nullptr);
  ASSERT_TRUE(music.play()) << Music::error();

  // Jumps back and forward, each from wherever the decoder happens to stand;
  // whole seconds are whole sample counts at 22050 Hz.
  struct Jump {
    uint32_t toMs;
  };
  for (const Jump jump : {Jump{61000}, Jump{23000}, Jump{97000}}) {
    SCOPED_TRACE("jump to " + std::to_string(jump.toMs) + " ms");
    waitForBuffers(3);  // the track plays a while where it is
    music.pause();
    waitForBuffers(2);
    music.seekMs(jump.toMs);
    waitForBuffers(1);
    recordedFrames = 0;
    recording = true;
    music.resume();
    for (int waited = 0; recordedFrames < kRecordFrames && waited < 3000; waited += 5) SDL_Delay(5);
    recording = false;
    SDL_LockAudio();  // the audio thread has left the hook
    SDL_UnlockAudio();
    ASSERT_EQ(recordedFrames, kRecordFrames);

    const int64_t newPlace = int64_t{jump.toMs} * kRate / 1000;
    const std::vector<int16_t> expected = decodeTrack(path, newPlace, kMatchFrames);
    ASSERT_EQ(expected.size(), 2 * kMatchFrames);
    // The recording starts with silence from the buffers mixed while still
    // paused; then the new place must follow at once.
    size_t lineUp = kRecordFrames;
    for (size_t at = 0; at + kMatchFrames <= kRecordFrames && lineUp == kRecordFrames; ++at)
      if (std::memcmp(recorded.data() + 2 * at, expected.data(), expected.size() * 2) == 0) lineUp = at;
    ASSERT_LT(lineUp, kRecordFrames) << "the new place is not heard within " << kRecordFrames << " samples";
    size_t oldPlaceFrames = 0;
    for (size_t at = 0; at < lineUp; ++at)
      if (recorded[2 * at] != 0 || recorded[2 * at + 1] != 0) ++oldPlaceFrames;
    EXPECT_EQ(oldPlaceFrames, 0u) << "samples of the old place heard before the new place";
  }
  Mix_SetPostMix(nullptr, nullptr);
  music.close();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace virl
