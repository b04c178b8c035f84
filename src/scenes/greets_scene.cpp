// GreetsScene: placeholder until the scene is built; draws nothing.
#include "scenes/greets_scene.h"

namespace virl {

GreetsScene::GreetsScene() {}
void GreetsScene::update(uint32_t) {}
void GreetsScene::render() {}

}  // namespace virl
