// The music opened afresh on a thread of its own, on SDL's dummy audio
// driver: while the thread works the music says it is not loaded and the
// player's calls (pause, resume, seek, mute) leave the mixer alone; once it
// is done the track starts at the song time given at the end, playing or
// paused as asked, its count at that song time. A track whose file went
// away fails, leaves the music closed, and a later reopening tries again.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/music.h"
#include "driver/music_clock.h"

namespace virl {
namespace {

// Asks finishReopenAt until the thread is done (at most 3 s).
Music::Reopened finishWhenDone(Music& music, uint32_t songMs, bool paused) {
  Music::Reopened done = Music::Reopened::NotYet;
  for (int waited = 0; done == Music::Reopened::NotYet && waited < 3000; waited += 2) {
    done = music.finishReopenAt(songMs, paused);
    if (done == Music::Reopened::NotYet) SDL_Delay(2);
  }
  return done;
}

TEST(MusicReopen, StartsTheTrackAfreshAtTheSongTimeGivenAtTheEnd) {
  const std::string path = std::string(VIRL_DATA_DIR) + "/tirrowave.ogg";
  struct Case {
    const char* name;
    bool paused;           // the player's state when the reopening ends
    bool callsMeanwhile;   // pause, seek, resume and mute while the thread works
  };
  const Case cases[] = {
      {"playing", false, false},
      {"paused", true, false},
      {"player's calls meanwhile", false, true},
  };
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Music music;
    ASSERT_TRUE(music.openDevice()) << Music::error();
    ASSERT_TRUE(music.load(path.c_str())) << Music::error();
    ASSERT_TRUE(music.play());
    const uint32_t epochBefore = musicProgress().epoch;
    EXPECT_EQ(music.finishReopenAt(5000, false), Music::Reopened::NotYet);  // nothing begun

    music.beginReopen();
    EXPECT_TRUE(music.reopening());
    EXPECT_FALSE(music.loaded());
    if (c.callsMeanwhile) {
      music.pause();
      music.seekMs(90000);
      music.resume();
      music.setMuted(true);
    }
    ASSERT_EQ(finishWhenDone(music, 61000, c.paused), Music::Reopened::Playing);
    EXPECT_FALSE(music.reopening());
    EXPECT_TRUE(music.loaded());
    const MusicProgress started = musicProgress();
    EXPECT_NE(started.epoch, epochBefore);
    EXPECT_EQ(started.playing != 0, !c.paused);
    EXPECT_LE(started.handedFrames - 61u * 22050u, 1024u);  // at 61 s, a buffer may have been mixed since
    EXPECT_EQ(Mix_PausedMusic() != 0, c.paused);
    EXPECT_EQ(Mix_VolumeMusic(-1), c.callsMeanwhile ? 0 : 128);  // the mute asked for meanwhile holds
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(MusicReopen, ATrackThatCannotBeLoadedFailsAndIsTriedAgain) {
  const std::filesystem::path copy = std::filesystem::current_path() / "reopen_track.ogg";
  std::filesystem::copy_file(std::string(VIRL_DATA_DIR) + "/tirrowave.ogg", copy,
                             std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path away = copy.string() + ".away";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
  {
    Music music;
    ASSERT_TRUE(music.openDevice()) << Music::error();
    ASSERT_TRUE(music.load(copy.c_str())) << Music::error();
    ASSERT_TRUE(music.play());
    std::filesystem::rename(copy, away);
    music.beginReopen();
    EXPECT_EQ(finishWhenDone(music, 3000, false), Music::Reopened::Failed);
    EXPECT_FALSE(music.loaded());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);  // closed
    EXPECT_FALSE(musicProgress().playing);

    std::filesystem::rename(away, copy);
    music.beginReopen();  // the file is remembered while closed
    EXPECT_EQ(finishWhenDone(music, 3000, false), Music::Reopened::Playing);
    EXPECT_TRUE(music.loaded());
    EXPECT_TRUE(musicProgress().playing);

    music.beginReopen();
  }  // the destructor waits for a reopening's thread before it closes
  EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::filesystem::remove(copy);
}

}  // namespace
}  // namespace virl
