// The sound device is opened as the music needs it: 22050 Hz, signed 16-bit
// little-endian samples, stereo, mixed in buffers of 1024 samples. Checked on
// SDL's dummy audio driver from what the device reports and from the size of
// the buffers the mixer hands to a post-mix hook.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>

#include "driver/music.h"

namespace virl {
namespace {

std::atomic<int> mixedBytes{0};

void recordBufferSize(void*, Uint8*, int length) { mixedBytes = length; }

TEST(MusicDevice, OpensAt22050HzSigned16BitStereoWith1024SampleBuffers) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    Music music;
    ASSERT_TRUE(music.openDevice()) << Music::error();
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);

    mixedBytes = 0;
    Mix_SetPostMix(recordBufferSize, nullptr);
    for (int waited = 0; mixedBytes == 0 && waited < 2000; waited += 10) SDL_Delay(10);
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_EQ(mixedBytes, 1024 * 2 * 2);  // 1024 samples x 2 channels x 2 bytes
  }  // the destructor closes the device
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace virl
