// Scene construction and destruction in the fixed order.
#include "driver/scene_set.h"

namespace virl {

void SceneSet::construct(void (*onStep)()) {
  auto stepAfter = [onStep] {
    if (onStep) onStep();
  };
  title = std::make_unique<TitleScene>();
  stepAfter();
  spider = std::make_unique<SpiderScene>();
  stepAfter();
  flower = std::make_unique<FlowerScene>();
  stepAfter();
  greets = std::make_unique<GreetsScene>();
  stepAfter();
  feedback = std::make_unique<FeedbackScene>();
  stepAfter();
  logoOverlay = std::make_unique<LogoOverlayScene>();
  stepAfter();
  flare = std::make_unique<FlareScene>();
  stepAfter();
  credits = std::make_unique<CreditsScene>();
}

void SceneSet::destroy() {
  title.reset();
  spider.reset();
  flower.reset();
  greets.reset();
  feedback.reset();
  logoOverlay.reset();
  flare.reset();
  credits.reset();
}

}  // namespace virl
