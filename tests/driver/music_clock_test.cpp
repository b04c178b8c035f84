// The music's own clock on SDL's dummy audio driver: from play() every mixed
// buffer adds its 1024 frames; a pause stops the count while buffers go on
// being mixed, a seek puts it at the new place's frame (also while paused),
// resume goes on from there; each start, pause, resume and seek changes the
// epoch, and close() stops the count.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "driver/music.h"
#include "driver/music_clock.h"

namespace virl {
namespace {

// Waits until `count` more buffers have been mixed (at most 3 s).
MusicProgress afterMixes(uint32_t count) {
  const uint32_t until = musicProgress().mixes + count;
  for (int waited = 0; musicProgress().mixes < until && waited < 3000; waited += 2) SDL_Delay(2);
  return musicProgress();
}

TEST(MusicClock, CountsWhatTheMixerHandsOut) {
  const std::string path = std::string(VIRL_DATA_DIR) + "/tirrowave.ogg";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    Music music;
    ASSERT_TRUE(music.openDevice()) << Music::error();
    ASSERT_TRUE(music.load(path.c_str())) << Music::error();
    const MusicProgress opened = afterMixes(2);
    EXPECT_FALSE(opened.playing);
    EXPECT_EQ(opened.handedFrames, 0u);  // buffers of silence count nothing

    ASSERT_TRUE(music.play());
    const MusicProgress started = musicProgress();
    EXPECT_NE(started.epoch, opened.epoch);
    EXPECT_TRUE(started.playing);
    EXPECT_LE(started.handedFrames, 1024u);  // a buffer may have been mixed already
    const MusicProgress a = afterMixes(1);
    const MusicProgress b = afterMixes(3);
    EXPECT_EQ(a.handedFrames % 1024, 0u);
    EXPECT_EQ(b.handedFrames - a.handedFrames, 1024u * (b.mixes - a.mixes));
    EXPECT_GE(b.mixedAtTicks, a.mixedAtTicks);

    music.pause();
    const MusicProgress paused = musicProgress();
    EXPECT_FALSE(paused.playing);
    EXPECT_NE(paused.epoch, b.epoch);
    const MusicProgress stillPaused = afterMixes(3);
    EXPECT_EQ(stillPaused.handedFrames, paused.handedFrames);

    music.seekMs(61000);  // while paused: stays paused, at the new place
    const MusicProgress moved = musicProgress();
    EXPECT_FALSE(moved.playing);
    EXPECT_EQ(moved.handedFrames, 61u * 22050u);
    EXPECT_NE(moved.epoch, stillPaused.epoch);
    EXPECT_EQ(afterMixes(2).handedFrames, 61u * 22050u);

    music.resume();
    const MusicProgress resumed = afterMixes(2);
    EXPECT_TRUE(resumed.playing);
    EXPECT_GT(resumed.handedFrames, 61u * 22050u);
    EXPECT_EQ((resumed.handedFrames - 61u * 22050u) % 1024, 0u);

    music.seekMs(33);  // while playing: the frame at or before 33 ms
    EXPECT_EQ(musicProgress().handedFrames, 727u);
    EXPECT_TRUE(musicProgress().playing);

    music.close();
    const MusicProgress closed = musicProgress();
    EXPECT_FALSE(closed.playing);
    SDL_Delay(150);
    EXPECT_EQ(musicProgress().mixes, closed.mixes);  // the hook is gone
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
}  // namespace virl
