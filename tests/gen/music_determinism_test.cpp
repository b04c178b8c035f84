// The generator writes the same bytes every time: a fresh generation here
// must equal the one the build wrote into its data folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "music/music.h"
#include "music_test_util.h"

namespace {

TEST(MusicGeneration, TwoGenerationsWriteIdenticalFiles) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("virl_music_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(gen::writeMusic(dir.string()));
  for (const std::string& name : {gen::dataFileName(virl::kPatternDataPath), gen::dataFileName(virl::kMusicPath)}) {
    const auto fresh = musictest::readBytes((dir / name).string());
    const auto built = musictest::readBytes(std::string(VIRL_DATA_DIR) + "/" + name);
    ASSERT_FALSE(fresh.empty()) << name;
    EXPECT_TRUE(fresh == built) << name << " differs between two generations";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
