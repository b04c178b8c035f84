// CreditsScene: placeholder until the scene is built; draws nothing.
#include "scenes/credits_scene.h"

namespace virl {

CreditsScene::CreditsScene() {}
void CreditsScene::update(uint32_t) {}
void CreditsScene::render() {}

}  // namespace virl
