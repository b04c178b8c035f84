// FlowerScene: placeholder until the scene is built; draws nothing.
#pragma once
#include <cstdint>

namespace virl {

class FlowerScene {
 public:
  FlowerScene();
  void update(uint32_t elapsedMs);
  void render();
};

}  // namespace virl
