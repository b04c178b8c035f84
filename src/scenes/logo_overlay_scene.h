// LogoOverlayScene: placeholder until the scene is built; draws nothing.
#pragma once
#include <cstdint>

namespace virl {

class LogoOverlayScene {
 public:
  LogoOverlayScene();
  void update(uint32_t elapsedMs);
  void render();
};

}  // namespace virl
