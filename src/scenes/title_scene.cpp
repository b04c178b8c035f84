// TitleScene: placeholder until the scene is built; draws nothing.
#include "scenes/title_scene.h"

namespace virl {

TitleScene::TitleScene() {}
void TitleScene::update(uint32_t) {}
void TitleScene::render() {}

}  // namespace virl
