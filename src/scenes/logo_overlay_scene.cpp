// LogoOverlayScene: placeholder until the scene is built; draws nothing.
#include "scenes/logo_overlay_scene.h"

namespace virl {

LogoOverlayScene::LogoOverlayScene() {}
void LogoOverlayScene::update(uint32_t) {}
void LogoOverlayScene::render() {}

}  // namespace virl
