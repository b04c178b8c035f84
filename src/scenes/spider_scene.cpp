// SpiderScene: placeholder until the scene is built; draws nothing.
#include "scenes/spider_scene.h"

namespace virl {

SpiderScene::SpiderScene() {}
void SpiderScene::update(uint32_t) {}
void SpiderScene::render() {}

}  // namespace virl
