// TitleScene: placeholder until the scene is built; draws nothing.
#pragma once
#include <cstdint>

namespace virl {

class TitleScene {
 public:
  TitleScene();
  void update(uint32_t elapsedMs);
  void render();
};

}  // namespace virl
