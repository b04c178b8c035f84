// The eight scene slots, owned by demoMain for the whole run. Construction and
// destruction follow the fixed order Title, Spider, Flower, Greets, Feedback,
// LogoOverlay, Flare, Credits (the random sequence depends on it).
#pragma once
#include <memory>

#include "scenes/credits_scene.h"
#include "scenes/feedback_scene.h"
#include "scenes/flare_scene.h"
#include "scenes/flower_scene.h"
#include "scenes/greets_scene.h"
#include "scenes/logo_overlay_scene.h"
#include "scenes/spider_scene.h"
#include "scenes/title_scene.h"

namespace virl {

struct SceneSet {
  std::unique_ptr<TitleScene> title;
  std::unique_ptr<SpiderScene> spider;
  std::unique_ptr<FlowerScene> flower;
  std::unique_ptr<GreetsScene> greets;
  std::unique_ptr<FeedbackScene> feedback;
  std::unique_ptr<LogoOverlayScene> logoOverlay;
  std::unique_ptr<FlareScene> flare;
  std::unique_ptr<CreditsScene> credits;

  // Constructs the scenes in order, calling onStep after each of the first seven.
  void construct(void (*onStep)());
  // Destroys the scenes in construction order.
  void destroy();
};

}  // namespace virl
