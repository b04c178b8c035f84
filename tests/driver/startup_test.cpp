// The real start-up sequence on the generated data, without sound and on the
// virtual clock: what the 28 loading steps see one by one (the bar, how many
// random numbers have been drawn, which scenes exist, the depth clear and the
// two clock readings of the song's start), and the state it leaves; the same
// when the production is loaded ahead and the show started later (the
// browser's way), and with a loading hook that pauses inside the steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/loading_yield.h"
#include "driver/demo_main.h"
#include "driver/loading_console.h"
#include "base/random.h"
#include "base/ticks.h"
#include "gfx/screen.h"
#include "sync/song_clock.h"

namespace virl {
namespace {

constexpr uint32_t kStartTicks = 5000;  // the clock stands at kStartTicks + step after each step

// Random numbers each constructor draws, in the order the scenes are built:
// flower 200 particle colours, greetings 16 cubes x 2 angles, feedback 30
// sparks x 8 values x 2 draws, flare 40 flares x 4, credits 500 particles x 4.
constexpr struct {
  const char* scene;
  int draws;
} kSceneDraws[8] = {{"TitleScene", 0},      {"SpiderScene", 0},      {"FlowerScene", 200},
                    {"GreetsScene", 32},    {"FeedbackScene", 480},  {"LogoOverlayScene", 0},
                    {"FlareScene", 160},    {"CreditsScene", 2000}};

// What one step saw.
struct StepSeen {
  int32_t step;
  std::string bar;       // the 28 cells of console row 11 from column 5
  uint32_t randState;
  int scenesBuilt;       // slots set, in the written order; -1 if not a prefix of it
  Fixed depth;           // depth cell 0
  uint32_t musicStartTicks;  // 0 while there is no scheduler
};

Production* watched = nullptr;
std::vector<StepSeen> seen;
int pointsSinceStep = 0;            // loading points passed since the last step
std::vector<int> pointsBeforeStep;  // for each step, the points passed since the one before
void countPoint() { ++pointsSinceStep; }

std::string barOf(const LoadingConsole& console) {
  std::string bar;
  for (int c = 5; c < 5 + kLoadingSteps; ++c) bar += console.grid[11 * kConsoleColumns + c];
  return bar;
}

int scenesBuilt(const SceneSet& s) {
  const bool slot[8] = {bool(s.get<TitleScene>()),    bool(s.get<SpiderScene>()),      bool(s.get<FlowerScene>()),
                        bool(s.get<GreetsScene>()),   bool(s.get<FeedbackScene>()),    bool(s.get<LogoOverlayScene>()),
                        bool(s.get<FlareScene>()),    bool(s.get<CreditsScene>())};
  int n = 0;
  while (n < 8 && slot[n]) ++n;
  for (int k = n; k < 8; ++k)
    if (slot[k]) return -1;
  return n;
}

void watchStep() {
  const LoadingConsole& console = *LoadingConsole::instance();
  seen.push_back(StepSeen{console.stepCount, barOf(console), demoRandState(), scenesBuilt(watched->scenes),
                          Screen::instance()->depth[0],
                          watched->scheduler ? watched->scheduler->timing.songStartTicks() : 0});
  pointsBeforeStep.push_back(pointsSinceStep);
  pointsSinceStep = 0;
  setVirtualTicks(kStartTicks + static_cast<uint32_t>(console.stepCount));
}

// The generator's state after the first n numbers of the sequence.
uint32_t stateAfter(int n) {
  demoSrand(1);
  for (int i = 0; i < n; ++i) demoRand();
  return demoRandState();
}

std::string barAfter(int steps) {
  std::string bar = "abbbbbbbbbbbbbbbbbbbbbbbbbbc";
  for (int k = 0; k < steps; ++k) bar[static_cast<size_t>(k)] = k == 0 ? 'd' : k == 27 ? 'f' : 'e';
  return bar;
}

// The ways the start-up runs: whole (the desktop), or loaded ahead and the
// show started after a wait (the browser, before and after the press); with
// or without a loading hook.
struct StartWay {
  const char* name;
  bool ahead;        // loadProduction, the clock moved to kPressTicks, then startShow
  bool hooked;       // a loading hook counts the points inside the steps
};
constexpr uint32_t kPressTicks = kStartTicks + 4000;
const StartWay kStartWays[] = {
    {"whole", false, false},
    {"loaded ahead, started later", true, false},
    {"loaded ahead with a loading hook", true, true},
};

TEST(StartUp, TwentyEightStepsFillTheBarAroundTablesScenesAndTheSongStart) {
  for (const StartWay& way : kStartWays) {
    SCOPED_TRACE(way.name);
    // Expected at step s: scenes built, random numbers drawn, the song start reading.
    std::vector<StepSeen> expected;
    int drawn = 65535;  // all drawn before the first step
    const uint32_t showStart = way.ahead ? kPressTicks : kStartTicks + 25;  // the clock as startShow begins
    for (int32_t s = 1; s <= kLoadingSteps; ++s) {
      const int scenes = s <= 17 ? 0 : s <= 24 ? s - 17 : 8;  // 16 sine + 1 cosine steps, then one per scene
      if (s >= 18 && s <= 25) drawn += kSceneDraws[s - 18].draws;
      const uint32_t songStart = s <= 25 ? 0 : s <= 27 ? showStart : kStartTicks + 27;
      expected.push_back(StepSeen{s, barAfter(s), stateAfter(drawn), scenes, s >= 25 ? 100 : kFarDepth, songStart});
    }

    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(VIRL_DATA_DIR).parent_path());
    LoadingConsole::destroyInstance();
    Screen::destroyInstance();
    SongClock::destroyInstance();
    Screen::configure(ScreenMode{.ownBuffer = true, .hidden = true});
    Screen::instance()->clearDepth(kFarDepth);
    demoSrand(1);
    useVirtualTicks(kStartTicks);
    Production production;
    watched = &production;
    seen.clear();
    pointsBeforeStep.clear();
    pointsSinceStep = 0;
    if (way.hooked) setLoadingYield(countPoint);
    LoadingConsole::instance()->afterStep = watchStep;
    if (way.ahead) {
      loadProduction(production);
      setVirtualTicks(kPressTicks);
      startShow(production, Sound::Silent);
    } else {
      startUp(production, Sound::Silent);
    }
    LoadingConsole::instance()->afterStep = nullptr;
    setLoadingYield(nullptr);

    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
      const StepSeen& got = seen[i];
      const StepSeen& want = expected[i];
      const int scene = want.step >= 18 && want.step <= 25 ? want.step - 18 : -1;
      SCOPED_TRACE("step " + std::to_string(want.step) +
                   (scene >= 0 ? std::string(" after ") + kSceneDraws[scene].scene : std::string()));
      EXPECT_EQ(got.step, want.step);
      EXPECT_EQ(got.bar, want.bar);
      EXPECT_EQ(got.randState, want.randState);
      EXPECT_EQ(got.scenesBuilt, want.scenesBuilt);
      EXPECT_EQ(got.depth, want.depth);
      if (want.step > 25) {
        EXPECT_EQ(got.musicStartTicks, want.musicStartTicks);
      }
    }
    // The bar is full as the main loop begins; the song time counts from the
    // reading after the device step, just before the music would play.
    EXPECT_EQ(barOf(*LoadingConsole::instance()), "deeeeeeeeeeeeeeeeeeeeeeeeeef");
    EXPECT_EQ(LoadingConsole::instance()->stepCount, kLoadingSteps);
    EXPECT_EQ(production.scheduler->timing.songStartTicks(), kStartTicks + 27);
    EXPECT_FALSE(production.music.loaded());
    // The hook pauses inside the long steps: the title's and the logo
    // overlay's 512-row maps every 32 rows, after each picture. Without it
    // nothing counts.
    ASSERT_EQ(pointsBeforeStep.size(), expected.size());
    EXPECT_GE(pointsBeforeStep[17], way.hooked ? 16 + 3 : 0) << "the title scene";
    EXPECT_GE(pointsBeforeStep[22], way.hooked ? 16 + 2 : 0) << "the logo overlay scene";
    if (!way.hooked) {
      for (int points : pointsBeforeStep) EXPECT_EQ(points, 0);
    }

    shutDown(production);
    Screen::configure(ScreenMode{});
    useRealTicks();
    std::filesystem::current_path(previous);
  }
}

}  // namespace
}  // namespace virl
