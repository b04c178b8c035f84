// FlowerScene: placeholder until the scene is built; draws nothing.
#include "scenes/flower_scene.h"

namespace virl {

FlowerScene::FlowerScene() {}
void FlowerScene::update(uint32_t) {}
void FlowerScene::render() {}

}  // namespace virl
