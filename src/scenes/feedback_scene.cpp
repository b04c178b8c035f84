// FeedbackScene: placeholder until the scene is built; draws nothing.
#include "scenes/feedback_scene.h"

namespace virl {

FeedbackScene::FeedbackScene() {}
void FeedbackScene::update(uint32_t) {}
void FeedbackScene::render() {}

}  // namespace virl
