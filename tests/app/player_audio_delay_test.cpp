// The manual audio delay's keys and option: '-' and '+' (also '=' and the
// keypad's) step it by 10 ms within -1000..1000; the keys clash with none of
// the player's others and the new actions come after the old ones, whose
// numbers the browser's controls use. --audio-delay takes whole
// milliseconds in range, once, only for playing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"
#include "player/player.h"

namespace virl {
namespace {

TEST(PlayerAudioDelay, KeysAndActionNumbers) {
  struct Key {
    SDLKey key;
    PlayerAction action;
  };
  const Key keys[] = {{SDLK_MINUS, PlayerAction::AudioDelayLess},  {SDLK_KP_MINUS, PlayerAction::AudioDelayLess},
                      {SDLK_PLUS, PlayerAction::AudioDelayMore},   {SDLK_EQUALS, PlayerAction::AudioDelayMore},
                      {SDLK_KP_PLUS, PlayerAction::AudioDelayMore}};
  for (const Key& k : keys) EXPECT_EQ(actionForKey(k.key).action, k.action) << "key " << k.key;
  // Every other key keeps its action: none of them is one of the new ones.
  for (int32_t key = 0; key < SDLK_LAST; ++key) {
    const PlayerAction a = actionForKey(key).action;
    const bool delayKey = key == SDLK_MINUS || key == SDLK_KP_MINUS || key == SDLK_PLUS || key == SDLK_EQUALS ||
                          key == SDLK_KP_PLUS;
    EXPECT_EQ(a == PlayerAction::AudioDelayLess || a == PlayerAction::AudioDelayMore, delayKey) << "key " << key;
  }
  EXPECT_EQ(static_cast<int>(PlayerAction::SeekMs), 10);  // the browser's controls send these numbers
  EXPECT_EQ(static_cast<int>(PlayerAction::AudioDelayLess), 11);
  EXPECT_EQ(static_cast<int>(PlayerAction::AudioDelayMore), 12);
  EXPECT_EQ(static_cast<int>(PlayerAction::ToggleOverlay), 13);  // the page's, after the old ones
  EXPECT_EQ(static_cast<int>(PlayerAction::Quit), 14);
}

bool parse(std::vector<std::string> args, Options& options, std::string& error) {
  args.insert(args.begin(), "virl");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return parseOptions(static_cast<int>(args.size()), argv.data(), options, error);
}

TEST(PlayerAudioDelay, OptionValues) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int32_t delayMs;
  };
  const Case cases[] = {
      {{}, true, 0},
      {{"--audio-delay", "120"}, true, 120},
      {{"--audio-delay", "-40"}, true, -40},  // a value, not an option
      {{"--audio-delay=+15"}, true, 15},
      {{"--audio-delay", "1000"}, true, 1000},
      {{"--audio-delay", "-1000", "--scale", "2"}, true, -1000},
      {{"--audio-delay", "1001"}, false, 0},
      {{"--audio-delay", "-1001"}, false, 0},
      {{"--audio-delay", "99999999999999999999"}, false, 0},  // overflow
      {{"--audio-delay", "12ms"}, false, 0},
      {{"--audio-delay", ""}, false, 0},
      {{"--audio-delay"}, false, 0},
      {{"--audio-delay", "1", "--audio-delay", "2"}, false, 0},
      {{"--audio-delay", "10", "--hashes", "f.txt"}, false, 0},  // only for playing
  };
  for (const Case& c : cases) {
    Options options;
    std::string error;
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(parse(c.args, options, error), c.ok) << line << error;
    if (c.ok) EXPECT_EQ(options.audioDelayMs, c.delayMs) << line;
    else EXPECT_NE(error.find("audio-delay"), std::string::npos) << line << error;
  }
}

}  // namespace
}  // namespace virl
