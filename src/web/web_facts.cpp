// What the page needs to know about the show, taken from the program so that
// the page retypes none of it: the screen's size, the music's sample rate,
// the frame period, the audio delay's range, the player's action codes
// (PlayerAction, by the names the page uses), the last frame a seek goes to
// and where each scene starts, as one JSON text the page reads once after
// start-up (virl_web_facts). The scene starts are found by walking the
// timeline's frames and noting where the SceneMask changes, so they follow
// the scheduler's own choice of scene by pattern position.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "player/player.h"
#include "player/sound_sync.h"
#include "driver/frame_scheduler.h"
#include "driver/music.h"
#include "driver/scene_mask.h"
#include "gfx/screen.h"

namespace virl {
namespace {

struct NamedAction {
  const char* name;
  PlayerAction action;
};
constexpr NamedAction kActions[] = {
    {"togglePause", PlayerAction::TogglePause}, {"patternBack", PlayerAction::PatternBack},
    {"patternForward", PlayerAction::PatternForward}, {"first", PlayerAction::First},
    {"last", PlayerAction::Last}, {"frameBack", PlayerAction::FrameBack},
    {"frameForward", PlayerAction::FrameForward}, {"tenth", PlayerAction::Tenth},
    {"toggleMute", PlayerAction::ToggleMute}, {"seekMs", PlayerAction::SeekMs},
    {"toggleOverlay", PlayerAction::ToggleOverlay}, {"quit", PlayerAction::Quit},
};

// The names the seek bar's marks and tip give the scenes.
struct NamedScene {
  int32_t mask;
  const char* name;
};
constexpr NamedScene kSceneNames[] = {
    {kMaskFeedbackSpider, "feedback and spider"}, {kMaskTitle, "title"}, {kMaskGreets, "greets"},
    {kMaskCredits, "credits"}, {kMaskLogoOverlay, "logo overlay"}, {kMaskFlower, "flower"},
    {kMaskFlare, "flare field"}, {kMaskNoise, "noise finale"},
};

const char* sceneName(int32_t mask) {
  for (const NamedScene& scene : kSceneNames)
    if (scene.mask == mask) return scene.name;
  return "";
}

std::string factsJson() {
  const uint32_t frames = timelineFrameCount();
  const uint32_t lastFrame = frames - 2;  // the quit frame's predecessor: the last frame a seek shows
  std::string json = "{\"screenWidth\":" + std::to_string(kScreenWidth);
  json += ",\"screenHeight\":" + std::to_string(kScreenHeight);
  json += ",\"audioRateHz\":" + std::to_string(kAudioFormat.frequency);
  json += ",\"framePeriodMs\":" + std::to_string(kFramePeriodMs);
  json += ",\"lastFrameMs\":" + std::to_string(lastFrame * kFramePeriodMs);
  json += ",\"audioDelayLimitMs\":" + std::to_string(kAudioDelayLimitMs);
  json += ",\"actions\":{";
  bool first = true;
  for (const NamedAction& named : kActions) {
    json += std::string(first ? "" : ",") + "\"" + named.name + "\":" + std::to_string(static_cast<int>(named.action));
    first = false;
  }
  json += "},\"scenes\":[";
  int32_t previous = 0;
  for (uint32_t k = 0; k <= lastFrame; ++k) {
    const int32_t mask = sceneMaskFor(positionAt(k * kFramePeriodMs));
    if (mask == previous) continue;
    json += std::string(k == 0 ? "" : ",") + "{\"ms\":" + std::to_string(k * kFramePeriodMs) + ",\"name\":\"" +
            sceneName(mask) + "\"}";
    previous = mask;
  }
  json += "]}";
  return json;
}

}  // namespace
}  // namespace virl

// The facts as a JSON text, made on the first call and kept (the page reads
// it with UTF8ToString):
//   {"screenWidth": 320, "screenHeight": 240, "audioRateHz": 22050 (the track's),
//    "framePeriodMs": 33, "lastFrameMs": ms of the last frame a seek shows,
//    "audioDelayLimitMs": 1000 (the audio delay's range, either way),
//    "actions": {"togglePause": PlayerAction value, ...},
//    "scenes": [{"ms": first frame's song time, "name": "title"}, ...]}
extern "C" EMSCRIPTEN_KEEPALIVE const char* virl_web_facts() {
  static const std::string facts = virl::factsJson();
  return facts.c_str();
}
