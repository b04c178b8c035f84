// FlareScene: placeholder until the scene is built; draws nothing.
#include "scenes/flare_scene.h"

namespace virl {

FlareScene::FlareScene() {}
void FlareScene::update(uint32_t) {}
void FlareScene::render() {}

}  // namespace virl
